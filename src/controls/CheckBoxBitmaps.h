#pragma once
// The module's three check box pictures "CHECKED", "UNCHECKED" and "GRAYED".

#include <string_view>

namespace kvtr {

class TBitmap;

/// Fills bitmap with the check box picture of that resource name (19 by 14 pixels, olive
/// bottom-left pixel as the transparent colour). Returns false for an unknown name.
bool LoadCheckBoxBitmap(TBitmap& bitmap, std::string_view resourceName);

} // namespace kvtr
