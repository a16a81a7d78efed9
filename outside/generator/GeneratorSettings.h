#pragma once
// What the report generator reads of the server settings (QuorvelS.ini in the installation folder).

#include "generator/CostReport.h"

#include <string>

namespace kvtr::generator {

struct GeneratorSettings {
    /// "[Work Queue] PartialReports": Y (or YES, 1, TRUE) reports the main items that can be
    /// costed and lists the others with their reasons; anything else stops the report at the
    /// first main item that cannot be costed.
    FailedItems OnFailedItem = FailedItems::StopReport;

    /// Reads the settings of the installation folder; defaults for a missing file or key.
    static GeneratorSettings Read(const std::string& installation);
};

} // namespace kvtr::generator
