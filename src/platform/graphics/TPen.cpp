/*
 * A pen holds a colour, a width of at least 1 and a line style, and publishes all three. Assign
 * copies them only from another TPen and leaves other sources to TPersistent.
 */
#include "platform/graphics/TPen.h"

#include "platform/classes/PropertyTable.h"

namespace kvtr {

namespace {
constexpr const char* PenStyleNames[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
constexpr EnumType PenStyleType{"TPenStyle", PenStyleNames};
} // namespace

const PropertyTable& TPen::Published()
{
    // Built once on first call. It extends TPersistent's table with Color, Style and Width.
    static const PropertyTable table = PropertyTable::Derive("TPen", TPersistent::Published(), {
        Property::Int("Color", &TPen::Color, &TPen::SetColor, "TColor"),
        Property::Enum("Style", &TPen::Style, &TPen::SetStyle, PenStyleType),
        Property::Int("Width", &TPen::Width, &TPen::SetWidth),
    });
    return table;
}

void TPen::SetColor(TColor color)
{
    m_color = color;
}

void TPen::SetWidth(int width)
{
    // A width of 0 or less becomes 1, so TCanvas never sets a zero-width Qt pen from it.
    m_width = width < 1 ? 1 : width;
}

void TPen::SetStyle(TPenStyle style)
{
    m_style = style;
}

void TPen::Assign(const TPersistent* source)
{
    // The width is copied as stored; the source's own SetWidth already kept it at 1 or more.
    if (auto* pen = dynamic_cast<const TPen*>(source)) {
        m_color = pen->m_color;
        m_width = pen->m_width;
        m_style = pen->m_style;
        return;
    }
    TPersistent::Assign(source);
}

} // namespace kvtr
