/*
 * Gives a tool button its published properties, mouse handling, check and group logic, drop-down
 * menu and painting. MouseDown marks the button pressed and notes whether the arrow part was hit.
 * A press on the arrow shows the menu at once; any other press becomes a Click on MouseUp if the
 * mouse is released inside the button. Click toggles Down for tbsCheck buttons, and a grouped
 * button going down raises its grouped neighbours. Paint reads Flat, ShowCaptions and Images from
 * a TToolBar parent, and style or parent changes ask that bar to realign.
 */
#include "platform/controls/TToolButton.h"

#include "platform/forms/ControlProperties.h"
#include "platform/graphics/TImageList.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/controls/TToolBar.h"

namespace kvtr {

const PropertyTable& TToolButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TToolButton", TGraphicControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Bool("Down", &TToolButton::Down, &TToolButton::SetDown),
        Property::Object("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu, "TPopupMenu"),
        Property::Bool("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped),
        Property::Int("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex, "TImageIndex"),
        Property::Enum("Style", &TToolButton::Style, &TToolButton::SetStyle, ToolButtonStyleType),
    });
    return table;
}

TToolButton::TToolButton(TComponent* owner)
    : TGraphicControl(owner)
{
    // Default 23x22, the same as a tool bar's default button size.
    SetBounds(Left(), Top(), 23, 22);
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption});
}

TToolButton::~TToolButton() = default;

void TToolButton::SetParent(TWinControl* parent)
{
    TGraphicControl::SetParent(parent);
    // The new parent bar, if any, lays its buttons out again; other parents are left alone.
    Relayout();
}

void TToolButton::Relayout()
{
    if (auto* bar = dynamic_cast<TToolBar*>(Parent()))
        bar->Realign();
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    // Style sets the width the bar gives the button (separators 8, drop-downs 13 more), so the bar
    // realigns.
    Relayout();
    Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu)
{
    if (m_dropdownMenu == menu)
        return;
    // Moves the free notification so a destroyed menu clears the pointer in Notification.
    if (m_dropdownMenu)
        m_dropdownMenu->RemoveFreeNotification(this);
    m_dropdownMenu = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == m_dropdownMenu)
        m_dropdownMenu = nullptr;
}

bool TToolButton::CheckMenuDropdown()
{
    if (!m_dropdownMenu)
        return false;
    // The screen point of the button's bottom-left corner, so the menu opens just below it.
    const TPoint below = ClientToScreen(Point(0, Height()));
    m_dropdownMenu->SetPopupComponent(this);
    m_dropdownMenu->Popup(below.X, below.Y);
    return true;
}

void TToolButton::SetImageIndex(int index)
{
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    Invalidate();
}

void TToolButton::SetDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    // Only going down raises the others; the neighbours get SetDown(false), which does not call
    // RaiseGroup again.
    if (down && m_grouped)
        RaiseGroup();
    Invalidate();
}

void TToolButton::RaiseGroup()
{
    // The group is the run of grouped check buttons around this one.
    if (!Parent())
        return;
    const auto& controls = Parent()->ControlList();
    auto self = std::find(controls.begin(), controls.end(), this);
    auto inGroup = [](TControl* c) {
        auto* b = dynamic_cast<TToolButton*>(c);
        return b && b->m_grouped && b->m_style == tbsCheck ? b : nullptr;
    };
    // Walks left, then right, until the first control that is not a grouped tbsCheck button. With
    // [A grouped check, B grouped check, C plain, D grouped check], B going down raises A but not
    // D.
    for (auto it = self; it != controls.begin();) {
        TToolButton* b = inGroup(*--it);
        if (!b)
            break;
        b->SetDown(false);
    }
    for (auto it = self + 1; it != controls.end(); ++it) {
        TToolButton* b = inGroup(*it);
        if (!b)
            break;
        b->SetDown(false);
    }
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Separators, dividers, disabled buttons and other mouse buttons do not press the button.
    if (button == mbLeft && Enabled() && m_style != tbsSeparator && m_style != tbsDivider) {
        m_pressed = true;
        // The arrow part is the rightmost DropDownWidth pixels: on a 36-wide button, x 23 and up.
        m_arrowPressed = m_style == tbsDropDown && x >= Width() - DropDownWidth;
        Invalidate();
    }
    // Handlers run by the base MouseDown may destroy the button; the guard then tests false and no
    // member is touched.
    TComponentGuard<TToolButton> guard(this);
    TGraphicControl::MouseDown(button, shift, x, y);
    if (guard && m_arrowPressed) {
        // The arrow part shows the menu at once and is no click.
        m_pressed = false;
        m_arrowPressed = false;
        Invalidate();
        CheckMenuDropdown();
    }
}

void TToolButton::MouseEnter()
{
    TGraphicControl::MouseEnter();
    // Repaint on enter and leave so a flat bar can show or hide the hover frame.
    Invalidate();
}

void TToolButton::MouseLeave()
{
    TGraphicControl::MouseLeave();
    Invalidate();
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // Taken before m_pressed is cleared below.
    const bool wasPressed = button == mbLeft && m_pressed;
    m_pressed = false;
    Invalidate();
    TComponentGuard<TToolButton> guard(this);
    TGraphicControl::MouseUp(button, shift, x, y);
    // Releasing outside the button cancels the click.
    if (guard && wasPressed && ClientRect().Contains(Point(x, y)))
        Click();
}

void TToolButton::Click()
{
    // A grouped check button always goes down, so clicking the one already down keeps it down; an
    // ungrouped one toggles.
    if (m_style == tbsCheck)
        SetDown(m_grouped ? true : !m_down);
    // Down is updated before the click handlers run, so they see the new state.
    TGraphicControl::Click();
}

void TToolButton::Paint()
{
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    // Separators paint only the background; a divider adds a vertical line in the middle, 2 pixels
    // in from top and bottom.
    if (m_style == tbsSeparator || m_style == tbsDivider) {
        if (m_style == tbsDivider) {
            canvas->Pen()->SetColor(clBtnShadow);
            canvas->MoveTo(client.Width() / 2, 2);
            canvas->LineTo(client.Width() / 2, client.Bottom - 2);
        }
        return;
    }
    auto* bar = dynamic_cast<TToolBar*>(Parent());
    const bool sunken = m_down || m_pressed;
    // On a flat bar the raised frame shows only while the mouse is over the button.
    if (sunken || !(bar && bar->Flat()) || (MouseInControl() && Enabled())) {
        // Sunken swaps the colours, so the top-left edge is dark and the bottom-right light.
        canvas->Pen()->SetColor(sunken ? clBtnShadow : clBtnHighlight);
        canvas->MoveTo(0, client.Bottom - 1);
        canvas->LineTo(0, 0);
        canvas->LineTo(client.Right - 1, 0);
        canvas->Pen()->SetColor(sunken ? clBtnHighlight : clBtnShadow);
        canvas->LineTo(client.Right - 1, client.Bottom - 1);
        canvas->LineTo(-1, client.Bottom - 1);
    }
    const int offset = sunken ? 1 : 0;
    TRect face = client;
    if (m_style == tbsDropDown) {
        // The arrow part: a small triangle right of a thin line.
        face.Right -= DropDownWidth;
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(face.Right, 3);
        canvas->LineTo(face.Right, client.Bottom - 3);
        canvas->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
        const int x = face.Right + DropDownWidth / 2 - 2;
        const int y = client.Height() / 2 - 1;
        // Three rows that shrink from both ends (x to x+5, x+1 to x+4, x+2 to x+3) form a downward
        // triangle.
        for (int row = 0; row < 3; ++row) {
            canvas->MoveTo(x + row, y + row);
            canvas->LineTo(x + 5 - row, y + row);
        }
    }
    TImageList* images = bar ? bar->Images() : nullptr;
    const bool captions = bar && bar->ShowCaptions() && !m_text.empty();
    // An image is drawn only when the bar has a list and ImageIndex is 0 or more.
    const int imageHeight = images && m_imageIndex >= 0 ? images->Height() : 0;
    canvas->Font()->Assign(Font());
    const int textHeight = captions ? canvas->TextHeight(m_text) : 0;
    // Centres the image-and-caption stack vertically: with height 22, a 16-high image and no
    // caption, y = (22 - 16) / 2 = 3, or 4 when sunken.
    int y = (client.Height() - imageHeight - textHeight) / 2 + offset;
    if (imageHeight > 0) {
        images->Draw(canvas, (face.Width() - images->Width()) / 2 + offset, y, m_imageIndex, Enabled());
        y += imageHeight;
    }
    if (captions) {
        // A clear brush keeps the text from painting a background over the face; solid is set back
        // afterwards.
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextOut((face.Width() - canvas->TextWidth(m_text)) / 2 + offset, y, m_text);
        canvas->Brush()->SetStyle(bsSolid);
    }
}

void TToolButton::TextChanged()
{
    // The caption is painted on the button, so a new text needs a repaint.
    Invalidate();
}

} // namespace kvtr
