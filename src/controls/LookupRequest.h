#pragma once
// The lookup request: the message a lookup button sends to its form to ask for the lookup
// window of a control, exactly as if F2 had been pressed in that control.

#include <platform/forms/Messages.h>

namespace kvtr {

/// Sent to the owning form with WParam 0 and LParam the control (a TWinControl*).
inline constexpr UINT WM_LOOKUPREQUEST = WM_USER + 10;
static_assert(WM_LOOKUPREQUEST == 1034);

} // namespace kvtr
