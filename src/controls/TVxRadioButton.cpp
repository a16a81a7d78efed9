/*
 * Wraps a system radio button whose checked state is set only through SetChecked. Qt's own
 * toggling and auto-exclusivity are switched off, and a click on the widget calls ButtonClicked.
 * After the system paints the widget, PaintCaption blanks the caption area in the control's colour
 * and draws the caption in the control's font. Checking a button unchecks its TVxRadioButton
 * siblings and runs OnClick unless clicks are disabled. The arrow keys move the focus around the
 * siblings and check the one they reach.
 */
#include "TVxRadioButton.h"

#include "Accelerator.h"

#include <platform/forms/ControlProperties.h>
#include <platform/forms/Keys.h>
#include <platform/controls/TCheckBox.h>

#include <QPainter>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace kvtr {

namespace {

// The system radio button. It leaves its checked state to the control (a click asks the
// control, which checks it) and hands its painter over after painting itself.
class RadioWidget : public QRadioButton {
public:
    RadioWidget(std::function<void()> clicked, std::function<void(QPainter&)> paintCaption)
        : m_paintCaption(std::move(paintCaption))
    {
        // With auto-exclusivity off, Qt never unchecks siblings by itself; TurnSiblingsOff does
        // that instead.
        setAutoExclusive(false);
        QObject::connect(this, &QAbstractButton::clicked, this, [clicked = std::move(clicked)] { clicked(); });
    }

protected:
    // Left empty so a click leaves the checked state alone; only SetChecked, reached through the
    // clicked handler, changes it.
    void nextCheckState() override { }
    // The whole button takes the click, caption included, as a system radio button's window
    // does (the caption is painted by the control, so Qt's own click area is the circle alone).
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent* event) override
    {
        QRadioButton::paintEvent(event);
        QPainter painter(this);
        m_paintCaption(painter);
    }

private:
    std::function<void(QPainter&)> m_paintCaption;
};

struct OffsetStep {
    int UpTo;
    int Offset;
};
// Searched in order; the first step whose UpTo is at least the font size gives the offset.
constexpr OffsetStep OffsetTable[] = {
    {8, 17}, {15, 19}, {17, 20}, {23, 21}, {29, 23}, {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39},
};

} // namespace

const PropertyTable& TVxRadioButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxRadioButton", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Enum("Alignment", &TVxRadioButton::Alignment, &TVxRadioButton::SetAlignment, LeftRightType),
        Property::Bool("Checked", &TVxRadioButton::Checked, &TVxRadioButton::SetChecked),
        Property::Bool("Ctl3D", &TVxRadioButton::Ctl3D, &TVxRadioButton::SetCtl3D),
        Property::Bool("ParentCtl3D", &TVxRadioButton::ParentCtl3D, &TVxRadioButton::SetParentCtl3D),
    });
    return table;
}

TVxRadioButton::TVxRadioButton(TComponent* owner)
    : TWinControl(owner)
{
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    // Keeps the current position and sets a default size of 113 by 17.
    SetBounds(Left(), Top(), 113, 17);
}

TVxRadioButton::~TVxRadioButton() = default;

int TVxRadioButton::CaptionOffset(int fontSize)
{
    // Examples: size 8 gives 17, size 9 gives 19 (first UpTo of at least 9 is 15), and size 0 or
    // 100 falls through to 44.
    if (fontSize >= 1)
        for (const OffsetStep& step : OffsetTable)
            if (fontSize <= step.UpTo)
                return step.Offset;
    return 44;
}

TRect TVxRadioButton::CaptionRect() const
{
    TRect r = ClientRect();
    r.Left += CaptionOffset(Font()->Size());
    return r;
}

void TVxRadioButton::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    if (HasWidget())
        Widget()->setLayoutDirection(m_alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TVxRadioButton::SetChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    // Only the checked button of a group is a tab stop.
    SetTabStop(checked);
    if (HasWidget())
        static_cast<QRadioButton*>(Widget())->setChecked(checked);
    // Unchecking stops here, so SetChecked(false) from TurnSiblingsOff never runs OnClick or
    // recurses.
    if (!checked)
        return;
    TurnSiblingsOff();
    if (!ClicksDisabled())
        Click();
}

void TVxRadioButton::TurnSiblingsOff()
{
    if (!Parent())
        return;
    // Copy: an OnClick run by unchecking may change the parent's children.
    const std::vector<TControl*> siblings = Parent()->ControlList();
    for (TControl* sibling : siblings)
        if (auto* radio = dynamic_cast<TVxRadioButton*>(sibling); radio && radio != this)
            radio->SetChecked(false);
}

void TVxRadioButton::SetCtl3D(bool ctl3D)
{
    // Cleared even when the value does not change.
    m_parentCtl3D = false;
    if (m_ctl3D == ctl3D)
        return;
    m_ctl3D = ctl3D;
    Invalidate();
}

void TVxRadioButton::ButtonClicked()
{
    SetChecked(true);
}

void TVxRadioButton::DefaultHandler(TMessage& message)
{
    if (message.Msg == BM_CLICK) {
        ButtonClicked();
        return;
    }
    TWinControl::DefaultHandler(message);
}

TVxRadioButton* TVxRadioButton::NextInGroup(bool goForward) const
{
    if (!Parent())
        return nullptr;
    std::vector<TVxRadioButton*> group;
    for (TControl* sibling : Parent()->ControlList())
        if (auto* radio = dynamic_cast<TVxRadioButton*>(sibling); radio && (radio == this || radio->CanFocus()))
            group.push_back(radio);
    const auto self = std::find(group.begin(), group.end(), this);
    if (group.size() < 2 || self == group.end())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(self - group.begin());
    // Adding size minus one steps back modulo the size; with three buttons, index 0 going back
    // gives 2 and index 2 going forward gives 0.
    return group[(at + (goForward ? 1 : group.size() - 1)) % group.size()];
}

void TVxRadioButton::KeyDown(Word& key, TShiftState shift)
{
    TWinControl::KeyDown(key, shift);
    const bool forward = key == VK_DOWN || key == VK_RIGHT;
    // The key is consumed even when there is no other button to move to.
    if ((!forward && key != VK_UP && key != VK_LEFT) || shift.Contains(ssCtrl) || shift.Contains(ssAlt))
        return;
    // An arrow key chooses the next (or previous) button of the group, wrapping: the focus
    // moves there and the button is checked, as the dialog keys of the original toolkit do.
    key = 0;
    TVxRadioButton* next = NextInGroup(forward);
    if (!next)
        return;
    TComponentGuard<TVxRadioButton> guard(next);
    next->SetFocus();
    // SetFocus may free the next button, or fail to focus it; it is checked only if it still
    // exists and has the focus.
    if (guard && next->Focused())
        next->ButtonClicked();
}

QWidget* TVxRadioButton::CreateWidget()
{
    // Both callbacks capture the guard and test it before each use, since the widget may call them
    // after the control is freed.
    auto guard = TComponentGuard<TVxRadioButton>(this);
    return new RadioWidget(
        [guard] {
            if (guard)
                guard->ButtonClicked();
        },
        [guard](QPainter& painter) {
            if (guard)
                guard->PaintCaption(painter);
        });
}

void TVxRadioButton::InitWidget()
{
    TWinControl::InitWidget();
    auto* radio = static_cast<QRadioButton*>(Widget());
    radio->setChecked(m_checked);
    radio->setLayoutDirection(m_alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TVxRadioButton::PaintCaption(QPainter& painter)
{
    m_canvas.BeginPainter(&painter);
    const TRect r = CaptionRect();
    m_canvas.Brush()->SetStyle(bsSolid);
    m_canvas.Brush()->SetColor(Color());
    m_canvas.Pen()->SetColor(Color());
    // The rectangle reaches 4 pixels past the caption rectangle on every side, with pen and brush
    // in the control's colour, so it covers what the system drew there.
    m_canvas.Rectangle(r.Left - 4, r.Top - 4, r.Right + 4, r.Bottom + 4);
    m_canvas.Font()->Assign(Font());
    DrawAcceleratedText(m_canvas, r, Caption());
    m_canvas.EndPainter();
}

void TVxRadioButton::TextChanged()
{
    TWinControl::TextChanged();
    // Invalidate is needed because the caption is painted by PaintCaption, not by the widget; the
    // font, colour and enabled handlers below do the same.
    Invalidate();
}

void TVxRadioButton::FontChanged()
{
    TWinControl::FontChanged();
    Invalidate();
}

void TVxRadioButton::ColorChanged()
{
    TWinControl::ColorChanged();
    Invalidate();
}

void TVxRadioButton::EnabledChanged()
{
    TWinControl::EnabledChanged();
    Invalidate();
}

} // namespace kvtr
