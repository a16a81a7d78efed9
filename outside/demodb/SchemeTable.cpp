/*
 * Keeps a user's saved schemes in the SQLite table GENES, keyed by NCONDITION, CREATOR and
 * PROGRAMME together. Load and Exists only read. Insert, Delete and Rename first check their
 * input, then run one statement inside an SqlTransaction and use sqlite3_changes to see whether a
 * row was touched. Each of them returns "" on success or a message for the user otherwise, and it
 * commits only on success.
 */
#include "demodb/SchemeTable.h"

#include "demodb/SqlTransaction.h"

#include <sqlite3.h>

namespace kvtr::demodb {
namespace {

bool IsBlank(const std::string& text)
{
    // An empty text counts as blank, and so does one made only of spaces, tabs, CR and LF; other
    // whitespace does not.
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool HasControlCharacter(const std::string& text)
{
    // Bytes below 0x20 and DEL are rejected, while the bytes of UTF-8 sequences (0x80 and up)
    // pass.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

std::string KeyText(const std::string& name, const std::string& user, const std::string& programme)
{
    return "\"" + name + "\" of user " + user + " and program " + programme;
}

} // namespace

SchemeTable::SchemeTable(const DemoDatabase& db)
    : m_db(db)
{
}

std::vector<SchemeRecord> SchemeTable::Load(const std::string& user, const std::string& programme) const
{
    // Returns an empty vector when the user has no scheme for the program, and the result is
    // sorted by name.
    SqlStatement query = m_db.Prepare("SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, SCONDITION, VCONDITION FROM GENES "
                                      "WHERE CREATOR = ?1 AND PROGRAMME = ?2 ORDER BY NCONDITION");
    query.Bind(1, user).Bind(2, programme);
    std::vector<SchemeRecord> schemes;
    while (query.Step())
        schemes.push_back({query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4), query.Text(5)});
    return schemes;
}

bool SchemeTable::Exists(const std::string& name, const std::string& user, const std::string& programme) const
{
    SqlStatement query = m_db.Prepare("SELECT 1 FROM GENES WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
    query.Bind(1, name).Bind(2, user).Bind(3, programme);
    // Step is true when at least one row has the full key.
    return query.Step();
}

std::string SchemeTable::Insert(const SchemeRecord& scheme, Overwrite overwrite)
{
    if (IsBlank(scheme.Name))
        return "The scheme name is empty.";
    if (HasControlCharacter(scheme.Name))
        return "The scheme name holds a line break or another control character.";
    if (IsBlank(scheme.Creator) || IsBlank(scheme.Programme))
        return "A scheme needs a user and a program.";
    // One statement: a scheme of the same key is replaced only when the caller allows it.
    const char* conflict = overwrite == Overwrite::Yes
        ? "ON CONFLICT (NCONDITION, CREATOR, PROGRAMME) DO UPDATE SET CREATE_DATE = excluded.CREATE_DATE, "
          "SCONDITION = excluded.SCONDITION, VCONDITION = excluded.VCONDITION"
        : "ON CONFLICT (NCONDITION, CREATOR, PROGRAMME) DO NOTHING";
    SqlTransaction transaction(m_db.Handle());
    SqlStatement insert = m_db.Prepare(std::string("INSERT INTO GENES (NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, SCONDITION, VCONDITION) "
                                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ") + conflict);
    insert.Bind(1, scheme.Name).Bind(2, scheme.Creator).Bind(3, scheme.Programme);
    insert.Bind(4, scheme.CreateDate).Bind(5, scheme.SaveList).Bind(6, scheme.Values).Run();
    // This return comes before Commit, so the transaction is left uncommitted.
    if (sqlite3_changes(m_db.Handle()) == 0)
        return "The scheme " + KeyText(scheme.Name, scheme.Creator, scheme.Programme) + " already exists.";
    transaction.Commit();
    return {};
}

std::string SchemeTable::Delete(const std::string& name, const std::string& user, const std::string& programme)
{
    SqlTransaction transaction(m_db.Handle());
    SqlStatement remove = m_db.Prepare("DELETE FROM GENES WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
    remove.Bind(1, name).Bind(2, user).Bind(3, programme).Run();
    // A key that matches no row deletes nothing, gives zero changes and returns a message.
    if (sqlite3_changes(m_db.Handle()) == 0)
        return "There is no scheme " + KeyText(name, user, programme) + ".";
    transaction.Commit();
    return {};
}

std::string SchemeTable::Rename(const std::string& oldName, const std::string& user, const std::string& programme, const std::string& newName)
{
    if (IsBlank(newName))
        return "The scheme name is empty.";
    if (HasControlCharacter(newName))
        return "The scheme name holds a line break or another control character.";
    // Renaming a scheme to its own name would fail the NOT EXISTS check below, because the
    // scheme's own row matches it, so that case only checks that the scheme exists.
    if (newName == oldName)
        return Exists(oldName, user, programme) ? std::string() : "There is no scheme " + KeyText(oldName, user, programme) + ".";
    SqlTransaction transaction(m_db.Handle());
    // One statement: the scheme is renamed only when the new name is free.
    SqlStatement rename = m_db.Prepare("UPDATE GENES SET NCONDITION = ?4 WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3 "
                                       "AND NOT EXISTS (SELECT 1 FROM GENES WHERE NCONDITION = ?4 AND CREATOR = ?2 AND PROGRAMME = ?3)");
    rename.Bind(1, oldName).Bind(2, user).Bind(3, programme).Bind(4, newName).Run();
    if (sqlite3_changes(m_db.Handle()) == 0) {
        // Zero changes has two causes: the old name is missing or the new name is taken. Exists
        // tells them apart, and a missing old name is reported first.
        if (!Exists(oldName, user, programme))
            return "There is no scheme " + KeyText(oldName, user, programme) + ".";
        return "The scheme " + KeyText(newName, user, programme) + " already exists.";
    }
    transaction.Commit();
    return {};
}

} // namespace kvtr::demodb
