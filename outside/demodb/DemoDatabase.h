#pragma once
// The demo database: one SQLite file with the master data, messages, system
// information, schemes, rights and the work queue of a demo installation.

#include "demodb/SqlStatement.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <string>

struct sqlite3;

namespace kvtr::demodb {

/// A kept statement in use: rewound and cleared when it goes.
class CachedStatement {
public:
    explicit CachedStatement(SqlStatement& statement) : m_statement(&statement) {}
    ~CachedStatement() { m_statement->Reset(); }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    SqlStatement* operator->() const { return m_statement; }
    SqlStatement& operator*() const { return *m_statement; }

private:
    SqlStatement* m_statement;
};

/// Languages of the message table, by interface code page: 936, 950, 437.
enum class Language { Chs, Cht, Eng };

/// The language of an interface code page text ("936", "950", "437"); anything
/// other than 950 and 437 reads as Simplified Chinese.
Language LanguageOfCodePage(const std::string& codePage);

/// An open demo database. Opening a file that does not exist creates it, with
/// its folder, and seeds it; opening a seeded file changes nothing. Seeding
/// runs in one transaction, so a half-seeded file never remains.
/// All texts in the database are UTF-8.
class DemoDatabase {
public:
    static constexpr int CurrentSchemaVersion = 5;
    /// How long a statement waits for another connection's lock before it fails.
    static constexpr int BusyTimeoutMs = 10000;

    /// How a file is opened: Write creates, configures and seeds what is missing; ReadOnly
    /// changes nothing in the file (not even its journal mode) and never creates it.
    enum class Access { Write, ReadOnly };

    /// Raises ESqlError when the file cannot be opened, created or seeded. Several processes
    /// may create and seed the same new file at once: each waits for the others' locks.
    explicit DemoDatabase(const std::string& path, Access access = Access::Write);
    ~DemoDatabase();
    DemoDatabase(DemoDatabase&& other) noexcept;
    DemoDatabase& operator=(DemoDatabase&& other) noexcept;
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    const std::string& Path() const { return m_path; }
    sqlite3* Handle() const { return m_db; }

    /// Prepares one statement of this program's own text (never text from a client).
    SqlStatement Prepare(const std::string& sql) const;
    /// The same as Prepare, but compiled once per connection and kept. The statement is rewound
    /// and its bindings cleared when the returned handle goes, so that no read stays open; it
    /// must not be asked for again while a handle to it lives.
    CachedStatement Cached(const std::string& sql) const;
    /// Runs statements of this program's own text.
    void Exec(const std::string& sql) const;

    /// The schema version recorded by the seed; 0 for a file that is not a demo database.
    /// Raises ESqlError when the recorded version is not a number.
    int SchemaVersion() const;
    /// True when the file is a seeded demo database with a work queue; false for any other
    /// SQLite file and for a file that is no SQLite database at all.
    bool HasWorkQueue() const;

    /// True when the table has the column (a file opened read-only keeps the schema it has).
    bool HasColumn(const std::string& table, const std::string& column) const;

    /// The text of message (type, id) in a language, with its placeholders; none when absent.
    std::optional<std::string> MessageText(const std::string& type, const std::string& id, Language language) const;

private:
    void Configure();
    void ExecWhileBusy(const std::string& sql) const;
    void SeedWhenEmpty();
    /// Brings a file seeded by an earlier version up to the current schema.
    void UpgradeSchema();
    void AddColumnsOfVersion3();
    void AddRunTablesOfVersion4();
    void AddMessagesOfVersion5();

    std::string m_path;
    sqlite3* m_db = nullptr;
    mutable std::unordered_map<std::string, std::unique_ptr<SqlStatement>> m_statements;
    mutable std::unordered_map<std::string, bool> m_columns;
};

} // namespace kvtr::demodb
