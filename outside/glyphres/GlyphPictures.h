#pragma once
// The pictures of the glyph library, drawn in code.

#include <QImage>

namespace kvtr::glyphres {

/// Side of one square cell in pixels.
inline constexpr int CellSize = 16;
/// The highest glyph number that has a picture.
inline constexpr int HighestGlyph = 81;

/// The picture of glyph number n as a strip of square cells (RGB32, transparent colour olive in
/// every cell's background, so the bottom-left pixel is the key); a null image when n has none.
QImage GlyphPicture(int n);

} // namespace kvtr::glyphres
