/*
 * Adds a picture and a standard kind to the push button. Kinds maps each TBitBtnKind value, in
 * enum order, to a caption, modal result and style icon, and SetKind copies these into the
 * inherited button properties. Changes to the glyph bitmap, NumGlyphs, Kind and the enabled state
 * all end in PushGlyph. PushGlyph builds the QIcon from the glyph strip, or falls back to the
 * kind's standard icon when there is no glyph. PushGlyph does nothing until the widget exists, so
 * InitWidget runs it again.
 */
#include "platform/controls/TBitBtn.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/TForm.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

namespace kvtr {

namespace {

// One row of Kinds. Its position must match the TBitBtnKind value it describes, because SetKind
// and PushGlyph index the array by kind.
struct KindInfo {
    const char* Caption;
    TModalResult Result;
    QStyle::StandardPixmap Icon;
};

// The standard buttons, by kind (bkCustom first).
constexpr KindInfo Kinds[] = {
    {"", mrNone, QStyle::SP_CustomBase},
    {"OK", mrOk, QStyle::SP_DialogOkButton},
    {"Cancel", mrCancel, QStyle::SP_DialogCancelButton},
    {"&Help", mrNone, QStyle::SP_DialogHelpButton},
    {"&Yes", mrYes, QStyle::SP_DialogYesButton},
    {"&No", mrNo, QStyle::SP_DialogNoButton},
    {"&Close", mrNone, QStyle::SP_DialogCloseButton},
    {"Abort", mrAbort, QStyle::SP_DialogAbortButton},
    {"&Retry", mrRetry, QStyle::SP_BrowserReload},
    {"&Ignore", mrIgnore, QStyle::SP_DialogIgnoreButton},
    {"&All", mrAll, QStyle::SP_DialogYesToAllButton},
};

} // namespace

const PropertyTable& TBitBtn::Published()
{
    // Built once, on the first call. It adds the four picture properties to those TButton
    // publishes.
    static const PropertyTable table = PropertyTable::Derive("TBitBtn", TButton::Published(), {
        Property::Object("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph, "TBitmap"),
        Property::Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, BitBtnKindType),
        Property::Enum("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout, ButtonLayoutType),
        Property::Int("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, "TNumGlyphs"),
    });
    return table;
}

TBitBtn::TBitBtn(TComponent* owner)
    : TButton(owner)
{
    // Any change to the held bitmap runs GlyphChanged, whether it comes through SetGlyph or from
    // code editing Glyph() directly.
    m_glyph.SetOnChange(TNotifyEvent(this, &TBitBtn::GlyphChanged));
}

TBitBtn::~TBitBtn()
{
    // Removes the handler so the bitmap member, destroyed after this body, cannot call back into a
    // button that is already being torn down.
    m_glyph.SetOnChange(nullptr);
}

void TBitBtn::SetGlyph(TBitmap* glyph)
{
    // A null glyph clears the held bitmap; otherwise the held bitmap takes on the given one
    // through Assign.
    if (glyph)
        m_glyph.Assign(glyph);
    else
        m_glyph.Clear();
}

void TBitBtn::GlyphChanged(TObject*)
{
    // A strip of square cells tells how many images it holds.
    if (!m_glyph.Empty() && m_glyph.Width() % m_glyph.Height() == 0) {
        // Example: a 64×16 strip gives 4 cells and a 48×16 strip gives 3. An 80×16 strip gives 5,
        // which is outside 1..4, so NumGlyphs stays as it was.
        const int cells = m_glyph.Width() / m_glyph.Height();
        if (cells >= 1 && cells <= 4)
            m_numGlyphs = cells;
    }
    PushGlyph();
}

void TBitBtn::SetNumGlyphs(int count)
{
    // Clamps to 1..4, so 0 becomes 1 and 7 becomes 4.
    count = count < 1 ? 1 : count > 4 ? 4 : count;
    if (m_numGlyphs == count)
        return;
    m_numGlyphs = count;
    PushGlyph();
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    // bkCustom leaves the caption and modal result as they are and only refreshes the picture.
    if (kind == bkCustom) {
        PushGlyph();
        return;
    }
    const KindInfo& info = Kinds[kind];
    SetCaption(info.Caption);
    SetModalResult(info.Result);
    // OK and Yes also become the Return button, and Cancel and No the Escape button. Choosing
    // another kind later does not clear these flags.
    if (kind == bkOK || kind == bkYes)
        SetDefault(true);
    if (kind == bkCancel || kind == bkNo)
        SetCancel(true);
    PushGlyph();
}

void TBitBtn::SetLayout(TButtonLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    // blGlyphRight mirrors the widget so the icon sits to the right of the text. The top and
    // bottom layouts are shown like blGlyphLeft.
    if (QPushButton* button = PushButton())
        button->setLayoutDirection(layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TBitBtn::InitWidget()
{
    TButton::InitWidget();
    PushButton()->setLayoutDirection(m_layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
    PushGlyph();
}

void TBitBtn::EnabledChanged()
{
    TButton::EnabledChanged();
    PushGlyph();
}

void TBitBtn::PushGlyph()
{
    QPushButton* button = PushButton();
    if (!button)
        return;
    // With no glyph, a standard kind shows its style icon and bkCustom shows no icon.
    if (m_glyph.Empty()) {
        if (m_kind != bkCustom)
            button->setIcon(QApplication::style()->standardIcon(Kinds[m_kind].Icon));
        else
            button->setIcon(QIcon());
        return;
    }
    // Example: a 32×16 strip with NumGlyphs 2 gives 16-pixel cells. The first cell is the normal
    // image and the second is used when disabled; cells after the second are never shown.
    const int cell = m_glyph.Width() / m_numGlyphs;
    const QPixmap strip = m_glyph.ToPixmap();
    QIcon icon(strip.copy(0, 0, cell, m_glyph.Height()));
    if (m_numGlyphs >= 2)
        icon.addPixmap(strip.copy(cell, 0, cell, m_glyph.Height()), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(cell, m_glyph.Height()));
}

void TBitBtn::Click()
{
    // A close button closes its form instead of clicking.
    if (m_kind == bkClose) {
        // Without a parent form, a close button falls through to the ordinary click.
        if (TForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

} // namespace kvtr
