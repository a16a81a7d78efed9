#pragma once
// The data-aware edit with a caption label and a lookup button at its right.

#include "TVxDBEdit.h"

namespace kvtr {

class TGSpeedButton;

class KVTR_API TVxBtnDBEdit : public TVxDBEdit {
    KVTR_PUBLISHED
public:
    /// Makes the button "F2Button": flat, glyph 8.
    explicit TVxBtnDBEdit(TComponent* owner);
    ~TVxBtnDBEdit() override;

    int ButtonSpacing() const { return m_buttonSpacing; }
    void SetButtonSpacing(int spacing);
    int GlyphIndex() const { return m_glyphIndex; }
    void SetGlyphIndex(int n);
    AnsiString ButtonHint() const;
    void SetButtonHint(const AnsiString& hint);
    /// When set, a click on the button calls it (sender: the edit) instead of asking the form
    /// for the lookup window.
    const TNotifyEvent& OnDialog() const { return m_onDialog; }
    void SetOnDialog(TNotifyEvent handler) { m_onDialog = std::move(handler); }

    /// The button "F2Button"; null once it was freed.
    TGSpeedButton* Button() const { return m_button; }
    /// Square, as high as the edit, level with its top, ButtonSpacing right of it.
    void PlaceButton();

protected:
    void PlaceCompanions() override;
    void FollowParent() override;
    void FollowState() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ButtonClick(TObject* sender);

    TGSpeedButton* m_button = nullptr;
    int m_buttonSpacing = 2;
    int m_glyphIndex = 8;
    TNotifyEvent m_onDialog;
};

} // namespace kvtr
