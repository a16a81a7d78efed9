/*
 * Clamps positions and sizes that are set by property name to the desktop's extent. AxisOf matches
 * the name case-insensitively against six properties and reports its axis and whether it is a
 * size. ScreenFit clamps only when the object is a TControl and leaves other values as they are.
 */
#include "platform/forms/ScreenFit.h"

#include "platform/forms/TControl.h"
#include "platform/forms/TScreen.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kvtr {

namespace {

enum class Axis { None, Horizontal, Vertical };

Axis AxisOf(std::string_view property, bool& isSize)
{
    struct Entry {
        const char* name;
        Axis axis;
        bool size;
    };
    static const Entry entries[] = {
        {"Left", Axis::Horizontal, false}, {"Top", Axis::Vertical, false},
        {"Width", Axis::Horizontal, true}, {"Height", Axis::Vertical, true},
        {"ClientWidth", Axis::Horizontal, true}, {"ClientHeight", Axis::Vertical, true},
    };
    for (const Entry& e : entries) {
        // The length check comes first, so std::equal never reads past the end of either name.
        if (property.size() == std::char_traits<char>::length(e.name)
            && std::equal(property.begin(), property.end(), e.name,
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); })) {
            isSize = e.size;
            return e.axis;
        }
    }
    return Axis::None;
}

} // namespace

int ScreenFit(const TObject* object, std::string_view property, int value)
{
    bool isSize = false;
    const Axis axis = AxisOf(property, isSize);
    if (axis == Axis::None || !dynamic_cast<const TControl*>(object))
        return value;
    // At least 1, so the clamp range stays valid when the desktop reports no size. Desktop width
    // 1920: Width 5000 gives 1920, Left -3000 gives -1920, Width -5 gives 0.
    const int extent = std::max(1, axis == Axis::Horizontal ? Screen->DesktopWidth() : Screen->DesktopHeight());
    return std::clamp(value, isSize ? 0 : -extent, extent);
}

} // namespace kvtr
