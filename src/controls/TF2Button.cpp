/*
 * Binds a flat lookup button to one window control. SetF2Control refuses a control that another
 * TF2Button under the same parent is bound to, registers a free notification so Notification can
 * clear the pointer, and has AlignToControl place the button square beside the control. Click runs
 * the inherited click, then focuses the control and sends WM_LOOKUPREQUEST to the control's owner
 * with the control as the parameter. Guards are checked after each call that could free the button
 * or the control.
 */
#include "TF2Button.h"

#include "LookupRequest.h"

#include <platform/forms/Dialogs.h>
#include <platform/forms/TWinControl.h>

namespace kvtr {

const PropertyTable& TF2Button::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TF2Button", TGSpeedButton::Published(), {
        Property::Bool("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign),
        Property::Object("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control, "TWinControl"),
        Property::Int("Gap", &TF2Button::Gap, &TF2Button::SetGap, "Byte"),
    });
    return table;
}

TF2Button::TF2Button(TComponent* owner)
    : TGSpeedButton(owner)
{
    SetFlat(true);
    SetGlyphIndex(8);
}

TF2Button::~TF2Button() = default;

bool TF2Button::AlreadyBound(TWinControl* control) const
{
    if (!Parent())
        return false;
    // Every button bound to the control counts, this one included (binding again changes
    // nothing); only another button is worth a message. The scan goes on after a match.
    bool bound = false;
    for (TComponent* component : Parent()->ComponentList()) {
        auto* button = dynamic_cast<TF2Button*>(component);
        if (!button || button->F2Control() != control)
            continue;
        bound = true;
        if (button != this)
            MessageDlg("不能同时有两个 F2Button 指到同一个 Edit.", mtError, TMsgDlgButtons{mbOK});
    }
    return bound;
}

void TF2Button::SetF2Control(TWinControl* control)
{
    // A null control skips the check; binding this button's own control again stops here, because
    // this button counts as bound.
    if (control && AlreadyBound(control))
        return;
    // The old control stops notifying this button, so its later removal is not taken for the new
    // binding.
    if (m_f2Control)
        m_f2Control->RemoveFreeNotification(this);
    m_f2Control = control;
    if (!control)
        return;
    // The button forgets a control that is freed, so that a later click cannot reach it.
    control->FreeNotification(this);
    AlignToControl();
}

void TF2Button::SetAutoAlign(bool autoAlign)
{
    m_autoAlign = autoAlign;
    AlignToControl();
}

void TF2Button::SetGap(Byte gap)
{
    if (m_gap == gap)
        return;
    m_gap = gap;
    AlignToControl();
}

void TF2Button::AlignToControl()
{
    if (!m_f2Control || !m_autoAlign)
        return;
    const int height = m_f2Control->Height();
    // Square, as high as the control: an edit at (100,40), 120 wide and 21 high, with Gap 2 puts
    // the button at (222,40), 21 by 21.
    SetBounds(m_f2Control->Left() + m_f2Control->Width() + m_gap, m_f2Control->Top(), height, height);
}

void TF2Button::Click()
{
    TComponentGuard<TF2Button> guard(this);
    TGSpeedButton::Click();
    // OnClick may free the button or unbind it, and a disabled control gets no lookup.
    if (!guard || !m_f2Control || !m_f2Control->Enabled())
        return;
    // Focusing runs the control's enter and exit handlers, which may free it; the guard checks for
    // that before the request is sent.
    TComponentGuard<TWinControl> control(m_f2Control);
    if (control->CanFocus())
        control->SetFocus();
    if (!control || !control->Focused())
        return;
    // The request goes only to an owner that is a TControl; the control's pointer travels in the
    // LPARAM.
    if (auto* owner = dynamic_cast<TControl*>(control->Owner()))
        owner->Perform(WM_LOOKUPREQUEST, 0, reinterpret_cast<LPARAM>(control.Get()));
}

void TF2Button::Notification(TComponent* component, TOperation operation)
{
    TGSpeedButton::Notification(component, operation);
    // Only the bound control's removal clears the binding.
    if (operation == opRemove && component == m_f2Control)
        m_f2Control = nullptr;
}

} // namespace kvtr
