#pragma once
// The host's validator: whether a code exists in the master data, and its record.

#include "host/HostContext.h"

#include <kvtr/Automation.h>

#include <memory>

namespace kvtr::host {

/// CheckValue and QueryData(var table, var code, var db, var key, var result) -> Boolean: True
/// and result := the first matching record (a zero-based array of the query's columns) when
/// the table's query code knows a record for the key; False and result := Empty otherwise,
/// also for a table and code the host has no query for. The properties ProductID and
/// BaseLimited are kept as set.
class THostValidator : public AutomationObject {
public:
    explicit THostValidator(std::shared_ptr<HostContext> context);

private:
    Variant Query(std::vector<Variant>& args);

    std::shared_ptr<HostContext> m_context;
    Variant m_productId = 0;
    Variant m_baseLimited = AnsiString();
};

} // namespace kvtr::host
