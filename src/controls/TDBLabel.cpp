/*
 * Keeps a label tied to one window control. SetFocusControl refuses a control that another
 * TDBLabel under the same parent already points at, then TakeCaption and AlignToControl update the
 * caption and the position. TakeCaption reads the control's DataSource and DataField properties by
 * name through type information and asks the data source's fields for the display label. Each
 * setter of AutoAlign, AutoCaption, Pos and Gap runs both steps again, so the label follows
 * whichever setting changed.
 */
#include "TDBLabel.h"

#include "TDataSource.h"
#include "platform/classes/TypInfo.h"

#include <platform/forms/Dialogs.h>
#include <platform/forms/TWinControl.h>

#include <algorithm>

namespace kvtr {

const PropertyTable& TDBLabel::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TDBLabel", TLabel::Published(), {
        Property::Object("FocusControl", &TDBLabel::FocusControl, &TDBLabel::SetFocusControl, "TWinControl"),
        Property::Bool("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign),
        Property::Bool("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption),
        Property::Enum("Pos", &TDBLabel::Pos, &TDBLabel::SetPos, PosType),
        Property::Int("Gap", &TDBLabel::Gap, &TDBLabel::SetGap, "Byte"),
    });
    return table;
}

TDBLabel::TDBLabel(TComponent* owner)
    : TLabel(owner)
{
    SetCaption("挂靠标签");
}

TDBLabel::~TDBLabel() = default;

bool TDBLabel::AlreadyAttached(TWinControl* control) const
{
    // Without a parent there is no list to compare against, and attaching is allowed.
    if (!Parent())
        return false;
    bool attached = false;
    // Scans the components the parent owns and counts every TDBLabel pointing at control; this
    // label itself counts as attached but raises no message, and the scan goes on, so each other
    // match shows the message once.
    for (TComponent* component : Parent()->ComponentList()) {
        auto* label = dynamic_cast<TDBLabel*>(component);
        if (!label || label->FocusControl() != control)
            continue;
        attached = true;
        if (label != this)
            MessageDlg("不能同时有两个 DBLabel 指到同一个 Control.", mtError, TMsgDlgButtons{mbOK});
    }
    return attached;
}

void TDBLabel::SetFocusControl(TWinControl* control)
{
    // A null control skips the check, so detaching is always allowed.
    if (control && AlreadyAttached(control))
        return;
    TLabel::SetFocusControl(control);
    // Detaching leaves the caption and position as they were.
    if (!control)
        return;
    TakeCaption();
    AlignToControl();
}

void TDBLabel::SetAutoAlign(bool autoAlign)
{
    // Unlike Pos and Gap, this setter has no equality check, so setting the same value still
    // re-reads the caption and re-places the label.
    m_autoAlign = autoAlign;
    TakeCaption();
    AlignToControl();
}

void TDBLabel::SetAutoCaption(bool autoCaption)
{
    m_autoCaption = autoCaption;
    TakeCaption();
    AlignToControl();
}

void TDBLabel::SetPos(TPos pos)
{
    if (m_pos == pos)
        return;
    m_pos = pos;
    TakeCaption();
    AlignToControl();
}

void TDBLabel::SetGap(Byte gap)
{
    if (m_gap == gap)
        return;
    m_gap = gap;
    TakeCaption();
    AlignToControl();
}

void TDBLabel::TakeCaption()
{
    TWinControl* control = FocusControl();
    // Nothing happens unless AutoCaption is on, a control is attached and that control publishes a
    // class-typed DataSource property.
    if (!m_autoCaption || !control || PropertyKind(control, "DataSource") != TTypeKind::Class)
        return;
    // Any other kind of object in DataSource casts to null, which then gives no fields.
    const auto* source = dynamic_cast<const TDataSource*>(GetObjectProp(control, "DataSource"));
    const TDataSetFields* fields = source ? source->Fields() : nullptr;
    AnsiString label;
    // A field the data set does not have leaves the caption as it is.
    if (fields && fields->FieldDisplayLabel(GetStrProp(control, "DataField"), label))
        SetCaption(label);
}

void TDBLabel::AlignToControl()
{
    TWinControl* c = FocusControl();
    if (!m_autoAlign || !c)
        return;
    // Vertical position used for the left and right sides: level tops when the heights match,
    // otherwise centred. For example, a control at top 40 with height 24 and a label of height 13
    // gives 40 + 12 - 6 = 46, never less than 0.
    const int besideTop = Height() == c->Height() ? c->Top() : std::max(0, c->Top() + c->Height() / 2 - Height() / 2);
    switch (m_pos) {
    case psTop:
        // Above: the label's bottom sits Gap pixels over the control's top, for example top 40,
        // label height 13 and Gap 4 give 23; the left edges line up.
        SetBounds(c->Left(), std::max(0, c->Top() - Height() - m_gap), Width(), Height());
        break;
    case psLeft:
        // Left: the label's right edge sits Gap pixels before the control, clamped to x = 0.
        SetBounds(std::max(0, c->Left() - Width() - m_gap), besideTop, Width(), Height());
        break;
    case psRight:
        SetBounds(std::max(0, c->Left() + c->Width() + m_gap), besideTop, Width(), Height());
        break;
    case psBottom:
        SetBounds(c->Left(), std::max(0, c->Top() + c->Height() + m_gap), Width(), Height());
        break;
    }
}

} // namespace kvtr
