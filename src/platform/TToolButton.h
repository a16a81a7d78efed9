#pragma once

#include "TGraphicControl.h"

namespace kvtr {

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
inline constexpr const char* ToolButtonStyleNames[] = {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"};
inline constexpr EnumType ToolButtonStyleType{"TToolButtonStyle", ToolButtonStyleNames};

/// A button of a tool bar: the tool bar places it and gives it its picture (Images[ImageIndex]).
/// A tbsCheck button stays down after a click; Grouped check buttons side by side form a group
/// of which only one is down.
class KVTR_API TToolButton : public TGraphicControl {
    KVTR_PUBLISHED
public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    TToolButtonStyle Style() const { return m_style; }
    void SetStyle(TToolButtonStyle style);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    bool Down() const { return m_down; }
    void SetDown(bool down);
    bool Grouped() const { return m_grouped; }
    void SetGrouped(bool grouped) { m_grouped = grouped; }
    void SetParent(TWinControl* parent) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;

protected:
    void Paint() override;
    void TextChanged() override;

private:
    void RaiseGroup();
    void Relayout();

    TToolButtonStyle m_style = tbsButton;
    int m_imageIndex = -1;
    bool m_down = false;
    bool m_grouped = false;
    bool m_pressed = false;
};

} // namespace kvtr
