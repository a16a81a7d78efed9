/*
 * A push button for message dialogs. A click first sets the parent form's modal result from the
 * button's ModalResult, then runs the inherited click handling. The Qt push button is made in
 * CreateWidget. Default and the caption live on the component and are copied onto the widget
 * whenever it exists; Default is copied again in InitWidget.
 */
#include "platform/forms/TMessageButton.h"

#include "platform/forms/TForm.h"

#include <QPushButton>

namespace kvtr {

const PropertyTable& TMessageButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TButton", TWinControl::Published(), {
        Property::Str("Caption", &TMessageButton::Caption, &TMessageButton::SetCaption, "TCaption"),
        Property::Bool("Default", &TMessageButton::Default, &TMessageButton::SetDefault),
        Property::Bool("Enabled", &TMessageButton::Enabled, &TMessageButton::SetEnabled),
        Property::Int("ModalResult", &TMessageButton::ModalResult, &TMessageButton::SetModalResult, "TModalResult"),
        Property::Int("TabOrder", &TMessageButton::TabOrder, &TMessageButton::SetTabOrder, "TTabOrder"),
        Property::Bool("TabStop", &TMessageButton::TabStop, &TMessageButton::SetTabStop),
        Property::Bool("Visible", &TMessageButton::Visible, &TMessageButton::SetVisible),
        Property::Event("OnClick", &TMessageButton::OnClick, &TMessageButton::SetOnClick),
        Property::Event("OnEnter", &TMessageButton::OnEnter, &TMessageButton::SetOnEnter),
        Property::Event("OnExit", &TMessageButton::OnExit, &TMessageButton::SetOnExit),
    });
    return table;
}

TMessageButton::TMessageButton(TComponent* owner)
    : TWinControl(owner)
{
    // Starts as a tab stop with the same 75 by 25 size that TMessageForm lays buttons out with.
    SetTabStop(true);
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 75, 25);
}

QWidget* TMessageButton::CreateWidget()
{
    auto* button = new QPushButton();
    button->setFocusPolicy(Qt::StrongFocus);
    // Auto-default is off, so taking focus does not make Qt treat this button as the default; only
    // SetDefault does.
    button->setAutoDefault(false);
    // The guard keeps a click that arrives after this component is freed from reaching it.
    QObject::connect(button, &QPushButton::clicked, button, [guard = TComponentGuard<TMessageButton>(this)] {
        if (guard)
            guard->Click();
    });
    return button;
}

void TMessageButton::InitWidget()
{
    TWinControl::InitWidget();
    // Applies a Default value that was set before the widget existed.
    static_cast<QPushButton*>(Widget())->setDefault(m_default);
}

void TMessageButton::TextChanged()
{
    // Without a widget nothing is shown yet, and the caption stays in m_text.
    if (HasWidget())
        static_cast<QPushButton*>(Widget())->setText(ToScreenText(m_text));
}

void TMessageButton::SetDefault(bool isDefault)
{
    if (m_default == isDefault)
        return;
    m_default = isDefault;
    if (HasWidget())
        static_cast<QPushButton*>(Widget())->setDefault(isDefault);
}

void TMessageButton::Click()
{
    // Setting the modal result may lead to this button being freed, so the guard is checked before
    // the inherited Click runs.
    TComponentGuard<TMessageButton> guard(this);
    // A button outside any form only runs the inherited click.
    if (TForm* form = GetParentForm(this))
        form->SetModalResult(m_modalResult);
    if (guard)
        TWinControl::Click();
}

} // namespace kvtr
