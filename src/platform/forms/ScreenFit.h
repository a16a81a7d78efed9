#pragma once
// Positions and sizes set by name are kept to what the screen can hold.

#include <kvtr/Export.h>

#include <string_view>

namespace kvtr {

class TObject;

/// The value a published position or size of a control (Left, Top, Width, Height, ClientWidth,
/// ClientHeight) takes when it is set by name, as language files, scripts and stored settings
/// do: a size is kept within 0 and the extent of the desktop (all monitors) along its axis, a
/// position within minus and plus that extent. A window many times the screen's size cannot be
/// shown, and painting it exhausts the graphics system. Any other property keeps its value.
KVTR_API int ScreenFit(const TObject* object, std::string_view property, int value);

} // namespace kvtr
