#pragma once
// Condition schemes of the demo database, per user and program.

#include "demodb/DemoDatabase.h"

#include <string>
#include <vector>

namespace kvtr::demodb {

/// One scheme. Texts are UTF-8.
struct SchemeRecord {
    std::string Name;       ///< NCONDITION
    std::string Creator;    ///< CREATOR, the user
    std::string Programme;  ///< PROGRAMME
    std::string CreateDate; ///< CREATE_DATE, YYYYMMDD
    std::string SaveList;   ///< SCONDITION
    std::string Values;     ///< VCONDITION
};

/// Replace an existing scheme of the same key, or refuse it.
enum class Overwrite { No, Yes };

/// The scheme table. Every change answers an error text: empty on success,
/// otherwise what went wrong, in English (the caller shows or raises it).
class SchemeTable {
public:
    explicit SchemeTable(const DemoDatabase& db);

    /// The schemes of one user and program, ordered by name.
    std::vector<SchemeRecord> Load(const std::string& user, const std::string& programme) const;

    std::string Insert(const SchemeRecord& scheme, Overwrite overwrite);
    std::string Delete(const std::string& name, const std::string& user, const std::string& programme);
    /// Renames a scheme of a user and program; the new name must be free.
    std::string Rename(const std::string& oldName, const std::string& user, const std::string& programme, const std::string& newName);

private:
    bool Exists(const std::string& name, const std::string& user, const std::string& programme) const;

    const DemoDatabase& m_db;
};

} // namespace kvtr::demodb
