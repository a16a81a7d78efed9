#pragma once
// Font character sets and the code page each one stands for.

#include <kvtr/Export.h>

#include <cstdint>

namespace kvtr {

using TFontCharset = std::uint8_t;

inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset OEM_CHARSET = 255;

/// The code page a font's text is in: 134 -> 936, 136 -> 950, 0 -> 1252, 255 -> 437,
/// DEFAULT_CHARSET (and any set without a code page here) -> the machine's ANSI code page.
KVTR_API int CharsetToCodePage(TFontCharset charset);
/// The reverse, for the code pages the system uses (936 -> 134, 950 -> 136, 1252 -> 0).
KVTR_API TFontCharset CodePageToCharset(int codePage);

} // namespace kvtr
