/*
 * Implements a button painted on its parent with no widget of its own, which can act as a toggle
 * in a group. The glyph strip is cut into up to four cells (normal, disabled, pressed, down), and
 * CurrentCell picks one each time the button is painted. Buttons under one parent that share a
 * nonzero GroupIndex form an exclusive group: one going down makes each sibling raise itself
 * through GroupButtonDown and take the sender's AllowAllUp. Mouse down marks the button pressed.
 * Mouse up inside the button toggles Down for a grouped button and then clicks. Paint lays the
 * glyph and caption out as one block by Layout, Margin and Spacing.
 */
#include "platform/controls/TSpeedButton.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/TWinControl.h"

namespace kvtr {

const PropertyTable& TSpeedButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TSpeedButton", TGraphicControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp),
        Property::Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown),
        Property::Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat),
        Property::Object("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph, "TBitmap"),
        Property::Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex),
        Property::Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, ButtonLayoutType),
        Property::Int("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin),
        Property::Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, "TNumGlyphs"),
        Property::Int("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing),
    });
    return table;
}

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner)
{
    SetBounds(Left(), Top(), 23, 22);
    // The button clicks itself on release, after its group logic.
    SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
    // Each change to the glyph recuts the cells.
    m_glyph.SetOnChange(TNotifyEvent(this, &TSpeedButton::GlyphChanged));
}

TSpeedButton::~TSpeedButton()
{
    // The handler is cleared so the glyph member cannot call back into the button while it is
    // being destroyed.
    m_glyph.SetOnChange(nullptr);
}

// ---- glyph ----

void TSpeedButton::SetGlyph(TBitmap* glyph)
{
    // A non-null bitmap is copied into the owned glyph through Assign, and null empties the glyph.
    if (glyph)
        m_glyph.Assign(glyph);
    else
        m_glyph.Clear();
}

void TSpeedButton::GlyphChanged(TObject*)
{
    // A strip of square cells tells how many images it holds.
    if (!m_glyph.Empty() && m_glyph.Width() % m_glyph.Height() == 0) {
        // A 64x16 strip gives 4 cells and a 48x16 strip gives 3. An 80x16 strip, which would give
        // 5, leaves NumGlyphs unchanged, and so does a width that is not a multiple of the height.
        const int cells = m_glyph.Width() / m_glyph.Height();
        if (cells >= 1 && cells <= 4)
            m_numGlyphs = cells;
    }
    SplitGlyph();
}

void TSpeedButton::SetNumGlyphs(int count)
{
    // The count is clamped to 1..4, so 0 becomes 1 and 7 becomes 4.
    count = count < 1 ? 1 : count > 4 ? 4 : count;
    if (m_numGlyphs == count)
        return;
    m_numGlyphs = count;
    SplitGlyph();
}

void TSpeedButton::SplitGlyph()
{
    m_cells.clear();
    if (!m_glyph.Empty()) {
        // Integer division: a 50-pixel strip cut into 3 gives cells 16 wide, and the leftover
        // columns are dropped. A strip narrower than the count gives width 0, so no cells are
        // made.
        const int width = m_glyph.Width() / m_numGlyphs;
        const TColor transparent = m_glyph.TransparentColor();
        for (int i = 0; i < m_numGlyphs && width > 0; ++i) {
            auto cell = std::make_unique<TBitmap>();
            cell->SetImage(m_glyph.Image().copy(i * width, 0, width, m_glyph.Height()));
            // Every cell is drawn without the strip's transparent colour (its bottom-left pixel).
            cell->SetTransparentColor(transparent);
            cell->SetTransparent(true);
            m_cells.push_back(std::move(cell));
        }
    }
    Invalidate();
}

const TBitmap* TSpeedButton::CurrentCell() const
{
    if (m_cells.empty())
        return nullptr;
    // Cells go 0 normal, 1 disabled, 2 pressed but not down, 3 down. A state whose cell does not
    // exist falls back to cell 0, so a two-cell glyph shows cell 0 while down.
    std::size_t index = 0;
    if (!Enabled())
        index = 1;
    else if (m_pressed && !m_down)
        index = 2;
    else if (m_down)
        index = 3;
    if (index >= m_cells.size())
        index = 0;
    return m_cells[index].get();
}

// ---- group ----

void TSpeedButton::SetDown(bool down)
{
    // Only grouped buttons can be down; with GroupIndex 0, SetDown(true) does nothing.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    // Without AllowAllUp, a down button cannot be raised this way. It stays down until another
    // member of its group goes down.
    if (m_down && !m_allowAllUp)
        return;
    // Down is set before UpdateExclusive so the siblings see the sender as down.
    m_down = down;
    Invalidate();
    if (down)
        UpdateExclusive();
}

void TSpeedButton::UpdateExclusive()
{
    if (m_groupIndex == 0 || !Parent())
        return;
    // The list is copied because a sibling's repaint or handler may change the parent's children.
    const std::vector<TControl*> siblings = Parent()->ControlList();
    for (TControl* sibling : siblings)
        if (auto* button = dynamic_cast<TSpeedButton*>(sibling); button && button != this)
            button->GroupButtonDown(this);
}

void TSpeedButton::GroupButtonDown(TSpeedButton* sender)
{
    if (sender->m_groupIndex != m_groupIndex)
        return;
    // The sibling is raised directly rather than through SetDown, so its own AllowAllUp cannot
    // block this and no further group pass runs.
    if (sender->m_down && m_down) {
        m_down = false;
        Invalidate();
    }
    // Each member of the group takes on the sender's AllowAllUp, which keeps the setting the same
    // across the group.
    m_allowAllUp = sender->m_allowAllUp;
}

void TSpeedButton::SetGroupIndex(int index)
{
    if (m_groupIndex == index)
        return;
    m_groupIndex = index;
    // Joining a group while down raises any down button already in the new group.
    UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool allowAllUp)
{
    if (m_allowAllUp == allowAllUp)
        return;
    m_allowAllUp = allowAllUp;
    // The whole group shares the setting.
    if (m_groupIndex != 0 && Parent()) {
        const std::vector<TControl*> siblings = Parent()->ControlList();
        for (TControl* sibling : siblings)
            if (auto* button = dynamic_cast<TSpeedButton*>(sibling); button && button != this && button->m_groupIndex == m_groupIndex)
                button->m_allowAllUp = allowAllUp;
    }
}

// ---- mouse ----

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // While pressed, the button draws sunken and CurrentCell picks cell 2.
    if (button == mbLeft && Enabled()) {
        m_pressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseEnter()
{
    TGraphicControl::MouseEnter();
    Invalidate();
}

void TSpeedButton::MouseLeave()
{
    TGraphicControl::MouseLeave();
    Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const bool wasPressed = button == mbLeft && m_pressed;
    if (button == mbLeft)
        m_pressed = false;
    // A click counts only if the release is inside the button, so dragging off and releasing
    // cancels it.
    const bool doClick = wasPressed && x >= 0 && x < Width() && y >= 0 && y <= Height();
    // A grouped button toggles on release: an up button goes down, and a down button goes up only
    // if AllowAllUp is set.
    if (doClick && m_groupIndex != 0)
        SetDown(!m_down);
    Invalidate();
    // The base MouseUp can run user handlers, so the guard is checked before Click to skip it if
    // the button is gone.
    TComponentGuard<TSpeedButton> guard(this);
    TGraphicControl::MouseUp(button, shift, x, y);
    if (guard && doClick)
        Click();
}

// ---- painting ----

void TSpeedButton::Paint()
{
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    // The button looks sunken both while the mouse is held and while it is down.
    const bool sunken = m_down || m_pressed;
    // A flat button shows its raised frame only while the mouse is over it.
    if (!m_flat || sunken || (MouseInControl() && Enabled())) {
        const TColor topLeft = sunken ? clBtnShadow : clBtnHighlight;
        // A raised frame ends in the dark shadow colour on its bottom and right edges.
        const TColor bottomRight = sunken ? clBtnHighlight : cl3DDkShadow;
        canvas->Pen()->SetColor(topLeft);
        canvas->MoveTo(0, client.Bottom - 1);
        canvas->LineTo(0, 0);
        canvas->LineTo(client.Right - 1, 0);
        canvas->Pen()->SetColor(bottomRight);
        canvas->LineTo(client.Right - 1, client.Bottom - 1);
        canvas->LineTo(-1, client.Bottom - 1);
    }
    // When sunken, the glyph and text shift one pixel right and down.
    const int offset = sunken ? 1 : 0;
    const TBitmap* cell = CurrentCell();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    const int textWidth = m_text.empty() ? 0 : canvas->TextWidth(m_text);
    const int textHeight = m_text.empty() ? 0 : canvas->TextHeight(m_text);
    const int glyphWidth = cell ? cell->Width() : 0;
    const int glyphHeight = cell ? cell->Height() : 0;
    // Spacing applies only when there is both a glyph and text.
    const int gap = cell && textWidth > 0 ? m_spacing : 0;
    const bool horizontal = m_layout == blGlyphLeft || m_layout == blGlyphRight;
    const int blockWidth = horizontal ? glyphWidth + gap + textWidth : std::max(glyphWidth, textWidth);
    const int blockHeight = horizontal ? std::max(glyphHeight, textHeight) : glyphHeight + gap + textHeight;
    // A negative margin centres the block. Otherwise the margin is the offset from the left edge
    // for side layouts, or from the top for top and bottom layouts. For example, a block 16 wide
    // on a 23-wide button is centred at x = 3, or 4 when sunken.
    int x = m_margin >= 0 && horizontal ? m_margin : (client.Width() - blockWidth) / 2;
    int y = m_margin >= 0 && !horizontal ? m_margin : (client.Height() - blockHeight) / 2;
    x += offset;
    y += offset;
    // These defaults suit blGlyphLeft: the glyph at x and the text after it plus the gap, both
    // centred vertically in the block.
    int glyphX = x, glyphY = y + (blockHeight - glyphHeight) / 2;
    int textX = x + glyphWidth + gap, textY = y + (blockHeight - textHeight) / 2;
    switch (m_layout) {
    case blGlyphRight:
        textX = x;
        glyphX = x + textWidth + gap;
        break;
    case blGlyphTop:
        glyphX = x + (blockWidth - glyphWidth) / 2;
        glyphY = y;
        textX = x + (blockWidth - textWidth) / 2;
        textY = y + glyphHeight + gap;
        break;
    case blGlyphBottom:
        textX = x + (blockWidth - textWidth) / 2;
        textY = y;
        glyphX = x + (blockWidth - glyphWidth) / 2;
        glyphY = y + textHeight + gap;
        break;
    default:
        break;
    }
    if (cell)
        canvas->Draw(glyphX, glyphY, cell);
    if (!m_text.empty()) {
        // The canvas font was copied from Font above, so greying it affects only this paint.
        if (!Enabled())
            canvas->Font()->SetColor(clGrayText);
        canvas->TextOut(textX, textY, m_text);
    }
    canvas->Brush()->SetStyle(bsSolid);
}

void TSpeedButton::TextChanged()
{
    Invalidate();
}

void TSpeedButton::EnabledChanged()
{
    TGraphicControl::EnabledChanged();
    Invalidate();
}

void TSpeedButton::SetFlat(bool flat)
{
    if (m_flat == flat)
        return;
    m_flat = flat;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    Invalidate();
}

void TSpeedButton::SetSpacing(int spacing)
{
    if (m_spacing == spacing)
        return;
    m_spacing = spacing;
    Invalidate();
}

void TSpeedButton::SetMargin(int margin)
{
    if (m_margin == margin)
        return;
    m_margin = margin;
    Invalidate();
}

} // namespace kvtr
