/*
 * Reads master data through SQLite views whose names are built from a prefix, the upper-cased
 * table and a two-digit query code. Describe checks both parts, confirms the view exists and
 * counts its KEY columns and its answer columns. Select builds the query from those counts, using
 * the keys as equality filters and adding an optional substring filter. Find, List and LookupList
 * go through these two steps, and LookupList tries an LKP_ view first. Two further queries read
 * per-company system settings and a user's phrase.
 */
#include "demodb/MasterData.h"

#include <algorithm>
#include <cctype>

namespace kvtr::demodb {
namespace {

// Called after Upper, so only 2 to 12 letters pass. Digits, underscores and spaces fail isupper.
bool IsTableName(const std::string& text)
{
    if (text.size() < 2 || text.size() > 12)
        return false;
    for (const char c : text)
        if (!std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool IsQueryCode(const std::string& code)
{
    // Exactly two ASCII digits, such as "07".
    return code.size() == 2 && std::isdigit(static_cast<unsigned char>(code[0])) && std::isdigit(static_cast<unsigned char>(code[1]));
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

MasterData::MasterData(const DemoDatabase& db)
    : m_db(db)
{
}

std::optional<MasterData::View> MasterData::Describe(const std::string& table, const std::string& code, const char* prefix) const
{
    const std::string upperTable = Upper(table);
    if (!IsTableName(upperTable) || !IsQueryCode(code))
        return std::nullopt;
    // For example, table "inv", code "01" and prefix "LKP_" give LKP_INV_01.
    View view{prefix + upperTable + "_" + code};
    SqlStatement exists = m_db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?1");
    if (!exists.Bind(1, view.name).Step())
        return std::nullopt;
    // The name is made of checked letters and digits only and names an existing view.
    SqlStatement columns = m_db.Prepare("SELECT * FROM " + view.name + " LIMIT 0");
    // LIMIT 0 prepares the view only to learn its column names, without reading rows. Columns
    // whose names start with KEY count as keys, and every other column counts as an answer column.
    for (int i = 0; i < columns.ColumnCount(); ++i) {
        const std::string name = columns.ColumnName(i);
        if (name.rfind("KEY", 0) == 0)
            ++view.keyColumns;
        else
            ++view.answerColumns;
    }
    return view;
}

bool MasterData::HasQuery(const std::string& table, const std::string& code) const
{
    return Describe(table, code).has_value();
}

std::vector<MasterData::Row> MasterData::Select(const View& view, const std::vector<std::string>& keys, const std::string& filter, int limit) const
{
    // The answer columns are read by the names C0, C1 and so on, up to answerColumns.
    std::string sql = "SELECT C0";
    for (int i = 1; i < view.answerColumns; ++i)
        sql += ", C" + std::to_string(i);
    sql += " FROM " + view.name + " WHERE 1";
    // Keys beyond the view's key columns are ignored, and an empty key matches any value. With
    // keys {"A", ""} on a view with three key columns, ?1 and ?2 are bound, KEY1 must be "A", KEY2
    // and KEY3 are free, and the filter goes to ?3.
    const int used = std::min(static_cast<int>(keys.size()), view.keyColumns);
    for (int i = 1; i <= used; ++i)
        sql += " AND (?" + std::to_string(i) + " = '' OR KEY" + std::to_string(i) + " = ?" + std::to_string(i) + ")";
    const int filterParameter = used + 1;
    if (!filter.empty()) {
        const std::string p = "?" + std::to_string(filterParameter);
        // instr is a case-sensitive substring test. It checks C0, and also C1 when the view has a
        // second answer column.
        sql += " AND (instr(C0, " + p + ") > 0" + (view.answerColumns > 1 ? " OR instr(C1, " + p + ") > 0)" : ")");
    }
    // The limit is written into the SQL text as a number, and rows come ordered by C0.
    sql += " ORDER BY C0 LIMIT " + std::to_string(limit);

    SqlStatement query = m_db.Prepare(sql);
    for (int i = 1; i <= used; ++i)
        query.Bind(i, keys[static_cast<std::size_t>(i - 1)]);
    if (!filter.empty())
        query.Bind(filterParameter, filter);
    std::vector<Row> rows;
    while (query.Step()) {
        Row row;
        for (int i = 0; i < view.answerColumns; ++i)
            row.push_back(query.Text(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<MasterData::Row> MasterData::Find(const std::string& table, const std::string& code, const std::vector<std::string>& keys) const
{
    const auto view = Describe(table, code);
    if (!view)
        return std::nullopt;
    // Find answers the first match in C0 order.
    auto rows = Select(*view, keys, {}, 1);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<MasterData::Row> MasterData::List(const std::string& table, const std::string& code, const std::vector<std::string>& keys,
                                              const std::string& filter, int limit) const
{
    const auto view = Describe(table, code);
    if (!view)
        return {};
    return Select(*view, keys, filter, limit);
}

std::vector<MasterData::Row> MasterData::LookupList(const std::string& table, const std::string& code, const std::vector<std::string>& keys,
                                                    const std::string& filter, int limit) const
{
    // Falls back to the view with the default prefix when no LKP_ view exists.
    auto view = Describe(table, code, "LKP_");
    if (!view)
        view = Describe(table, code);
    if (!view)
        return {};
    return Select(*view, keys, filter, limit);
}

std::vector<std::pair<std::string, std::string>> MasterData::SystemInformation(const std::string& company) const
{
    // A '*' row is added only when the company has no row with the same SI002 key. The result is
    // sorted by SI002.
    SqlStatement query = m_db.Prepare(
        "SELECT SI002, SI003 FROM CMSSI WHERE SI001 = ?1 "
        "UNION ALL SELECT SI002, SI003 FROM CMSSI s WHERE SI001 = '*' "
        "AND NOT EXISTS (SELECT 1 FROM CMSSI o WHERE o.SI001 = ?1 AND o.SI002 = s.SI002) ORDER BY 1");
    query.Bind(1, company);
    std::vector<std::pair<std::string, std::string>> entries;
    while (query.Step())
        entries.emplace_back(query.Text(0), query.Text(1));
    return entries;
}

std::string MasterData::Phrase(const std::string& user) const
{
    SqlStatement query = m_db.Prepare("SELECT PH002 FROM VXRPH WHERE PH001 = ?1");
    // Answers an empty text when the user has no phrase.
    return query.Bind(1, user).Step() ? query.Text(0) : std::string();
}

} // namespace kvtr::demodb
