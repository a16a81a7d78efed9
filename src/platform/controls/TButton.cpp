/*
 * Wraps a QPushButton as the push button. The widget's clicked signal runs Click, which passes a
 * modal result other than mrNone to the parent form before running the inherited click. Default is
 * kept on the control and copied to the widget once the widget exists, while Cancel lives only in
 * the control. DialogKey lets Return and Escape press those buttons.
 */
#include "platform/controls/TButton.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"
#include "platform/forms/TForm.h"

#include <QPushButton>

namespace kvtr {

const PropertyTable& TButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TButton", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Bool("Cancel", &TButton::Cancel, &TButton::SetCancel),
        Property::Bool("Default", &TButton::Default, &TButton::SetDefault),
        Property::Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, "TModalResult"),
    });
    return table;
}

TButton::TButton(TComponent* owner)
    : TWinControl(owner)
{
    // Keeps the current position and sets the standard 75×25 size.
    SetBounds(Left(), Top(), 75, 25);
    SetTabStop(true);
    // Qt's clicked signal is the click: it also covers the space key.
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

TButton::~TButton()
{
    if (QPushButton* button = PushButton())
        QObject::disconnect(button, nullptr, nullptr, nullptr);
}

QPushButton* TButton::PushButton() const
{
    // Returns null until the widget has been created.
    return HasWidget() ? static_cast<QPushButton*>(const_cast<TButton*>(this)->Widget()) : nullptr;
}

QWidget* TButton::CreateWidget()
{
    auto* button = new QPushButton();
    // Qt's autodefault is turned off so that only the Default property decides which button Return
    // presses.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
    return button;
}

void TButton::InitWidget()
{
    TWinControl::InitWidget();
    PushButton()->setDefault(m_default);
}

void TButton::TextChanged()
{
    if (QPushButton* button = PushButton())
        button->setText(ToScreenText(m_text));
}

void TButton::SetDefault(bool isDefault)
{
    if (m_default == isDefault)
        return;
    m_default = isDefault;
    if (QPushButton* button = PushButton())
        button->setDefault(isDefault);
}

void TButton::Click()
{
    if (m_modalResult != mrNone) {
        if (TForm* form = GetParentForm(this))
            form->SetModalResult(m_modalResult);
    }
    TWinControl::Click();
}

bool TButton::DialogKey(Word key, TShiftState shift)
{
    const bool pressed = (key == VK_RETURN && m_default) || (key == VK_ESCAPE && m_cancel);
    // Only an unmodified key counts, and only when the button can take focus. Returning false
    // leaves the key for other handlers.
    if (!pressed || !shift.Empty() || !CanFocus())
        return false;
    Click();
    return true;
}

} // namespace kvtr
