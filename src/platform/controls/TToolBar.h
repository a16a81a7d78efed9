#pragma once

#include "platform/forms/TWinControl.h"

namespace kvtr {

class TImageList;

/// A row of tool buttons along the top of its parent. Buttons sit side by side in creation order,
/// ButtonWidth x ButtonHeight each (separators narrower); other controls keep their bounds.
class KVTR_API TToolBar : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TToolBar(TComponent* owner);
    ~TToolBar() override;

    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int height);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    bool ShowCaptions() const { return m_showCaptions; }
    void SetShowCaptions(bool show);
    TImageList* Images() const { return m_images; }
    void SetImages(TImageList* images);

    void AlignControls(TRect& rect) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
    bool m_flat = false;
    bool m_showCaptions = false;
    TImageList* m_images = nullptr;
};

} // namespace kvtr
