#pragma once
// Live controls by window handle and by Qt widget.

#include "Types.h"

#include <kvtr/Export.h>

class QWidget;

namespace kvtr {

class TControl;

namespace ControlRegistry {

/// A fresh handle number for control (never reused while the program runs).
KVTR_API HWND AllocateHandle(TControl* control);
KVTR_API void ReleaseHandle(HWND handle);
/// The live control of a handle, null when it is gone.
KVTR_API TControl* FindControl(HWND handle);

KVTR_API void RegisterWidget(const QWidget* widget, TControl* control);
KVTR_API void UnregisterWidget(const QWidget* widget);
/// The control that owns widget or, walking up its Qt parents, the nearest one that does.
KVTR_API TControl* ControlFromWidget(const QWidget* widget);

} // namespace ControlRegistry
} // namespace kvtr
