#include "framework/DisabledGlyph.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/TBitmap.h"

#include <QPainter>

#include <vector>

namespace kvtr {

namespace {

int Brightness(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return (rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF);
}

// Ink: dark pixels and the pixels at the edge of the picture (next to the transparent colour).
std::vector<bool> InkMask(const TBitmap& glyph, TColor transparent)
{
    const int w = glyph.Width();
    const int h = glyph.Height();
    std::vector<bool> ink(static_cast<std::size_t>(w * h), false);
    auto at = [&](int x, int y, int fx, int fy) {
        // At the border the pixel itself stands in for the missing neighbour.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return glyph.Pixel(fx, fy);
        return glyph.Pixel(x, y);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TColor c = glyph.Pixel(x, y);
            if (c == transparent)
                continue;
            const bool edge = at(x, y - 1, x, y) == transparent || at(x, y + 1, x, y) == transparent
                || at(x - 1, y, x, y) == transparent || at(x + 1, y, x, y) == transparent;
            ink[static_cast<std::size_t>(y * w + x)] = Brightness(c) < 384 || edge;
        }
    }
    return ink;
}

} // namespace

void MakeDisabledGlyph(TBitmap& glyph)
{
    if (glyph.Empty())
        return;
    glyph.SetPixelFormat(pf24bit);
    const int w = glyph.Width();
    const int h = glyph.Height();
    const TColor transparent = ColorToRGB(glyph.TransparentColor());
    const std::vector<bool> ink = InkMask(glyph, transparent);

    TBitmap work(w, h);
    const TColor face = ColorToRGB(clBtnFace);
    const TColor highlight = ColorToRGB(clBtnHighlight);
    const TColor shadow = ColorToRGB(clBtnShadow);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            work.SetPixel(x, y, face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y * w + x)] && x + 1 < w && y + 1 < h)
                work.SetPixel(x + 1, y + 1, highlight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y * w + x)])
                work.SetPixel(x, y, shadow);

    // The widened picture is put together first and handed over whole: a button reads its
    // cells again when its glyph tells it has changed, which writing pixels does not do.
    QImage widened(2 * w, h, QImage::Format_RGB32);
    QPainter painter(&widened);
    painter.drawImage(0, 0, glyph.Image());
    painter.drawImage(w, 0, work.Image());
    painter.end();
    glyph.SetImage(widened);
}

} // namespace kvtr
