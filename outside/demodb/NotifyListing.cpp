/*
 * Reads the people a job notifies from row 12 of its JSON environment array. That row holds an XML
 * text, which is parsed with pugixml, and each element child of Root becomes one NotifyEntry.
 * NotifyListingText joins those entries into one line. JSON errors are caught and unreadable XML
 * is dropped, so each failure ends as an empty result and never as an exception.
 */
#include "demodb/NotifyListing.h"

#include "demodb/VariantJson.h"
#include "platform/runtime/CodePage.h"

#include <pugixml.hpp>

namespace kvtr::demodb {

namespace {

// Lists longer than 1 << 20 = 1048576 bytes are not parsed.
constexpr std::size_t MaxList = 1 << 20;
constexpr int NotifyRow = 12;

std::string Channels(const std::string& msg)
{
    static const char* const names[] = {"message", "SMS", "e-mail"};
    std::string out;
    for (std::size_t i = 0; i < 3; ++i) {
        // Position i of Msg stands for channel i, and only 'Y' turns it on; a shorter Msg leaves
        // the rest off, so "YNY" gives "message, e-mail" and "N" gives "no channel".
        if (i < msg.size() && msg[i] == 'Y')
            out += (out.empty() ? "" : ", ") + std::string(names[i]);
    }
    return out.empty() ? "no channel" : out;
}

/// Row 12 of the environment as UTF-8; "" when the environment has no such text row.
std::string NotifyListOf(const std::string& environmentJson)
{
    try {
        const Variant env = VariantFromJson(environmentJson);
        // The row is read only from a one-dimensional array whose bounds take in index 12, so
        // env[NotifyRow] below stays in range.
        if (!env.IsArray() || env.DimCount() != 1 || env.HighBound() < NotifyRow || env.LowBound() > NotifyRow)
            return {};
        const Variant& row = env[NotifyRow];
        return row.IsString() ? WideToUtf8(row.ToWide()) : std::string();
    } catch (const std::exception&) {
        return {}; // an environment that is no JSON has no list to read
    }
}

} // namespace

std::vector<NotifyEntry> NotifyEntriesOf(const std::string& environmentJson)
{
    const std::string list = NotifyListOf(environmentJson);
    if (list.empty() || list.size() > MaxList)
        return {};
    // The stored text is UTF-8 whatever its declaration says.
    pugi::xml_document doc;
    if (!doc.load_buffer(list.data(), list.size(), pugi::parse_default, pugi::encoding_utf8))
        return {};
    std::vector<NotifyEntry> entries;
    for (const pugi::xml_node r : doc.child("Root").children()) {
        // Text, comment and other non-element children of Root are skipped.
        if (r.type() != pugi::node_element)
            continue;
        // An attribute the element lacks yields "" from pugixml's value().
        entries.push_back({r.attribute("ID").value(), r.attribute("Name").value(), r.attribute("Mob").value(),
                           r.attribute("Mail").value(), r.attribute("Type").value(), r.attribute("Msg").value()});
    }
    return entries;
}

std::string NotifyListingText(const std::string& environmentJson)
{
    std::string out;
    for (const NotifyEntry& entry : NotifyEntriesOf(environmentJson)) {
        // Entries are separated by "; ", and a nameless entry shows only its Id and channels, e.g.
        // "X1 (no channel)".
        out += (out.empty() ? "" : "; ") + entry.Id;
        if (!entry.Name.empty())
            out += " " + entry.Name;
        out += " (" + Channels(entry.Msg) + ")";
    }
    return out;
}

} // namespace kvtr::demodb
