#pragma once
// What the report generator reads of the server settings (QuorvelS.ini in the installation folder).

#include "generator/CostReport.h"

#include <cstdint>
#include <string>

namespace kvtr::generator {

struct GeneratorSettings {
    /// "[Work Queue] PartialReports": Y (or YES, 1, TRUE) reports the main items that can be
    /// costed and lists the others with their reasons; anything else stops the report at the
    /// first main item that cannot be costed.
    FailedItems OnFailedItem = FailedItems::StopReport;

    /// "[Work Queue] MaxReportRows": the most rows a main item's bill is listed with path by
    /// path; a main item whose exploded bill has more is listed per level (each component once
    /// per level, quantities and amounts summed) with a note saying so. A value that is not a
    /// whole number greater than 0 leaves the default.
    std::uint64_t MaxReportRows = DefaultMaxReportRows;

    /// Reads the settings of the installation folder; defaults for a missing file or key.
    static GeneratorSettings Read(const std::string& installation);
};

} // namespace kvtr::generator
