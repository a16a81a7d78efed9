/*
 * Makes a tristate QCheckBox follow the control's own state rules. The widget's nextCheckState
 * asks the control to Toggle, and Toggle picks the next state with NextCheckState. SetState then
 * stores that state, shows it in the widget with signals blocked and runs Click. The state lives
 * in the control and the widget only shows it, so the widget can be created later and receive the
 * state in InitWidget.
 */
#include "platform/controls/TCheckBox.h"

#include "platform/forms/ControlProperties.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace kvtr {

namespace {

/// Qt's own toggling is replaced by the control's, so that a click follows the control's rules.
class CheckBoxWidget : public QCheckBox {
public:
    explicit CheckBoxWidget(TCheckBox* control)
        : m_control(control)
    {
        // Tristate lets the widget show cbGrayed. Whether a click can reach grayed is decided by
        // AllowGrayed in the control.
        setTristate(true);
    }
    void Detach() { m_control = nullptr; }

protected:
    void nextCheckState() override
    {
        // After Detach, clicks no longer change any state.
        if (m_control)
            m_control->Toggle();
    }

private:
    TCheckBox* m_control;
};

} // namespace

const PropertyTable& TCheckBox::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TCheckBox", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Enum("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, LeftRightType),
        Property::Bool("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed),
        Property::Bool("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked),
        Property::Enum("State", &TCheckBox::State, &TCheckBox::SetState, CheckBoxStateType),
    });
    return table;
}

TCheckBox::TCheckBox(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 97, 17);
    SetTabStop(true);
    // The click comes from the state change, not from the mouse path.
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

TCheckBox::~TCheckBox()
{
    // Cuts the widget's link back to the control, so a click during teardown cannot reach a
    // destroyed control.
    if (HasWidget())
        static_cast<CheckBoxWidget*>(Box())->Detach();
}

QCheckBox* TCheckBox::Box() const
{
    return HasWidget() ? static_cast<QCheckBox*>(const_cast<TCheckBox*>(this)->Widget()) : nullptr;
}

QWidget* TCheckBox::CreateWidget()
{
    return new CheckBoxWidget(this);
}

void TCheckBox::InitWidget()
{
    TWinControl::InitWidget();
    // taLeftJustify mirrors the widget, putting the caption to the left of the box.
    Box()->setLayoutDirection(m_alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    PushState();
}

void TCheckBox::TextChanged()
{
    if (QCheckBox* box = Box())
        box->setText(ToScreenText(m_text));
}

void TCheckBox::PushState()
{
    if (QCheckBox* box = Box()) {
        // Qt's signals are blocked while the state is set, so showing a state does not report it
        // back as a change.
        QSignalBlocker block(box);
        box->setCheckState(m_state == cbChecked ? Qt::Checked : m_state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // An unchanged state returns here, so OnClick runs only on a real change.
    if (m_state == state)
        return;
    m_state = state;
    PushState();
    Click();
}

void TCheckBox::Toggle()
{
    SetState(NextCheckState(m_state, m_allowGrayed));
}

void TCheckBox::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    if (QCheckBox* box = Box())
        box->setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace kvtr
