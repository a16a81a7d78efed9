/*
 * The brush half of the drawing attributes: it holds a colour and a fill style, and publishes both
 * as properties. Setting a colour on a clear brush also makes it solid. Assign copies both fields
 * only from another TBrush and leaves every other source to TPersistent.
 */
#include "platform/graphics/TBrush.h"

#include "platform/classes/PropertyTable.h"

namespace kvtr {

namespace {
constexpr const char* BrushStyleNames[] = {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
constexpr EnumType BrushStyleType{"TBrushStyle", BrushStyleNames};
} // namespace

const PropertyTable& TBrush::Published()
{
    // Built once on first call. It extends TPersistent's table with Color and Style, both read and
    // written through the accessors below.
    static const PropertyTable table = PropertyTable::Derive("TBrush", TPersistent::Published(), {
        Property::Int("Color", &TBrush::Color, &TBrush::SetColor, "TColor"),
        Property::Enum("Style", &TBrush::Style, &TBrush::SetStyle, BrushStyleType),
    });
    return table;
}

void TBrush::SetColor(TColor color)
{
    m_color = color;
    // A colour only shows with a fill, so giving a bsClear brush a colour switches it to bsSolid.
    // SetStyle can make it clear again afterwards.
    if (m_style == bsClear)
        m_style = bsSolid;
}

void TBrush::SetStyle(TBrushStyle style)
{
    m_style = style;
}

void TBrush::Assign(const TPersistent* source)
{
    // Copies the fields straight across, so the colour rule in SetColor is not applied here.
    if (auto* brush = dynamic_cast<const TBrush*>(source)) {
        m_color = brush->m_color;
        m_style = brush->m_style;
        return;
    }
    TPersistent::Assign(source);
}

} // namespace kvtr
