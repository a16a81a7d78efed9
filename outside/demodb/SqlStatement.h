#pragma once
// A prepared SQLite statement with parameters bound by position.

#include <kvtr/Exception.h>

#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kvtr::demodb {

/// A database call failed; the message names the statement's purpose and SQLite's text.
KVTR_DECLARE_EXCEPTION(ESqlError, Exception)

/// Owns one prepared statement. Parameters are numbered from 1, columns from 0.
/// Texts are UTF-8. Every failure raises ESqlError.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const std::string& sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    SqlStatement& Bind(int index, const std::string& text);
    SqlStatement& Bind(int index, const char* text);
    SqlStatement& Bind(int index, long long value);
    SqlStatement& Bind(int index, int value) { return Bind(index, static_cast<long long>(value)); }
    SqlStatement& Bind(int index, double value);
    SqlStatement& BindNull(int index);
    /// Binds a text, or NULL when there is none.
    SqlStatement& Bind(int index, const std::optional<std::string>& text);

    /// Runs to the next row; false when the statement is done.
    bool Step();
    /// Runs a statement that returns no rows.
    void Run();
    /// Clears the bindings and rewinds, so the statement can run again.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    bool IsNull(int column) const;
    /// The column as text ("" for NULL).
    std::string Text(int column) const;
    /// The column as text, none for NULL.
    std::optional<std::string> OptionalText(int column) const;
    long long Int(int column) const;
    double Double(int column) const;
    /// True when the column holds an integer, false for real, text or NULL.
    bool IsInteger(int column) const;
    bool IsReal(int column) const;

private:
    [[noreturn]] void Fail(const char* what) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace kvtr::demodb
