/*
 * Defines colour and cursor values as plain integers plus the style enums, and declares the
 * conversions to Qt. A TColor is either packed RGB or a system-colour index that ColorToRGB
 * resolves through a fixed table. ToQColor resolves first and then unpacks, and FromQColor packs a
 * QColor back into RGB, so system colours do not survive a round trip. Cursor ids are small
 * integers that ToQtCursorShape maps to Qt shapes.
 */
#pragma once
// Colours, cursors and pen/brush styles of the original toolkit, and their Qt equivalents.

#include <kvtr/Export.h>

#include <cstdint>

class QColor;

namespace kvtr {

/// 0x00BBGGRR, or a system colour 0x800000nn (index of the system colour).
using TColor = std::int32_t;

// Red in the low byte: RGB(0x12, 0x34, 0x56) gives 0x563412, so clRed is 0x0000FF.
inline constexpr TColor RGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// ColorToRGB turns clNone and clDefault into clWhite.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colours set the top bit and carry their index in the low byte; ColorToRGB gives clBlack
// for an index beyond its table.
inline constexpr TColor clSystemColor = TColor(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

/// A system colour resolved to its RGB value (the classic Windows scheme); others unchanged.
KVTR_API TColor ColorToRGB(TColor color);
KVTR_API QColor ToQColor(TColor color);
KVTR_API TColor FromQColor(const QColor& color);

using TCursor = int;
// ToQtCursorShape maps crDefault, crArrow and any unlisted value to the arrow.
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crHourGlass = -11;
/// The Qt cursor shape of a cursor (Qt::CursorShape as int).
KVTR_API int ToQtCursorShape(TCursor cursor);

// Enumerators count from 0 in declared order, so inserting or reordering changes every later
// value.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

} // namespace kvtr
