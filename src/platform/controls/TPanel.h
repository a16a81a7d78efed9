#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TCustomControl.h"
#include "platform/controls/TCustomEdit.h"

namespace kvtr {

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
inline constexpr const char* PanelBevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
inline constexpr EnumType PanelBevelType{"TPanelBevel", PanelBevelNames};

/// A panel: a raised or lowered frame (outer bevel, border, inner bevel) around its area, with the
/// caption drawn in the middle line. Aligned children fill the area inside the frame.
class KVTR_API TPanel : public TCustomControl {
    KVTR_PUBLISHED
public:
    explicit TPanel(TComponent* owner);
    ~TPanel() override;

    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    void AlignControls(TRect& rect) override;

protected:
    void Paint() override;
    void TextChanged() override;

private:
    /// Width of the whole frame on each side.
    int FrameWidth() const;
    void Changed();

    TPanelBevel m_bevelInner = bvNone;
    TPanelBevel m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    TBorderStyle m_borderStyle = bsNone;
    TAlignment m_alignment = taCenter;
};

} // namespace kvtr
