#pragma once
// The host's counter service: system information and named counters.

#include "host/HostContext.h"

#include <kvtr/Automation.h>

#include <memory>

namespace kvtr::host {

/// - GetSysInfo(var company): a two-dimensional array [0..1, 0..n], row 0 the names, row 1 the
///   values of the company's system information.
/// - GetCounter(name, var key, [company, db]): the counter "SIMPLESQL" answers, as an array of
///   rows, the few queries the module sends; they are recognised by their text and answered by
///   statements of this program with the query's values bound as parameters. The text received
///   is never run: any other text is refused with an error.
class THostCounter : public AutomationObject {
public:
    explicit THostCounter(std::shared_ptr<HostContext> context);

    /// The integration setting a "SIMPLESQL" text asks for ("StartupPortal", "Portal WS"); empty
    /// when the text is not one the host answers.
    static std::string AllowedSettingOf(const std::string& sqlText);

private:
    Variant SysInfo(std::vector<Variant>& args);
    Variant Counter(std::vector<Variant>& args);

    std::shared_ptr<HostContext> m_context;
};

} // namespace kvtr::host
