#include "demodb/DemoDatabase.h"

#include "demodb/DemoItems.h"
#include "demodb/SqlTransaction.h"

#include <sqlite3.h>

#include "platform/runtime/SysUtils.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace kvtr::demodb {

namespace seed {
extern const char8_t SchemaSql[];
extern const char8_t SeedSql[];
} // namespace seed

namespace {

// The schema version the seed scripts create; UpgradeSchema goes on from there.
constexpr int SeedSchemaVersion = 1;

// Version 2: the lookup window of footers and sign-ins answers the number, the title and the three
// lines, in the order the form reads a chosen row (the validator's answer keeps its own order).
constexpr const char* LookupViewsOfVersion2 =
    "CREATE VIEW LKP_CMSMS_01 AS "
    "SELECT MS002 AS C0, MS003 AS C1, MS004 AS C2, MS005 AS C3, MS006 AS C4, MS001 AS KEY1, MS002 AS KEY2 FROM CMSMS;";

// Version 3: labour and overhead per item, the standard-cost flag per bill line, and where the
// report generator put each job's report. A file seeded with these columns keeps them as they are.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* definition;
};
constexpr AddedColumn ColumnsOfVersion3[] = {
    {"BOMMI", "MI012", "REAL NOT NULL DEFAULT 0"},
    {"BOMMI", "MI013", "REAL NOT NULL DEFAULT 0"},
    {"BOMMD", "MD008", "TEXT NOT NULL DEFAULT 'Y'"},
    {"JOBQUEUE", "REPORTFOLDER", "TEXT"},
    {"JOBQUEUE", "REPORTROWS", "INTEGER"},
    {"JOBQUEUE", "REPORTAT", "TEXT"},
};

// Version 4: the work queue runs. Each job has its next run moment, its count of runs and the
// token of its web report; every
// run is a row of JOBRUNS (what it used, what it made, its lease while a runner holds it), and
// the notifications of runs land in the INBOX of their recipients.
constexpr AddedColumn ColumnsOfVersion4[] = {
    {"JOBQUEUE", "NEXTRUN", "TEXT"},
    {"JOBQUEUE", "RUNCOUNT", "INTEGER NOT NULL DEFAULT 0"},
    {"JOBQUEUE", "REPORTTOKEN", "TEXT"}, // the secret a web report address must carry
};

const char* const RunTablesOfVersion4 =
    "CREATE TABLE IF NOT EXISTS JOBRUNS ("
    " RUNID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " JOBID TEXT NOT NULL,"
    " RUNNO INTEGER NOT NULL,"              // 1, 2, ... per job
    " SCHEDULED TEXT NOT NULL DEFAULT '',"  // the run moment it was due at (local time of the server)
    " STARTED TEXT, ENDED TEXT,"
    " STATE TEXT NOT NULL,"                 // waiting, running, finished, empty, failed, cancelled
    " ATTEMPT INTEGER NOT NULL DEFAULT 1,"
    " MISSED INTEGER NOT NULL DEFAULT 0,"   // due while no server ran: run once afterwards
    " RERUNOF INTEGER,"                     // the run this one repeats
    " VALUEARR TEXT,"                       // JSON of the condition values the run used
    " ROWCOUNT INTEGER, FOLDER TEXT, ERROR TEXT, NOTE TEXT,"
    " REMOVED INTEGER NOT NULL DEFAULT 0,"  // its outputs were removed by retention
    " LEASE_OWNER TEXT, LEASE_UNTIL INTEGER,"
    " UNIQUE (JOBID, RUNNO));"
    "CREATE INDEX IF NOT EXISTS JOBRUNS_STATE ON JOBRUNS(STATE, SCHEDULED);"
    "CREATE INDEX IF NOT EXISTS JOBQUEUE_DUE ON JOBQUEUE(STATE, NEXTRUN, JOBID);"
    "CREATE TABLE IF NOT EXISTS INBOX ("
    " MSGID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " RECIPIENT TEXT NOT NULL,"             // user code
    " JOBID TEXT NOT NULL, RUNNO INTEGER,"
    " CREATED TEXT NOT NULL,"
    " TITLE TEXT NOT NULL, BODY TEXT NOT NULL,"
    " READ INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS INBOX_RECIPIENT ON INBOX(RECIPIENT, READ);";

} // namespace

Language LanguageOfCodePage(const std::string& codePage)
{
    if (codePage == "950")
        return Language::Cht;
    if (codePage == "437")
        return Language::Eng;
    return Language::Chs;
}

DemoDatabase::DemoDatabase(const std::string& path, Access access)
    : m_path(path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored; // a folder that cannot be made shows as a failure to open below
    if (access == Access::Write && !folder.empty())
        std::filesystem::create_directories(folder, ignored);
    const int flags = access == Access::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ESqlError("cannot open the demo database " + path + ": " + reason);
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    if (access == Access::ReadOnly)
        return;
    try {
        Configure();
        SeedWhenEmpty();
        UpgradeSchema();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

DemoDatabase::~DemoDatabase()
{
    m_statements.clear(); // statements are finalized before their connection closes
    sqlite3_close(m_db);
}

DemoDatabase::DemoDatabase(DemoDatabase&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_db(std::exchange(other.m_db, nullptr))
    , m_statements(std::move(other.m_statements))
    , m_columns(std::move(other.m_columns))
{
}

DemoDatabase& DemoDatabase::operator=(DemoDatabase&& other) noexcept
{
    if (this != &other) {
        m_statements.clear();
        sqlite3_close(m_db);
        m_path = std::move(other.m_path);
        m_db = std::exchange(other.m_db, nullptr);
        m_statements = std::move(other.m_statements);
        m_columns = std::move(other.m_columns);
    }
    return *this;
}

CachedStatement DemoDatabase::Cached(const std::string& sql) const
{
    auto& statement = m_statements[sql];
    if (!statement)
        statement = std::make_unique<SqlStatement>(m_db, sql);
    return CachedStatement(*statement);
}

SqlStatement DemoDatabase::Prepare(const std::string& sql) const
{
    return SqlStatement(m_db, sql);
}

void DemoDatabase::Exec(const std::string& sql) const
{
    m_columns.clear(); // the statements may change the schema
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw ESqlError("SQLite exec failed: " + reason);
    }
}

int DemoDatabase::SchemaVersion() const
{
    SqlStatement exists(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'KVTRMETA'");
    if (!exists.Step())
        return 0;
    SqlStatement version(m_db, "SELECT VALUE FROM KVTRMETA WHERE NAME = 'SchemaVersion'");
    if (!version.Step())
        return 0;
    int number = 0;
    if (!TryStrToInt(version.Text(0), number))
        throw ESqlError("the schema version \"" + version.Text(0) + "\" recorded in " + m_path + " is not a number");
    return number;
}

bool DemoDatabase::HasWorkQueue() const
{
    try {
        SqlStatement table(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'JOBQUEUE'");
        return table.Step() && SchemaVersion() != 0;
    } catch (const ESqlError&) {
        return false; // not an SQLite file, or not one of ours
    }
}

std::optional<std::string> DemoDatabase::MessageText(const std::string& type, const std::string& id, Language language) const
{
    static const char* const columns[] = {"TEXT_CHS", "TEXT_CHT", "TEXT_ENG"};
    SqlStatement query(m_db, std::string("SELECT ") + columns[static_cast<int>(language)]
                                 + " FROM VXRMSG WHERE MSGTYPE = ?1 AND MSGID = ?2");
    query.Bind(1, type).Bind(2, id);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

void DemoDatabase::Configure()
{
    // The host, the server and kvtrjobs may use the file at the same time: wait for a lock
    // rather than fail (the busy timeout set on opening), and let readers run beside a writer.
    ExecWhileBusy("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
}

void DemoDatabase::ExecWhileBusy(const std::string& sql) const
{
    // Switching the journal mode of a new file needs it alone for a moment, and SQLite does not
    // always call the busy handler for that step (another connection may be switching it or
    // recovering it at the same instant): such a statement is retried until the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
    for (;;) {
        const int result = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            return;
        if ((result & 0xff) != SQLITE_BUSY && (result & 0xff) != SQLITE_LOCKED)
            throw ESqlError("SQLite exec failed: " + std::string(sqlite3_errmsg(m_db)));
        if (std::chrono::steady_clock::now() >= deadline)
            throw ESqlError("the demo database " + m_path + " stayed locked: " + sqlite3_errmsg(m_db));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void DemoDatabase::SeedWhenEmpty()
{
    if (SchemaVersion() != 0)
        return;
    SqlTransaction transaction(m_db);
    // Another process may have seeded the file while this one waited for the lock.
    if (SchemaVersion() != 0)
        return;
    Exec(reinterpret_cast<const char*>(seed::SchemaSql));
    Exec(reinterpret_cast<const char*>(seed::SeedSql));
    SeedDemoItems(m_db);
    Prepare("INSERT INTO KVTRMETA (NAME, VALUE) VALUES ('SchemaVersion', ?1)").Bind(1, SeedSchemaVersion).Run();
    transaction.Commit();
}

void DemoDatabase::UpgradeSchema()
{
    if (SchemaVersion() >= CurrentSchemaVersion)
        return;
    SqlTransaction transaction(m_db);
    // Another process may have upgraded the file while this one waited for the lock.
    const int version = SchemaVersion();
    if (version >= CurrentSchemaVersion)
        return;
    if (version < 2)
        Exec(LookupViewsOfVersion2);
    if (version < 3)
        AddColumnsOfVersion3();
    if (version < 4)
        AddRunTablesOfVersion4();
    if (version < 5)
        AddMessagesOfVersion5();
    Prepare("UPDATE KVTRMETA SET VALUE = ?1 WHERE NAME = 'SchemaVersion'").Bind(1, CurrentSchemaVersion).Run();
    transaction.Commit();
}

bool DemoDatabase::HasColumn(const std::string& table, const std::string& column) const
{
    // The schema of an open connection changes only by its own upgrade, which runs on opening.
    const std::string key = table + "." + column;
    if (const auto known = m_columns.find(key); known != m_columns.end())
        return known->second;
    SqlStatement info(m_db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    info.Bind(1, table).Bind(2, column);
    return m_columns[key] = info.Step();
}

void DemoDatabase::AddColumnsOfVersion3()
{
    const bool lineFlagAdded = !HasColumn("BOMMD", "MD008");
    for (const AddedColumn& added : ColumnsOfVersion3)
        if (!HasColumn(added.table, added.column))
            Exec(std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column + " " + added.definition);
    // A bill line of an older file is in the standard cost exactly when its component is.
    if (lineFlagAdded)
        Exec("UPDATE BOMMD SET MD008 = COALESCE((SELECT MI009 FROM BOMMI WHERE MI001 = MD003), 'Y')");
}

void DemoDatabase::AddRunTablesOfVersion4()
{
    for (const AddedColumn& added : ColumnsOfVersion4)
        if (!HasColumn(added.table, added.column))
            Exec(std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column + " " + added.definition);
    Exec(RunTablesOfVersion4);
    // The messages of a schedule field whose number cannot be stored and of a schedule that ends
    // before its first run, in a file seeded before them.
    Exec(reinterpret_cast<const char*>(u8"INSERT OR IGNORE INTO VXRMSG (MSGTYPE, MSGID, TEXT_CHS, TEXT_CHT, TEXT_ENG) VALUES ('E', '000039', "
                                       u8"'%s须在 %s 至 %s 之间！', '%s須在 %s 至 %s 之間！', '%s must be from %s to %s.')"));
    Exec(reinterpret_cast<const char*>(u8"INSERT OR IGNORE INTO VXRMSG (MSGTYPE, MSGID, TEXT_CHS, TEXT_CHT, TEXT_ENG) VALUES ('E', '000040', "
                                       u8"'周期的结束早于它的第一次运行，请检查开始日期与退出条件！', '週期的結束早於它的第一次執行，請檢查開始日期與退出條件！', "
                                       u8"'The schedule ends before its first run: check its start date and when it ends.')"));
    // Jobs stored before tokens existed get one each, so their web reports stay reachable.
    Exec("UPDATE JOBQUEUE SET REPORTTOKEN = lower(hex(randomblob(16))) WHERE REPORTTOKEN IS NULL");
    // Jobs stored before the queue ran are due at the moment they asked for, or at once.
    Exec("UPDATE JOBQUEUE SET NEXTRUN = COALESCE(CASE WHEN GENMODE = 2 OR SCHEDULE IS NOT NULL THEN RUNAT END, '') "
         "WHERE STATE = 'queued' AND NEXTRUN IS NULL");
}

void DemoDatabase::AddMessagesOfVersion5()
{
    // The message of a schedule count left at 0, which becomes the smallest count there is.
    Exec(reinterpret_cast<const char*>(u8"INSERT OR IGNORE INTO VXRMSG (MSGTYPE, MSGID, TEXT_CHS, TEXT_CHT, TEXT_ENG) VALUES ('I', '000041', "
                                       u8"'%s不能为 %s，已改为 %s。', '%s不能為 %s，已改為 %s。', '%s cannot be %s; it was changed to %s.')"));
}

} // namespace kvtr::demodb
