/*
 * Draws a check box entirely by itself, from one picture per state (unchecked, checked, grayed).
 * Each picture holds one or two side-by-side cells, and a second cell is the disabled look. Every
 * setter only stores a field and calls Invalidate; Paint then rebuilds the whole face: it fills
 * the background, draws the caption through CaptionRect and PaintCaption, adds the focus
 * rectangle, and finally PaintGlyph copies the current state's cell. Clicks, the space key and the
 * Alt shortcut that TextChanged keeps on the widget all end in Toggle. TComponentGuard checks
 * after calls that may run user handlers keep the code from touching a freed control.
 */
#include "TBitCheckBox.h"

#include "Accelerator.h"
#include "CheckBoxBitmaps.h"

#include <platform/forms/ControlProperties.h>

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace kvtr {

namespace {

// Indexed by the state value, so the entries must follow the state numbering that the
// constructor's loop and SetGlyph use.
constexpr const char* ResourceNames[] = {"UNCHECKED", "CHECKED", "GRAYED"};

// Keeps the larger of the two left and top edges and the smaller of the two right and bottom
// edges. For example, {0,0,50,20} and {10,5,40,30} give {10,5,40,20}; rectangles that do not
// overlap give a default rectangle.
TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return {};
    return r;
}

} // namespace

const PropertyTable& TBitCheckBox::Published()
{
    // Built once, on the first call, as a function-local static, on top of TCustomControl's table;
    // the three glyphs are published as TBitmap objects and their cell counts as integers.
    static const PropertyTable table = PropertyTable::Derive("TBitCheckBox", TCustomControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Enum("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment, LeftRightType),
        Property::Bool("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed),
        Property::Bool("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked),
        Property::Enum("State", &TBitCheckBox::State, &TBitCheckBox::SetState, CheckBoxStateType),
        Property::Bool("Ctl3D", &TBitCheckBox::Ctl3D, &TBitCheckBox::SetCtl3D),
        Property::Bool("ParentCtl3D", &TBitCheckBox::ParentCtl3D, &TBitCheckBox::SetParentCtl3D),
        Property::Object("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph, "TBitmap"),
        Property::Object("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph, "TBitmap"),
        Property::Object("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph, "TBitmap"),
        Property::Int("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs, "TNumGlyphs"),
        Property::Int("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs, &TBitCheckBox::SetUncheckedNumGlyphs, "TNumGlyphs"),
        Property::Int("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs, "TNumGlyphs"),
    });
    return table;
}

TBitCheckBox::TBitCheckBox(TComponent* owner)
    : TCustomControl(owner)
{
    SetControlStyle(TControlStyle{csClickEvents, csSetCaption});
    // Keeps the current position and gives a default size of 97 by 17.
    SetBounds(Left(), Top(), 97, 17);
    SetTabStop(true);
    // Each state gets its own bitmap loaded from the module's resource, so no m_glyphs entry is
    // null afterwards; CellWidth, GlyphRect and PaintGlyph dereference them without a check.
    for (int state = cbUnchecked; state <= cbGrayed; ++state) {
        m_glyphs[state] = std::make_unique<TBitmap>();
        LoadCheckBoxBitmap(*m_glyphs[state], ResourceNames[state]);
    }
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Invalidate();
}

void TBitCheckBox::SetCtl3D(bool ctl3D)
{
    // An explicit Ctl3D always clears ParentCtl3D, even when the value does not change.
    m_parentCtl3D = false;
    if (m_ctl3D == ctl3D)
        return;
    m_ctl3D = ctl3D;
    Realign();
    Invalidate();
}

void TBitCheckBox::SetGlyph(TCheckBoxState state, TBitmap* glyph)
{
    // The control keeps its own bitmap: a given glyph is copied in, and a null one reloads the
    // default resource for that state.
    TBitmap& picture = *m_glyphs[state];
    if (glyph)
        picture.Assign(glyph);
    else
        LoadCheckBoxBitmap(picture, ResourceNames[state]);
    // Derives the cell count only when the width is an exact multiple of the height: 26x13 gives
    // 2, 13x13 gives 1, and 40x13 leaves the count alone. The zero-height test keeps the modulo
    // from dividing by zero, and 39x13 gives 3, which SetNumGlyphs clamps to 2.
    if (picture.Height() > 0 && picture.Width() % picture.Height() == 0)
        SetNumGlyphs(state, picture.Width() / picture.Height());
    Invalidate();
}

void TBitCheckBox::SetNumGlyphs(TCheckBoxState state, int count)
{
    // Any count outside 1..2 is pulled in, so 0 becomes 1 and 5 becomes 2; CellWidth divides by
    // this value, so it can never be zero.
    m_numGlyphs[state] = std::clamp(count, 1, 2);
    Invalidate();
}

void TBitCheckBox::Toggle()
{
    SetState(NextCheckState(m_state, m_allowGrayed));
}

void TBitCheckBox::Click()
{
    // OnClick, run by the base Click, may free the control; the guard lets the focus step below
    // check for that.
    TComponentGuard<TBitCheckBox> guard(this);
    Toggle();
    TCustomControl::Click();
    if (guard && Showing() && CanFocus())
        SetFocus();
}

void TBitCheckBox::KeyPress(char& key)
{
    // The base class runs first so an OnKeyPress handler can change or clear the key; only a key
    // that is still a space clicks the box.
    TCustomControl::KeyPress(key);
    if (key == ' ')
        Click();
}

bool TBitCheckBox::DialogChar(char ch)
{
    // Returns false, leaving the character for others, when it is not the caption's accelerator or
    // the box is disabled or cannot take the focus.
    if (!IsAccelerator(ch, Caption()) || !Enabled() || !CanFocus())
        return false;
    SetFocus();
    // Toggles only when the focus actually arrived, but the character counts as consumed either
    // way.
    if (Focused())
        Toggle();
    return true;
}

int TBitCheckBox::CellWidth() const
{
    // Width of one cell, for example a picture 26 pixels wide with 2 cells gives 13.
    return m_glyphs[m_state]->Width() / m_numGlyphs[m_state];
}

TRect TBitCheckBox::CaptionRect()
{
    TCanvas* canvas = Canvas();
    // The canvas takes the control's font first so the text measurements below match what
    // PaintCaption draws.
    canvas->Font()->Assign(Font());
    const AnsiString caption = Caption();
    TRect r;
    // With left alignment the caption starts at pixel 1 and the glyph sits at the right; otherwise
    // it starts 4 pixels past the glyph cell.
    r.Left = m_alignment == taLeftJustify ? 1 : CellWidth() + 4;
    r.Right = r.Left + canvas->TextWidth(caption);
    // The '&' marker is not drawn, so the width of one '&' comes off the measured text.
    if (caption.find('&') != AnsiString::npos)
        r.Right -= canvas->TextWidth("&");
    const int textHeight = canvas->TextHeight(caption);
    // Centred, then raised 2 pixels and made 3 pixels taller than the text. For example,
    // ClientHeight 17 and a text height of 13 give Top 0 and Bottom 16; the result is then clipped
    // to the client area.
    r.Top = (ClientHeight() - textHeight) / 2 - 2;
    r.Bottom = r.Top + textHeight + 3;
    return Intersect(r, ClientRect());
}

TRect TBitCheckBox::GlyphRect() const
{
    const int w = CellWidth();
    const int h = m_glyphs[m_state]->Height();
    // With the caption on the left, the glyph goes to the right edge: ClientWidth 97 and a cell
    // width of 13 give x = 84. In every case it is centred vertically.
    const int x = m_alignment == taLeftJustify ? ClientWidth() - w : 0;
    const int y = (ClientHeight() - h) / 2;
    return Bounds(x, y, w, h);
}

void TBitCheckBox::Paint()
{
    TCanvas* canvas = Canvas();
    // The whole client area is filled with the control's colour first, so the transparent parts of
    // the glyph and the text background show it; bsClear then keeps the text from painting its own
    // background.
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(ClientRect());
    canvas->Brush()->SetStyle(bsClear);

    TRect textRect = CaptionRect();
    PaintCaption(textRect);

    // The focus rectangle is the text rectangle grown by one pixel on each side, but the left and
    // top do not go below 0 and the bottom does not go past the control's height.
    if (Focused()) {
        if (textRect.Left > 0)
            --textRect.Left;
        if (textRect.Top > 0)
            --textRect.Top;
        if (textRect.Bottom < Height())
            ++textRect.Bottom;
        ++textRect.Right;
        canvas->DrawFocusRect(textRect);
    }
    // The glyph comes last, over anything drawn before it in its cell.
    PaintGlyph();
}

void TBitCheckBox::PaintCaption(const TRect& textRect)
{
    TCanvas* canvas = Canvas();
    // The font colour is saved here and restored at the end, since the disabled branch changes it.
    const TColor fontColor = canvas->Font()->Color();
    const AnsiString caption = Caption();
    if (Enabled()) {
        DrawAcceleratedText(*canvas, textRect, caption);
    } else {
        // Disabled with Ctl3D: a highlight-coloured copy one pixel down and right, then the gray
        // text on top, giving an engraved look.
        if (m_ctl3D) {
            canvas->Font()->SetColor(clBtnHighlight);
            TRect shifted = textRect;
            ++shifted.Left;
            ++shifted.Top;
            ++shifted.Right;
            ++shifted.Bottom;
            DrawAcceleratedText(*canvas, shifted, caption);
        }
        canvas->Font()->SetColor(clGrayText);
        DrawAcceleratedText(*canvas, textRect, caption);
    }
    canvas->Font()->SetColor(fontColor);
    // Leaves the brush solid in the control's colour, undoing the bsClear that Paint set.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
}

void TBitCheckBox::PaintGlyph()
{
    const TBitmap& picture = *m_glyphs[m_state];
    // An empty picture draws nothing.
    if (picture.Empty())
        return;
    const TRect place = GlyphRect();
    // Only a disabled box whose state has two cells reads the second cell, which starts one cell
    // width in.
    const int sourceLeft = !Enabled() && m_numGlyphs[m_state] == 2 ? place.Width() : 0;
    // The cell is drawn with the picture's transparent colour left out, so the control's own
    // colour (filled first) shows through there.
    TBitmap cell;
    // The copied width is the cell width from GlyphRect, so only one cell is drawn.
    cell.SetImage(picture.Image().copy(sourceLeft, 0, place.Width(), picture.Height()));
    cell.SetTransparentColor(picture.TransparentColor());
    cell.SetTransparent(true);
    Canvas()->Draw(place.Left, place.Top, &cell);
}

void TBitCheckBox::InitWidget()
{
    TCustomControl::InitWidget();
    // Caption changes made before the widget existed could not build the shortcut; running
    // TextChanged here builds it now.
    TextChanged();
}

void TBitCheckBox::TextChanged()
{
    TCustomControl::TextChanged();
    // Without a widget there is nothing to attach a shortcut to, and only the repaint happens.
    if (HasWidget()) {
        // A person's Alt and the accelerator letter reach the box through a window shortcut.
        QWidget* widget = Widget();
        // The box's one QShortcut is found again on each call as a direct child of the widget, so
        // a caption change reuses it rather than adding another.
        auto* shortcut = widget->findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly);
        const char accelerator = AcceleratorOf(Caption());
        if (!accelerator) {
            // No accelerator in the new caption: the shortcut is removed (deleting a null pointer
            // does nothing).
            delete shortcut;
        } else {
            if (!shortcut) {
                shortcut = new QShortcut(widget);
                shortcut->setContext(Qt::WindowShortcut);
                // The handler holds a guard and reads the caption when it fires, so it stays valid
                // across later caption changes and does nothing once the box is freed.
                QObject::connect(shortcut, &QShortcut::activated, widget, [guard = TComponentGuard<TBitCheckBox>(this)] {
                    if (guard)
                        guard->DialogChar(AcceleratorOf(guard->Caption()));
                });
            }
            // The key is Alt plus the upper-case letter, so an accelerator of 's' becomes Alt+S;
            // both casts keep toupper away from negative char values.
            shortcut->setKey(QKeySequence(Qt::ALT | Qt::Key(static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(accelerator))))));
        }
    }
    Invalidate();
}

void TBitCheckBox::EnabledChanged()
{
    TCustomControl::EnabledChanged();
    // The caption colour and the choice of glyph cell both depend on Enabled, so the face is
    // redrawn.
    Invalidate();
}

void TBitCheckBox::ColorChanged()
{
    TCustomControl::ColorChanged();
    Invalidate();
}

void TBitCheckBox::DoEnter()
{
    // OnEnter may free the control, so the repaint that draws the focus rectangle runs only while
    // the guard still holds.
    TComponentGuard<TBitCheckBox> guard(this);
    TCustomControl::DoEnter();
    if (guard)
        Invalidate();
}

void TBitCheckBox::DoExit()
{
    // As in DoEnter, the repaint that removes the focus rectangle runs only if OnExit left the
    // control alive.
    TComponentGuard<TBitCheckBox> guard(this);
    TCustomControl::DoExit();
    if (guard)
        Invalidate();
}

} // namespace kvtr
