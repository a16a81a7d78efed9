#pragma once
// The master-data queries of the host's services on the demo database: the
// validator's QueryData/CheckValue, the lookup windows, the system information
// and the users' phrases.

#include "demodb/DemoDatabase.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvtr::demodb {

/// Texts are UTF-8. A query is named by a table and a query code ("BOMMI", "01")
/// and answered by the view QRY_<table>_<code> of the database: its columns C0,
/// C1 ... are the answer, in order; its columns KEY1, KEY2 ... are matched with
/// the key values of the call (an empty key value matches every row). Only
/// those views are ever read, so no text of a caller becomes SQL.
class MasterData {
public:
    using Row = std::vector<std::string>;

    explicit MasterData(const DemoDatabase& db);

    /// Whether the database has a query for the table and query code.
    bool HasQuery(const std::string& table, const std::string& code) const;

    /// The first row that matches the keys; none when no row matches or there is no such query.
    std::optional<Row> Find(const std::string& table, const std::string& code, const std::vector<std::string>& keys) const;

    /// The rows that match the keys and whose first or second column contains
    /// the filter text (every row for an empty filter), ordered by the first column.
    std::vector<Row> List(const std::string& table, const std::string& code, const std::vector<std::string>& keys,
                          const std::string& filter = {}, int limit = 1000) const;

    /// The rows a lookup window lists: as List, from the view LKP_<table>_<code> when the database
    /// has one (a lookup whose rows are laid out for the form that opened it), else from the query view.
    std::vector<Row> LookupList(const std::string& table, const std::string& code, const std::vector<std::string>& keys,
                                const std::string& filter = {}, int limit = 1000) const;

    /// The system information of a company as (name, value) pairs: the company's
    /// own entries and the shared ones it does not override.
    std::vector<std::pair<std::string, std::string>> SystemInformation(const std::string& company) const;

    /// The phrase a user keeps; empty when none.
    std::string Phrase(const std::string& user) const;

private:
    struct View {
        std::string name;
        int answerColumns = 0;
        int keyColumns = 0;
    };
    std::optional<View> Describe(const std::string& table, const std::string& code, const char* prefix = "QRY_") const;
    std::vector<Row> Select(const View& view, const std::vector<std::string>& keys, const std::string& filter, int limit) const;

    const DemoDatabase& m_db;
};

} // namespace kvtr::demodb
