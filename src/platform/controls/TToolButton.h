#pragma once

#include "platform/forms/TGraphicControl.h"

namespace kvtr {

class TPopupMenu;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
inline constexpr const char* ToolButtonStyleNames[] = {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"};
inline constexpr EnumType ToolButtonStyleType{"TToolButtonStyle", ToolButtonStyleNames};

/// A button of a tool bar: the tool bar places it and gives it its picture (Images[ImageIndex]).
/// A tbsCheck button stays down after a click; Grouped check buttons side by side form a group
/// of which only one is down. A tbsDropDown button has an arrow part on its right: a click there
/// shows DropdownMenu below the button, a click on the rest is a plain click.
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
    TPopupMenu* DropdownMenu() const { return m_dropdownMenu; }
    void SetDropdownMenu(TPopupMenu* menu);
    /// Shows DropdownMenu below the button; false when there is none.
    bool CheckMenuDropdown();
    /// The width of the arrow part of a tbsDropDown button.
    static constexpr int DropDownWidth = 13;
    void SetParent(TWinControl* parent) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Click() override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void TextChanged() override;

private:
    void RaiseGroup();
    void Relayout();

    TToolButtonStyle m_style = tbsButton;
    int m_imageIndex = -1;
    bool m_down = false;
    bool m_grouped = false;
    bool m_pressed = false;
    bool m_arrowPressed = false;
    TPopupMenu* m_dropdownMenu = nullptr;
};

} // namespace kvtr
