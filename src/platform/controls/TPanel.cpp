/*
 * Draws a panel and lays out its children inside the same frame it paints. FrameWidth adds up the
 * single border, the outer bevel, the border width and the inner bevel, so AlignControls shrinks
 * the child area by exactly what Paint draws. Frame3D and Bevel each shrink the rect they draw in,
 * and Paint passes one rect through them from the outside in. Every setter ignores an unchanged
 * value: frame setters realign and repaint, while alignment and caption changes only repaint.
 */
#include "platform/controls/TPanel.h"

#include "platform/forms/ControlProperties.h"

namespace kvtr {

namespace {

/// Draws a frame of width lines: top and left in one colour, bottom and right in the other,
/// and shrinks rect to the area inside it.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topLeft, TColor bottomRight, int width)
{
    // Each pass draws a one-pixel ring and moves every edge in by one. With width 2 on the rect
    // 0,0,10,10 it draws the rings at 0..9 and 1..8 and leaves 2,2,8,8.
    for (int i = 0; i < width; ++i) {
        canvas->Pen()->SetColor(topLeft);
        // The path starts at the bottom-left and goes round clockwise. It uses Right - 1 and
        // Bottom - 1 because Right and Bottom lie just outside the rect.
        canvas->MoveTo(rect.Left, rect.Bottom - 1);
        canvas->LineTo(rect.Left, rect.Top);
        canvas->LineTo(rect.Right - 1, rect.Top);
        canvas->Pen()->SetColor(bottomRight);
        canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
        canvas->LineTo(rect.Left - 1, rect.Bottom - 1);
        rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    }
}

void Bevel(TCanvas* canvas, TRect& rect, TPanelBevel bevel, int width)
{
    if (bevel == bvNone)
        return;
    // bvSpace takes up its width without drawing, so the frame size matches FrameWidth whichever
    // bevel style is set.
    if (bevel == bvSpace) {
        rect = Rect(rect.Left + width, rect.Top + width, rect.Right - width, rect.Bottom - width);
        return;
    }
    // A raised bevel is light on the top and left, and a lowered one is the reverse.
    const bool raised = bevel == bvRaised;
    Frame3D(canvas, rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, width);
}

} // namespace

const PropertyTable& TPanel::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TPanel", TCustomControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment, AlignmentType),
        Property::Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, PanelBevelType),
        Property::Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, PanelBevelType),
        Property::Int("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, "TBevelWidth"),
        Property::Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle, BorderStyleType),
        Property::Int("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, "TBorderWidth"),
    });
    return table;
}

TPanel::TPanel(TComponent* owner)
    : TCustomControl(owner)
{
    SetBounds(Left(), Top(), 185, 41);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks});
}

TPanel::~TPanel() = default;

// For a single border, BorderWidth 2, both bevels on and BevelWidth 3, the width is 2 + 1 + 3 + 3
// = 9 on each side.
int TPanel::FrameWidth() const
{
    int width = m_borderWidth + (m_borderStyle == bsSingle ? 1 : 0);
    if (m_bevelOuter != bvNone)
        width += m_bevelWidth;
    if (m_bevelInner != bvNone)
        width += m_bevelWidth;
    return width;
}

void TPanel::AlignControls(TRect& rect)
{
    const int frame = FrameWidth();
    // Children are aligned only within the area inside the frame, so a child that fills the client
    // never covers the bevels.
    rect = Rect(rect.Left + frame, rect.Top + frame, rect.Right - frame, rect.Bottom - frame);
    TCustomControl::AlignControls(rect);
}

void TPanel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    canvas->Brush()->SetColor(Color());
    // The whole client area is filled first, so the gaps between the bevels show the panel colour.
    canvas->FillRect(rect);
    if (m_borderStyle == bsSingle)
        Frame3D(canvas, rect, clWindowFrame, clWindowFrame, 1);
    Bevel(canvas, rect, m_bevelOuter, m_bevelWidth);
    // Border width is plain space between the outer and inner bevel, in the same order FrameWidth
    // counts it.
    rect = Rect(rect.Left + m_borderWidth, rect.Top + m_borderWidth, rect.Right - m_borderWidth, rect.Bottom - m_borderWidth);
    Bevel(canvas, rect, m_bevelInner, m_bevelWidth);
    if (m_text.empty())
        return;
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    const int textWidth = canvas->TextWidth(m_text);
    const int textHeight = canvas->TextHeight(m_text);
    // The caption is centred by default: for a rect 100 wide and text 40 wide, x = Left + 30.
    int x = rect.Left + (rect.Width() - textWidth) / 2;
    if (m_alignment == taLeftJustify)
        x = rect.Left;
    else if (m_alignment == taRightJustify)
        x = rect.Right - textWidth;
    // The inner rect bounds the text call, and the caption is also centred vertically in it.
    canvas->TextRect(rect, x, rect.Top + (rect.Height() - textHeight) / 2, m_text);
    // The brush style is restored so later fills on this canvas are solid again.
    canvas->Brush()->SetStyle(bsSolid);
}

void TPanel::TextChanged()
{
    Invalidate();
}

void TPanel::Changed()
{
    // Frame changes alter FrameWidth, so children are realigned before the repaint.
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel)
{
    if (m_bevelInner == bevel)
        return;
    m_bevelInner = bevel;
    Changed();
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    if (m_bevelOuter == bevel)
        return;
    m_bevelOuter = bevel;
    Changed();
}

void TPanel::SetBevelWidth(int width)
{
    // Widths below 1 are ignored here, and border widths below 0 are ignored in SetBorderWidth.
    if (width < 1 || m_bevelWidth == width)
        return;
    m_bevelWidth = width;
    Changed();
}

void TPanel::SetBorderWidth(int width)
{
    if (width < 0 || m_borderWidth == width)
        return;
    m_borderWidth = width;
    Changed();
}

void TPanel::SetBorderStyle(TBorderStyle style)
{
    if (m_borderStyle == style)
        return;
    m_borderStyle = style;
    Changed();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    // Alignment only moves the caption, so a repaint is enough and no realign is needed.
    Invalidate();
}

} // namespace kvtr
