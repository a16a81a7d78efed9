/*
 * Publishes a tool bar's properties, lays out its tool buttons and tracks its image list.
 * AlignControls places each visible TToolButton child left to right; the size setters call Realign
 * to redo that layout. Flat, ShowCaptions and Images only change how buttons paint, so their
 * setters just invalidate the children, which read these values from the bar when they paint. A
 * free notification clears the image list pointer if the list is destroyed first.
 */
#include "platform/controls/TToolBar.h"

#include "platform/forms/ControlProperties.h"
#include "platform/graphics/TImageList.h"
#include "platform/controls/TToolButton.h"

namespace kvtr {

namespace {

TImageList* ImagesOf(const TToolBar& bar)
{
    return bar.Images();
}
void SetImagesOf(TToolBar& bar, TImageList* images)
{
    bar.SetImages(images);
}

} // namespace

const PropertyTable& TToolBar::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TToolBar", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Int("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight),
        Property::Int("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth),
        Property::Bool("Flat", &TToolBar::Flat, &TToolBar::SetFlat),
        Property::Object<TToolBar>("Images", ImagesOf, SetImagesOf, "TCustomImageList"),
        Property::Bool("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions),
    });
    return table;
}

TToolBar::TToolBar(TComponent* owner)
    : TWinControl(owner)
{
    // Default size 150x29 at the current position, stuck to the top of the parent.
    SetBounds(Left(), Top(), 150, 29);
    SetAlign(alTop);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks});
}

TToolBar::~TToolBar()
{
    // Stops the image list from notifying a bar that no longer exists.
    if (m_images)
        m_images->RemoveFreeNotification(this);
}

void TToolBar::AlignControls(TRect& rect)
{
    // The base alignment runs first; the loop then overrides the bounds of the tool buttons.
    TWinControl::AlignControls(rect);
    // Running left edge. With the default width 23, a button, a separator and a drop-down button
    // sit at x 0 (23 wide), 23 (8 wide) and 31 (23 + 13 = 36 wide).
    int x = 0;
    for (TControl* control : ControlList()) {
        auto* button = dynamic_cast<TToolButton*>(control);
        // Other controls and hidden buttons keep their bounds and take no room.
        if (!button || !button->Visible())
            continue;
        const bool separator = button->Style() == tbsSeparator || button->Style() == tbsDivider;
        const int arrow = button->Style() == tbsDropDown ? TToolButton::DropDownWidth : 0;
        const int width = separator ? 8 : m_buttonWidth + arrow;
        button->SetBounds(x, 2, width, m_buttonHeight);
        x += width;
    }
}

void TToolBar::SetButtonWidth(int width)
{
    // Widths below 1 and unchanged widths are ignored.
    if (width < 1 || m_buttonWidth == width)
        return;
    m_buttonWidth = width;
    Realign();
}

void TToolBar::SetButtonHeight(int height)
{
    if (height < 1 || m_buttonHeight == height)
        return;
    m_buttonHeight = height;
    Realign();
}

void TToolBar::SetFlat(bool flat)
{
    m_flat = flat;
    // Buttons read Flat when they paint, so each one is repainted.
    for (TControl* control : ControlList())
        control->Invalidate();
}

void TToolBar::SetShowCaptions(bool show)
{
    m_showCaptions = show;
    for (TControl* control : ControlList())
        control->Invalidate();
}

void TToolBar::SetImages(TImageList* images)
{
    if (m_images == images)
        return;
    // Moves the free-notification subscription from the old list to the new one.
    if (m_images)
        m_images->RemoveFreeNotification(this);
    m_images = images;
    if (images)
        images->FreeNotification(this);
    for (TControl* control : ControlList())
        control->Invalidate();
}

void TToolBar::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // The list is being destroyed; drop the pointer so painting no longer uses it.
    if (operation == opRemove && component == m_images)
        m_images = nullptr;
}

} // namespace kvtr
