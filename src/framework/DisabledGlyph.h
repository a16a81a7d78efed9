#pragma once
// The grey "disabled" picture that a glyph button with a single picture gets beside it.

namespace kvtr {

class TBitmap;

/// Turns a one-picture glyph of width W into a two-picture glyph of width 2W: the source at the
/// left, at the right its embossed outline in the button colours on the button face. The
/// transparent colour (the bottom-left pixel) fills what neither picture covers.
void MakeDisabledGlyph(TBitmap& glyph);

} // namespace kvtr
