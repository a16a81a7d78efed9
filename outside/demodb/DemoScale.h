#pragma once
// Large demo data: generated main items with multi-level bills of materials, for measuring and
// trying the cost report on the amounts of data a real plant has.

#include <string>

namespace kvtr::demodb {

/// The highest number of generated main items: the number part of their codes has five digits.
inline constexpr int ScaleMaxMainItems = 99999;

/// What one growth added.
struct ScaleSummary {
    int MainItems = 0;
    int SubAssemblies = 0;  ///< every made item below the main items
    int BoughtParts = 0;    ///< bought parts, materials and packing
    int BillLines = 0;
};

/// The code of generated main item n (1-based): "5901-00001".
std::string ScaleMainCode(int n);

/// Grows the demo database at databasePath (created and seeded when missing) to mainItems
/// generated main items, ScaleMainCode(1) up to ScaleMainCode(mainItems). A main item has a bill
/// that no other bill uses, so a report's range of codes selects exactly the generated ones.
/// Below them lie shared sub-assemblies (3901-), sub-sub-assemblies (3902-), machined parts
/// (3903-) and bought parts, materials and packing (1901-, 1902-, 1903-): bills 3 to 4 levels
/// deep, about 8 to 15 lines each, with loss rates, lines replaced in the past and lines planned
/// for the future. The seed uses none of these code prefixes. Every item's rows follow from its
/// code alone, so any database grown to the same count holds the same rows, whether it got there
/// at once or in steps. Items that are there already are kept; only the missing main items and
/// the items their bills need are added, in one transaction. Raises ESqlError when the database
/// fails and kvtr::Exception when mainItems is outside 0..ScaleMaxMainItems.
ScaleSummary GrowDemoData(const std::string& databasePath, int mainItems);

} // namespace kvtr::demodb
