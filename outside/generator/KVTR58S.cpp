// The report generator library of the cost report: its one export.

#include "generator/CostReportGenerator.h"

#include <kvtr/Export.h>

/// A new generator object; the caller owns it and deletes it.
extern "C" KVTR_API kvtr::IAutomation* GetSvrController()
{
    return new kvtr::generator::CostReportGenerator();
}
