#pragma once
// What the host's lookup window calls the master-data queries it shows and their columns.

#include "demodb/DemoDatabase.h"

#include <QString>
#include <QStringList>

#include <string>

namespace kvtr::host {

struct LookupCaptions {
    QString Title;       ///< what the query lists ("品号资料")
    QStringList Columns; ///< one caption per answer column, in order
};

/// The captions of a query (table and query code) in language, for columnCount columns; a
/// query or column without its own caption is named by the table and query code, or by the
/// column's number.
LookupCaptions LookupCaptionsOf(demodb::Language language, const std::string& table, const std::string& code,
                                int columnCount);

} // namespace kvtr::host
