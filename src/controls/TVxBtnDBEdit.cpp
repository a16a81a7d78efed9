/*
 * Extends the data-aware edit with a flat speed button placed as a square just right of the edit.
 * A click on the button either runs OnDialog or focuses the edit and sends WM_LOOKUPREQUEST to the
 * owner. The edit makes and owns the button and uses the base class's label hooks to carry it
 * along: PlaceCompanions, FollowParent and FollowState each run the base version first, then move,
 * reparent, show or enable the button. Free notification clears m_button when the button is freed,
 * so every method that uses it tests it first.
 */
#include "TVxBtnDBEdit.h"

#include "LookupRequest.h"
#include "TGSpeedButton.h"

namespace kvtr {

const PropertyTable& TVxBtnDBEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxBtnDBEdit", TVxDBEdit::Published(), {
        Property::Int("ButtonSpacing", &TVxBtnDBEdit::ButtonSpacing, &TVxBtnDBEdit::SetButtonSpacing),
        Property::Int("GlyphIndex", &TVxBtnDBEdit::GlyphIndex, &TVxBtnDBEdit::SetGlyphIndex),
        Property::Str("ButtonHint", &TVxBtnDBEdit::ButtonHint, &TVxBtnDBEdit::SetButtonHint),
        Property::Event("OnDialog", &TVxBtnDBEdit::OnDialog, &TVxBtnDBEdit::SetOnDialog),
    });
    return table;
}

TVxBtnDBEdit::TVxBtnDBEdit(TComponent* owner)
    : TVxDBEdit(owner)
{
    m_button = new TGSpeedButton(this);
    m_button->SetName("F2Button");
    m_button->SetFlat(true);
    m_button->SetGlyphIndex(m_glyphIndex);
    m_button->SetOnClick(TNotifyEvent(this, &TVxBtnDBEdit::ButtonClick));
    m_button->FreeNotification(this);
    // Inside this constructor the virtual call reaches this class's own FollowParent, so the label
    // and the new button both get the edit's current parent and the button is placed.
    FollowParent();
}

TVxBtnDBEdit::~TVxBtnDBEdit() = default;

void TVxBtnDBEdit::SetButtonSpacing(int spacing)
{
    m_buttonSpacing = spacing;
    PlaceButton();
}

void TVxBtnDBEdit::SetGlyphIndex(int n)
{
    if (m_button)
        m_button->SetGlyphIndex(n);
    // The index is stored even when there is no button, so GlyphIndex still reports what was asked
    // for.
    m_glyphIndex = n;
}

AnsiString TVxBtnDBEdit::ButtonHint() const
{
    return m_button ? m_button->Hint() : AnsiString();
}

void TVxBtnDBEdit::SetButtonHint(const AnsiString& hint)
{
    if (m_button)
        m_button->SetHint(hint);
}

void TVxBtnDBEdit::PlaceButton()
{
    if (m_button)
        m_button->SetBounds(Left() + Width() + m_buttonSpacing, Top(), Height(), Height());
}

void TVxBtnDBEdit::PlaceCompanions()
{
    TVxDBEdit::PlaceCompanions();
    PlaceButton();
}

void TVxBtnDBEdit::FollowParent()
{
    TVxDBEdit::FollowParent();
    if (!m_button)
        return;
    m_button->SetParent(Parent());
    PlaceButton();
}

void TVxBtnDBEdit::FollowState()
{
    TVxDBEdit::FollowState();
    if (!m_button)
        return;
    m_button->SetVisible(Visible());
    m_button->SetEnabled(Enabled());
}

void TVxBtnDBEdit::ButtonClick(TObject*)
{
    if (m_onDialog) {
        m_onDialog(this);
        return;
    }
    // SetFocus may run handlers that free the edit, so the guard is tested before anything else is
    // read, and the request is sent only if the focus really landed here.
    TComponentGuard<TVxBtnDBEdit> guard(this);
    if (CanFocus())
        SetFocus();
    if (!guard || !Focused())
        return;
    if (auto* owner = dynamic_cast<TControl*>(Owner()))
        owner->Perform(WM_LOOKUPREQUEST, 0, reinterpret_cast<LPARAM>(this));
}

void TVxBtnDBEdit::Notification(TComponent* component, TOperation operation)
{
    TVxDBEdit::Notification(component, operation);
    if (operation == opRemove && component == m_button)
        m_button = nullptr;
}

} // namespace kvtr
