/*
 * Implements the counter service, which answers system information and a single named counter,
 * "SIMPLESQL". A query text sent by the module is never executed. It is normalised and compared
 * with a fixed list, and a match selects a setting name that is bound into this program's own
 * statement. Results go back as Variant arrays converted to the data code page. Any unknown
 * counter or text raises an EOleError.
 */
#include "host/THostCounter.h"

#include "host/HostText.h"

#include "demodb/SqlStatement.h"

#include <kvtr/Exception.h>

#include <algorithm>
#include <cctype>

namespace kvtr::host {
namespace {

// The text with runs of blanks made one blank, without blanks at either end, in upper case
// outside quotes (the module's queries differ at most in spacing and letter case).
std::string Normalised(const std::string& text)
{
    std::string out;
    bool quoted = false;
    bool blank = false;
    for (char c : text) {
        // The quote character itself is toggled before it is tested, so both the opening and
        // closing quotes are copied, and blanks inside quotes are kept one by one.
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            // A pending blank is recorded only after some output exists, so leading blanks vanish.
            // A trailing blank is never written because no character follows it.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        // For example, "  select  ma003 from x " becomes "SELECT MA003 FROM X". Blanks are only
        // collapsed, never added or removed between tokens, so "A='x'" and "A = 'x'" stay
        // different.
        out += quoted ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

THostCounter::THostCounter(std::shared_ptr<HostContext> context)
    : m_context(std::move(context))
{
    AddMethod("GetSysInfo", [this](std::vector<Variant>& args) { return SysInfo(args); });
    AddMethod("GetCounter", [this](std::vector<Variant>& args) { return Counter(args); });
}

std::string THostCounter::AllowedSettingOf(const std::string& sqlText)
{
    static const std::pair<const char*, const char*> allowed[] = {
        {"SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal'", "StartupPortal"},
        {"SELECT MA003 FROM VXRINTMA WHERE MA001='Portal WS'", "Portal WS"},
    };
    const std::string text = Normalised(sqlText);
    // Both sides are normalised, so the list entries may be written in any spacing and case that
    // normalises alike.
    for (const auto& [query, setting] : allowed)
        if (text == Normalised(query))
            return setting;
    return {};
}

Variant THostCounter::SysInfo(std::vector<Variant>& args)
{
    const std::string company = args.empty() ? std::string() : Utf8Of(args[0], m_context->DataCodePage);
    const auto entries = m_context->Master.SystemInformation(company);
    // The bounds are 0..1 by 0..n-1: index 0 of the first dimension holds names and index 1 holds
    // values. Three entries give [0..1, 0..2].
    VariantArray info(0, 1, 0, static_cast<int>(entries.size()) - 1);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        info.At(0, i) = DataText(entries[i].first, m_context->DataCodePage);
        info.At(1, i) = DataText(entries[i].second, m_context->DataCodePage);
    }
    return Variant(std::move(info));
}

Variant THostCounter::Counter(std::vector<Variant>& args)
{
    const std::string name = args.empty() ? std::string() : Utf8Of(args[0], m_context->DataCodePage);
    std::string upper = name;
    // The counter name is matched without regard to case.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper != "SIMPLESQL")
        throw EOleError("The counter " + name + " is not kept by this host");
    const std::vector<std::string> key = args.size() > 1 ? KeysOf(args[1], m_context->DataCodePage) : std::vector<std::string>();
    // Only the first key element is checked, and an empty key is refused like an unknown text.
    const std::string setting = key.empty() ? std::string() : AllowedSettingOf(key[0]);
    if (setting.empty())
        throw EOleError("The query is not one this host answers");
    // The statement is fixed here, and only the setting chosen from the allowed list is bound into
    // it.
    demodb::SqlStatement query = m_context->Database.Prepare("SELECT MA003 FROM VXRINTMA WHERE MA001 = ?1");
    query.Bind(1, setting);
    std::vector<Variant> rows;
    while (query.Step())
        rows.push_back(RowOf({query.Text(0)}, m_context->DataCodePage));
    return VarArrayOf(rows);
}

} // namespace kvtr::host
