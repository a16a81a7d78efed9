/*
 * Puts an owned TLabel beside an edit and keeps it there. The label is placed by LabelPosition and
 * LabelSpacing, moves to whatever parent the edit gets, and is shown, hidden, enabled and disabled
 * with it. The edit's own change handlers call the base handler and then one of three virtual
 * hooks: PlaceCompanions, FollowParent or FollowState. Subclasses extend these hooks to carry more
 * controls along. Each hook tests m_label first, since free notification sets it to null once the
 * label is gone.
 */
#include "TVxEdit.h"

namespace kvtr {

const PropertyTable& TVxEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxEdit", TEdit::Published(), {
        Property::Str("Caption", &TVxEdit::Caption, &TVxEdit::SetCaption, "TCaption"),
        Property::Enum("LabelPosition", &TVxEdit::LabelPosition, &TVxEdit::SetLabelPosition, LabelPositionType),
        Property::Int("LabelSpacing", &TVxEdit::LabelSpacing, &TVxEdit::SetLabelSpacing),
    });
    return table;
}

TVxEdit::TVxEdit(TComponent* owner)
    : TEdit(owner)
{
    m_label = new TLabel(this);
    m_label->SetName("EditLabel");
    m_label->SetCaption(AnsiString());
    // With FocusControl set to the edit, the label's accelerator focuses the edit.
    m_label->SetFocusControl(this);
    m_label->FreeNotification(this);
}

TVxEdit::~TVxEdit() = default;

AnsiString TVxEdit::Caption() const
{
    return m_label ? m_label->Caption() : AnsiString();
}

void TVxEdit::SetCaption(const AnsiString& caption)
{
    if (!m_label)
        return;
    m_label->SetCaption(caption);
    PlaceLabel();
}

void TVxEdit::SetLabelPosition(TLabelPosition position)
{
    m_labelPosition = position;
    PlaceLabel();
}

void TVxEdit::SetLabelSpacing(int spacing)
{
    // Zero is accepted; a negative value leaves the spacing and the label's place as they were.
    if (spacing < 0)
        return;
    m_labelSpacing = spacing;
    PlaceLabel();
}

void TVxEdit::PlaceLabel()
{
    if (!m_label)
        return;
    // Uses the label's present size, so the caption is set before the label is placed again.
    const int w = m_label->Width();
    const int h = m_label->Height();
    const int s = m_labelSpacing;
    // Centres the label on the edit's height; with Top 50, Height 21 and a label 13 high it lands
    // at y 54, and for lpLeft with Left 100, width 40 and spacing 4 at x 56.
    const int besideTop = Top() + (Height() - h) / 2;
    switch (m_labelPosition) {
    case lpAbove:
        m_label->SetBounds(Left(), Top() - h - s, w, h);
        break;
    case lpBelow:
        m_label->SetBounds(Left(), Top() + Height() + s, w, h);
        break;
    case lpLeft:
        m_label->SetBounds(Left() - w - s, besideTop, w, h);
        break;
    case lpRight:
        m_label->SetBounds(Left() + Width() + s, besideTop, w, h);
        break;
    }
}

void TVxEdit::SetParent(TWinControl* parent)
{
    // The base call comes first, so Parent() already returns the new parent when the hook reads
    // it.
    TEdit::SetParent(parent);
    FollowParent();
}

void TVxEdit::BoundsChanged()
{
    TEdit::BoundsChanged();
    PlaceCompanions();
}

void TVxEdit::VisibleChanged()
{
    TEdit::VisibleChanged();
    FollowState();
}

void TVxEdit::EnabledChanged()
{
    TEdit::EnabledChanged();
    FollowState();
}

void TVxEdit::PlaceCompanions()
{
    PlaceLabel();
}

void TVxEdit::FollowParent()
{
    if (!m_label)
        return;
    m_label->SetParent(Parent());
    PlaceLabel();
}

void TVxEdit::FollowState()
{
    if (!m_label)
        return;
    m_label->SetVisible(Visible());
    m_label->SetEnabled(Enabled());
}

void TVxEdit::Notification(TComponent* component, TOperation operation)
{
    TEdit::Notification(component, operation);
    if (operation == opRemove && component == m_label)
        m_label = nullptr;
}

} // namespace kvtr
