// ReportCounterS.so: the factory of the report application server.

#include "appserver/ServerSettings.h"
#include "appserver/TdmReportCounter.h"

#include <kvtr/Automation.h>

#include <strings.h>

/// Creates the server object for "ReportCounterS.dmReportCounter" (nullptr for
/// any other ProgID). Raises EOleError when its database cannot be opened.
extern "C" KVTR_API kvtr::IAutomation* KvtrCreateObject(const char* progId)
{
    if (!progId || strcasecmp(progId, "ReportCounterS.dmReportCounter") != 0)
        return nullptr;
    return new kvtr::appserver::TdmReportCounter(kvtr::appserver::ServerSettings::Read());
}
