/*
 * Implements the validator, whose two method names both run one lookup of a key in the master data
 * for a table and query code. The result is written back into the fifth argument, and the Boolean
 * reports whether a record was found. ProductID and BaseLimited are plain stored Variants,
 * returned exactly as they were set.
 */
#include "host/THostValidator.h"

#include "host/HostText.h"

#include <kvtr/Exception.h>

namespace kvtr::host {

THostValidator::THostValidator(std::shared_ptr<HostContext> context)
    : m_context(std::move(context))
{
    AddMethod("CheckValue", [this](std::vector<Variant>& args) { return Query(args); });
    AddMethod("QueryData", [this](std::vector<Variant>& args) { return Query(args); });
    // The getter and setter only store and return the value, and nothing here reads it.
    AddProperty("ProductID", [this] { return m_productId; }, [this](const Variant& v) { m_productId = v; });
    AddProperty("BaseLimited", [this] { return m_baseLimited; }, [this](const Variant& v) { m_baseLimited = v; });
}

Variant THostValidator::Query(std::vector<Variant>& args)
{
    // At least five arguments are required, because args[4] is written as the out parameter.
    if (args.size() < 5)
        throw EOleError("CheckValue and QueryData take table, code, database, key and result");
    const int codePage = m_context->DataCodePage;
    const std::string table = Utf8Of(args[0], codePage);
    const std::string code = Utf8Of(args[1], codePage);
    // args[2], the database, is not read. An unknown table or code comes back as no row instead of
    // raising.
    const auto row = m_context->Master.Find(table, code, KeysOf(args[3], codePage));
    if (!row) {
        // The result is cleared on a miss, so a caller never sees a stale record.
        args[4] = Variant();
        return false;
    }
    args[4] = RowOf(*row, codePage);
    return true;
}

} // namespace kvtr::host
