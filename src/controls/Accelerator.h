#pragma once
// Captions with an accelerator: "&" before a character marks it (underlined, typed with Alt);
// "&&" is a plain "&".

#include <platform/runtime/Types.h>

#include <kvtr/Variant.h>

namespace kvtr {

class TCanvas;

/// The accelerator character of caption in lower case, 0 when it has none.
char AcceleratorOf(const AnsiString& caption);
/// True when ch (either case) is the accelerator of caption.
bool IsAccelerator(char ch, const AnsiString& caption);
/// Caption as shown: markers removed; underlineAt receives the byte position of the
/// accelerator in the result (-1 when none).
AnsiString StripAccelerator(const AnsiString& caption, int* underlineAt = nullptr);
/// Draws caption on one line, vertically centred in rect and clipped to it, in the canvas
/// font's colour, with the accelerator underlined.
void DrawAcceleratedText(TCanvas& canvas, const TRect& rect, const AnsiString& caption);

} // namespace kvtr
