#pragma once
// The host's lookup service: lookup windows, the date picker and the user's phrase.

#include "host/HostContext.h"

#include <kvtr/Automation.h>

#include <memory>

namespace kvtr::host {

/// - F2GetData(args): args is the lookup's parameter array ([0] table, [1] query code, [2] key,
///   [3] multiple selection, [4] the text typed so far, used as the first filter ...). Opens the
///   lookup window modally and answers the chosen records as an array of rows (each a zero-based
///   array of columns); Empty when the user cancels or chooses nothing.
/// - ShowInputDay(args): args is [Republic era (Boolean), start date YYYYMMDD, database]; opens
///   the date picker and answers the chosen date YYYYMMDD, "" when the user cancels.
/// - GetPhrase(var user, var db, window): the user's phrase, "" when none.
///
/// The windows are modal forms of the component layer, so a scripted run answers them like
/// any other dialog.
class THostLookup : public AutomationObject {
public:
    explicit THostLookup(std::shared_ptr<HostContext> context);

private:
    Variant F2GetData(std::vector<Variant>& args);
    Variant ShowInputDay(std::vector<Variant>& args);
    Variant GetPhrase(std::vector<Variant>& args);

    std::shared_ptr<HostContext> m_context;
};

} // namespace kvtr::host
