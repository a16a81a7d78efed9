#pragma once
// One SQLite transaction: committed by Commit, rolled back when left without it.

struct sqlite3;

namespace kvtr::demodb {

class SqlTransaction {
public:
    /// Begins an immediate transaction: the write lock is taken at once, so two
    /// processes on the same file queue up instead of failing half-way.
    explicit SqlTransaction(sqlite3* db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void Commit();

private:
    sqlite3* m_db = nullptr;
    bool m_open = false;
};

} // namespace kvtr::demodb
