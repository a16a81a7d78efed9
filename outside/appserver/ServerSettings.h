#pragma once
// Where the report application server finds its database and how it speaks.

#include <string>

namespace kvtr::appserver {

struct ServerSettings {
    /// The demo database: the value "Database" of the registry key
    /// HKEY_CLASSES_ROOT\ReportCounterS.dmReportCounter, else $KVTR_HOME/demo.db,
    /// else demo.db of the default installation folder.
    std::string DatabasePath;
    /// Code page of the byte strings exchanged with clients: "DBCodePage" of the
    /// server settings (QuorvelS.ini in the registry's ServerPath), else 936.
    int DataCodePage = 936;
    /// The database kind answered by SQLType: 1 ORACLE, 2 DB2, else 0, from "MainDBType".
    int DbKind = 0;

    /// Reads the settings afresh.
    static ServerSettings Read();
};

} // namespace kvtr::appserver
