/*
 * Wraps one sqlite3_stmt owned by exactly one object: the constructor prepares it and the
 * destructor finalizes it, while a move hands it over and leaves the source empty. Bind calls fill
 * parameters and return *this so they chain; Step or Run execute the statement, the column readers
 * read the current row, and Reset rewinds it for another run. Each failing SQLite call goes
 * through Fail, which throws ESqlError with the connection's own error message.
 */
#include "demodb/SqlStatement.h"

#include <sqlite3.h>

#include <utility>

namespace kvtr::demodb {

SqlStatement::SqlStatement(sqlite3* db, const std::string& sql)
    : m_db(db)
{
    // Passing the byte length spares SQLite a search for the terminator; the tail pointer is
    // dropped, so only the first statement in sql is prepared.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        Fail("prepare");
}

SqlStatement::~SqlStatement()
{
    // sqlite3_finalize accepts a null pointer, which is what a moved-from object holds.
    sqlite3_finalize(m_stmt);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other) {
        // The statement this object owned is finalized before the other's is taken, so it is not
        // leaked.
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so text may go away before the statement runs.
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail("bind");
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, const char* text)
{
    // A null pointer binds an empty text, not SQL NULL; use BindNull for that.
    return Bind(index, std::string(text ? text : ""));
}

SqlStatement& SqlStatement::Bind(int index, long long value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        Fail("bind");
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        Fail("bind");
    return *this;
}

SqlStatement& SqlStatement::BindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        Fail("bind");
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, const std::optional<std::string>& text)
{
    return text ? Bind(index, *text) : BindNull(index);
}

bool SqlStatement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than ROW or DONE is an error; Fail never returns.
    Fail("step");
}

void SqlStatement::Run()
{
    // Rows are stepped through and thrown away, so a query also runs to its end.
    while (Step()) {
    }
}

void SqlStatement::Reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings sets every parameter back to NULL, so a value bound for the last run
    // cannot leak into the next.
    sqlite3_clear_bindings(m_stmt);
}

int SqlStatement::ColumnCount() const
{
    return sqlite3_column_count(m_stmt);
}

std::string SqlStatement::ColumnName(int column) const
{
    const char* name = sqlite3_column_name(m_stmt, column);
    return name ? name : "";
}

bool SqlStatement::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string SqlStatement::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return {};
    // The length comes from sqlite3_column_bytes after the text call, so zero bytes inside the
    // value are kept.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::optional<std::string> SqlStatement::OptionalText(int column) const
{
    if (IsNull(column))
        return std::nullopt;
    return Text(column);
}

long long SqlStatement::Int(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqlStatement::Double(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

bool SqlStatement::IsInteger(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

bool SqlStatement::IsReal(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT;
}

void SqlStatement::Fail(const char* what) const
{
    throw ESqlError(std::string("SQLite ") + what + " failed: " + sqlite3_errmsg(m_db));
}

} // namespace kvtr::demodb
