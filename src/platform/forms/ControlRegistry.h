#pragma once
// Live controls by window handle and by Qt widget.

#include "platform/runtime/Types.h"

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

/// A handle for a window of the program that is no control (a host's own Qt window), so that it
/// can be named where a window handle is expected. The handle is released with the window.
KVTR_API HWND AllocateWindowHandle(QWidget* window);
/// The live window of such a handle, null when it is gone or the handle names a control.
KVTR_API QWidget* FindWindow(HWND handle);

KVTR_API void RegisterWidget(const QWidget* widget, TControl* control);
KVTR_API void UnregisterWidget(const QWidget* widget);
/// The control that owns widget or, walking up its Qt parents, the nearest one that does.
KVTR_API TControl* ControlFromWidget(const QWidget* widget);

} // namespace ControlRegistry
} // namespace kvtr
