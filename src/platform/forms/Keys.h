#pragma once
// Virtual key codes of the original platform and their mapping to Qt keys.

#include "platform/classes/Events.h"
#include "platform/runtime/Types.h"

#include <kvtr/Export.h>

namespace kvtr {

inline constexpr Word VK_BACK = 8;
inline constexpr Word VK_TAB = 9;
inline constexpr Word VK_RETURN = 13;
inline constexpr Word VK_SHIFT = 16;
inline constexpr Word VK_CONTROL = 17;
inline constexpr Word VK_MENU = 18;
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_SPACE = 32;
inline constexpr Word VK_PRIOR = 33;
inline constexpr Word VK_NEXT = 34;
inline constexpr Word VK_END = 35;
inline constexpr Word VK_HOME = 36;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_INSERT = 45;
inline constexpr Word VK_DELETE = 46;
inline constexpr Word VK_F1 = 112;
inline constexpr Word VK_F2 = 113;
inline constexpr Word VK_F3 = 114;
inline constexpr Word VK_F4 = 115;
inline constexpr Word VK_F5 = 116;
inline constexpr Word VK_F6 = 117;
inline constexpr Word VK_F7 = 118;
inline constexpr Word VK_F8 = 119;
inline constexpr Word VK_F9 = 120;
inline constexpr Word VK_F10 = 121;
inline constexpr Word VK_F11 = 122;
inline constexpr Word VK_F12 = 123;
// Letters and digits are their upper-case ASCII codes ('A' = 65, '0' = 48).

/// Qt key (Qt::Key as int) -> virtual key; 0 when there is none.
KVTR_API Word VirtualKeyFromQt(int qtKey);
/// Virtual key -> Qt key; 0 when there is none.
KVTR_API int QtKeyFromVirtualKey(Word key);
/// Qt keyboard modifiers (as int) -> shift state.
KVTR_API TShiftState ShiftStateFromQt(int modifiers);
KVTR_API int QtModifiersFromShiftState(TShiftState shift);
/// The character a key types (for the key-press step), 0 when it types none:
/// letters (upper case with Shift), digits, space, Return 13, Escape 27, Backspace 8, Tab 9.
KVTR_API char CharFromVirtualKey(Word key, TShiftState shift);

} // namespace kvtr
