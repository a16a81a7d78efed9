/*
 * Keeps a radio button's checked state in the control and mirrors it onto a Qt radio button
 * widget. A click on the widget through nextCheckState, a BM_CLICK message and a call from code
 * all end in SetChecked. Checking unchecks the sibling radio buttons under the same parent and
 * then runs Click. The widget holds a back pointer that the destructor clears, so a widget event
 * that arrives later does nothing.
 */
#include "platform/controls/TRadioButton.h"

#include "platform/forms/ControlProperties.h"
#include "platform/controls/TCheckBox.h"

#include <QRadioButton>
#include <QSignalBlocker>

namespace kvtr {

namespace {

/// Qt's exclusive groups are not used: the control unchecks its siblings itself.
class RadioWidget : public QRadioButton {
public:
    explicit RadioWidget(TRadioButton* control)
        : m_control(control)
    {
        // Qt's auto-exclusivity is off so Qt never unchecks siblings on its own; SetChecked does
        // that instead.
        setAutoExclusive(false);
    }
    void Detach() { m_control = nullptr; }

protected:
    // This replaces Qt's toggle, so clicking a checked button leaves it checked and every change
    // goes through the control.
    void nextCheckState() override
    {
        if (m_control)
            m_control->SetChecked(true);
    }

private:
    TRadioButton* m_control;
};

} // namespace

const PropertyTable& TRadioButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TRadioButton", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Enum("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, LeftRightType),
        Property::Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked),
    });
    return table;
}

TRadioButton::TRadioButton(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 113, 17);
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
}

TRadioButton::~TRadioButton()
{
    if (HasWidget())
        static_cast<RadioWidget*>(Button())->Detach();
}

QRadioButton* TRadioButton::Button() const
{
    return HasWidget() ? static_cast<QRadioButton*>(const_cast<TRadioButton*>(this)->Widget()) : nullptr;
}

QWidget* TRadioButton::CreateWidget()
{
    return new RadioWidget(this);
}

void TRadioButton::InitWidget()
{
    TWinControl::InitWidget();
    // Left-justify is done by flipping the layout direction, which puts the caption on the left
    // and the indicator on the right.
    Button()->setLayoutDirection(m_alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    PushChecked();
}

void TRadioButton::TextChanged()
{
    if (QRadioButton* button = Button())
        button->setText(ToScreenText(m_text));
}

void TRadioButton::PushChecked()
{
    if (QRadioButton* button = Button()) {
        // Signals are blocked so that pushing the control's state into the widget does not feed
        // back into the control.
        QSignalBlocker block(button);
        button->setChecked(m_checked);
    }
}

void TRadioButton::DefaultHandler(TMessage& message)
{
    if (message.Msg == BM_CLICK) {
        SetChecked(true);
        return;
    }
    TWinControl::DefaultHandler(message);
}

void TRadioButton::SetChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    // Only the checked button is a tab stop.
    SetTabStop(checked);
    PushChecked();
    // Unchecking, including the siblings' calls below, neither clicks nor visits siblings, so the
    // recursion stops one level down.
    if (!checked)
        return;
    if (TWinControl* parent = Parent()) {
        // A copy: a sibling's handler may change the parent's children.
        const std::vector<TControl*> siblings = parent->ControlList();
        for (TControl* sibling : siblings)
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    }
    // Click runs after the siblings are unchecked, so a handler sees the group in its final state.
    Click();
}

void TRadioButton::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    if (QRadioButton* button = Button())
        button->setLayoutDirection(alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace kvtr
