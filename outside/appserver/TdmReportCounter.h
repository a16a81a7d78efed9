#pragma once
// The report application server object (ProgID "ReportCounterS.dmReportCounter").

#include "appserver/ServerSettings.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "demodb/SchemeTable.h"

#include <kvtr/Automation.h>

#include <string>
#include <vector>

namespace kvtr::appserver {

/// The operations a report form calls on its server, on the demo database:
///
/// - Request(request) and Request1(request, computer): check the request's
///   shape and store the job in the work queue; answer the job identifier, or
///   "ERROR" with the reason in ErrorDescript (nothing is stored then).
/// - ErrorDescript(): the reason of the last failure (wide string).
/// - UpdateStatus1(jobId, text, moment): records the outcome of a run; True when the job exists.
/// - ReportToken(jobId, user, company): the token the job's web report address must carry, for
///   a job of that user and company only; "" (the reason in ErrorDescript) for any other job.
/// - GetPower([dbName, user, program, ""]): the user's rights record
///   [program, "t1,f1,f2,t4,t5,t6", t2, t3, limit kind, [n, value 1 .. value n]].
/// - SQLType(): the database kind (0, 1 ORACLE, 2 DB2).
/// - Condition schemes, provider "pvdConSave": LoadTable([user, program]),
///   InsertConTable([name, user, YYYYMMDD, program, saveList, values, overwrite]),
///   DeleteConTable([name, user, program]), ChangeConName(oldKey, newKey);
///   each answers an error text, empty on success.
/// - AS_GetRecords(provider): the records a provider delivers, as
///   [[field names], [[row values] ...]]; "pvdConSave" gives the schemes of the
///   user and program of the last LoadTable with the fields NCONDITION, CREATOR,
///   PROGRAMME, CREATE_DATE, SCONDITION, VCONDITION. AS_GetProviderNames().
///
/// Texts from clients may be wide strings (Unicode) or byte strings in the data
/// code page; texts answered are byte strings in the data code page. SQL text
/// from a client is never executed: every statement is this server's own.
class TdmReportCounter : public AutomationObject {
public:
    /// Opens (and on first use creates) the database; raises EOleError when it cannot.
    explicit TdmReportCounter(const ServerSettings& settings);

    /// The reason of the last failure, UTF-8.
    const std::string& LastError() const { return m_lastError; }

private:
    void Register();
    Variant Submit(std::vector<Variant>& args, demodb::JobSource source);
    Variant UpdateStatus(std::vector<Variant>& args);
    Variant ReportToken(std::vector<Variant>& args);
    Variant Power(std::vector<Variant>& args);
    Variant LoadSchemes(std::vector<Variant>& args);
    Variant InsertScheme(std::vector<Variant>& args);
    Variant DeleteScheme(std::vector<Variant>& args);
    Variant RenameScheme(std::vector<Variant>& args);
    Variant ProviderRecords(std::vector<Variant>& args);

    /// A client's text as UTF-8, and a UTF-8 text as a byte string of the data code page.
    std::string Utf8(const Variant& value) const;
    Variant Out(const std::string& utf8) const;
    /// Element i of a key array as UTF-8 ("" when missing).
    std::string KeyPart(const Variant& key, int i) const;

    demodb::DemoDatabase m_db;
    demodb::JobQueue m_jobs;
    demodb::SchemeTable m_schemes;
    int m_codePage = 936;
    int m_dbKind = 0;
    std::string m_lastError;
    bool m_loaded = false;
    std::string m_loadedUser;
    std::string m_loadedProgram;
};

} // namespace kvtr::appserver
