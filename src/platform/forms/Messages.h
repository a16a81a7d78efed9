#pragma once
// Window messages: numbers, the message record, and sending and posting by window handle.

#include "platform/runtime/Types.h"

#include <kvtr/Export.h>

#include <cstdint>

namespace kvtr {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
/// A person's click on a button, as the button takes it (a radio button is checked by it).
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_USER = 0x0400;
/// Messages of the component layer itself.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_RELEASE = CM_BASE + 33;

/// Packs two 16-bit values as a mouse message's coordinates do.
inline constexpr LPARAM MakeLParam(int low, int high) { return LPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }
inline constexpr int LoWord(LPARAM value) { return std::int16_t(value & 0xFFFF); }
inline constexpr int HiWord(LPARAM value) { return std::int16_t((value >> 16) & 0xFFFF); }

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

/// Delivers a message synchronously to the control with that handle; 0 when there is none.
KVTR_API LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
/// Queues a message; it is delivered when Application->ProcessMessages runs or the Qt event loop
/// turns, provided the control still exists then. False when the handle names no live control.
KVTR_API bool PostMessage(HWND handle, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
/// Delivers the queued messages (also those queued meanwhile); returns how many were delivered.
KVTR_API int DispatchPostedMessages();
/// Number of messages waiting.
KVTR_API int PendingMessageCount();
/// Repaints at once the control or program window with that handle; false when there is none.
KVTR_API bool UpdateWindow(HWND handle);

} // namespace kvtr
