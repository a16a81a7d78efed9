/*
 * Begins an immediate transaction when constructed, ends it with COMMIT in Commit, or with
 * ROLLBACK in the destructor otherwise.
 */
#include "demodb/SqlTransaction.h"

#include "demodb/SqlStatement.h"

#include <sqlite3.h>

namespace kvtr::demodb {

SqlTransaction::SqlTransaction(sqlite3* db)
    : m_db(db)
{
    SqlStatement(db, "BEGIN IMMEDIATE").Run();
    m_open = true;
}

SqlTransaction::~SqlTransaction()
{
    if (m_open)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); // nothing to report from a destructor
}

void SqlTransaction::Commit()
{
    SqlStatement(m_db, "COMMIT").Run();
    // A throwing COMMIT leaves m_open set, so the destructor rolls back.
    m_open = false;
}

} // namespace kvtr::demodb
