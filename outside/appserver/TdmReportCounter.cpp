/*
 * Implements the report application server's automation object. The constructor opens the database
 * and registers each client-visible method by name, and every method reads its arguments as
 * variants. Incoming texts are turned into UTF-8 through the data code page, and outgoing texts
 * are converted back through it. Job requests must pass the shape check before the job queue
 * stores them. The last failure of Request, Request1 or ReportToken is kept for ErrorDescript.
 * LoadTable must come before AS_GetRecords, which lists the schemes of the user and program that
 * LoadTable remembered.
 */
#include "appserver/TdmReportCounter.h"

#include "appserver/RequestCheck.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include <cctype>
#include <optional>

namespace kvtr::appserver {
namespace {

using demodb::JobSource;

const char* const ProviderName = "pvdConSave";
const char* const SchemeFields[] = {"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE", "SCONDITION", "VCONDITION"};
constexpr std::size_t MaxSchemeNameBytes = 20;

// Turns a database failure into an automation error, so the client sees why the object could not
// be created.
demodb::DemoDatabase OpenDatabase(const std::string& path)
{
    try {
        return demodb::DemoDatabase(path);
    } catch (const std::exception& e) {
        throw EOleError(std::string("ReportCounterS: ") + e.what());
    }
}

// Compares letter by letter without case; texts of different sizes never match.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An argument the client left out reads as an empty variant, which Utf8 turns into an empty text.
const Variant& Arg(const std::vector<Variant>& args, std::size_t i)
{
    static const Variant empty;
    return i < args.size() ? args[i] : empty;
}

} // namespace

TdmReportCounter::TdmReportCounter(const ServerSettings& settings)
    : m_db(OpenDatabase(settings.DatabasePath))
    , m_jobs(m_db)
    , m_schemes(m_db)
    , m_codePage(settings.DataCodePage)
    , m_dbKind(settings.DbKind)
{
    Register();
}

void TdmReportCounter::Register()
{
    AddMethod("Request", [this](std::vector<Variant>& args) { return Submit(args, JobSource::Request); });
    AddMethod("Request1", [this](std::vector<Variant>& args) { return Submit(args, JobSource::Request1); });
    AddMethod("ErrorDescript", [this](std::vector<Variant>&) { return Variant(Utf8ToWide(m_lastError)); });
    AddMethod("UpdateStatus1", [this](std::vector<Variant>& args) { return UpdateStatus(args); });
    AddMethod("ReportToken", [this](std::vector<Variant>& args) { return ReportToken(args); });
    AddMethod("GetPower", [this](std::vector<Variant>& args) { return Power(args); });
    AddMethod("SQLType", [this](std::vector<Variant>&) { return Variant(m_dbKind); });
    AddMethod("LoadTable", [this](std::vector<Variant>& args) { return LoadSchemes(args); });
    AddMethod("InsertConTable", [this](std::vector<Variant>& args) { return InsertScheme(args); });
    AddMethod("DeleteConTable", [this](std::vector<Variant>& args) { return DeleteScheme(args); });
    AddMethod("ChangeConName", [this](std::vector<Variant>& args) { return RenameScheme(args); });
    AddMethod("AS_GetRecords", [this](std::vector<Variant>& args) { return ProviderRecords(args); });
    // Only one provider exists; ProviderRecords refuses any other name.
    AddMethod("AS_GetProviderNames", [](std::vector<Variant>&) { return VarArrayOf({Variant(ProviderName)}); });
}

// Byte strings are decoded with the data code page and wide strings are converted directly. Empty,
// null, arrays and objects give an empty text, and other values such as numbers give their text
// form.
std::string TdmReportCounter::Utf8(const Variant& value) const
{
    if (value.IsWide())
        return WideToUtf8(value.ToWide());
    if (value.Type() == VarType::String)
        return CodePageToUtf8(m_codePage, value.ToString());
    if (value.IsEmptyOrNull() || value.IsArray() || value.Type() == VarType::Dispatch)
        return {};
    return value.ToString();
}

Variant TdmReportCounter::Out(const std::string& utf8) const
{
    return Variant(Utf8ToCodePage(m_codePage, utf8));
}

// i counts from the low bound, so a key works whether it is based at 0 or 1. With a key [0..1], i
// = 2 gives an empty text.
std::string TdmReportCounter::KeyPart(const Variant& key, int i) const
{
    if (!key.IsArray() || key.DimCount() != 1 || i + key.LowBound() > key.HighBound())
        return {};
    return Utf8(key[key.LowBound() + i]);
}

Variant TdmReportCounter::Submit(std::vector<Variant>& args, JobSource source)
{
    // Cleared first so that ErrorDescript reports only this call's failure.
    m_lastError.clear();
    const std::string operation = source == JobSource::Request ? "Request" : "Request1";
    // A missing or malformed request is refused without touching the database, and the call
    // answers ERROR.
    std::string problem = args.empty() ? "no request was passed." : CheckRequestShape(args[0]);
    if (!problem.empty()) {
        m_lastError = operation + " refused a malformed request: " + problem;
        return Variant("ERROR");
    }
    try {
        // Argument 1 is optional and becomes an empty text when it is left out.
        return Variant(m_jobs.Add(args[0], source, Utf8(Arg(args, 1)), m_codePage));
    } catch (const std::exception& e) {
        m_lastError = operation + " could not store the job: " + e.what();
        return Variant("ERROR");
    }
}

Variant TdmReportCounter::UpdateStatus(std::vector<Variant>& args)
{
    const Variant& when = Arg(args, 2);
    // A third argument that is not a date or a number is replaced by the current time.
    const double moment = when.Type() == VarType::Date || when.Type() == VarType::Double ? when.ToDate() : Now();
    return Variant(m_jobs.RecordOutcome(Utf8(Arg(args, 0)), Utf8(Arg(args, 1)), moment));
}

Variant TdmReportCounter::ReportToken(std::vector<Variant>& args)
{
    m_lastError.clear();
    const std::string jobId = Utf8(Arg(args, 0));
    std::optional<demodb::JobRecord> job;
    try {
        job = m_jobs.Find(jobId);
    } catch (const std::exception& e) {
        m_lastError = std::string("ReportToken could not read the work queue: ") + e.what();
        return Out("");
    }
    // The same answer for a job that does not exist and for another user's: the caller learns
    // nothing about jobs that are not its own.
    if (!job || job->ReportToken.empty() || !SameText(job->Submitter, Utf8(Arg(args, 1))) || !SameText(job->Company, Utf8(Arg(args, 2)))) {
        m_lastError = "ReportToken: there is no job " + jobId + " of this user and company.";
        return Out("");
    }
    return Out(job->ReportToken);
}

Variant TdmReportCounter::Power(std::vector<Variant>& args)
{
    const Variant& key = Arg(args, 0);
    // Elements 1 and 2 of the key, counted from its low bound, are the user and the program;
    // element 0 is not used here.
    const std::string user = KeyPart(key, 1);
    const std::string program = KeyPart(key, 2);
    // The most specific record: the user's own for the program, then the user's
    // for every program, then everyone's for the program, then everyone's.
    demodb::SqlStatement query = m_db.Prepare(
        "SELECT MF003, MF004, MF005, MF006, MF007 FROM ADMMF WHERE MF001 IN (?1, '*') AND MF002 IN (?2, '*') "
        "ORDER BY MF001 = '*', MF002 = '*' LIMIT 1");
    // ORDER BY sorts false before true. For user U and program P, the rows (U, P), (U, *), (*, P)
    // and (*, *) sort as 00, 01, 10 and 11, and LIMIT 1 takes the first.
    query.Bind(1, user).Bind(2, program);
    // These fixed defaults are answered when no row matches.
    std::vector<std::string> fields = {"N,N,N,NNNNNNNN,N,N", "N", "N", "", ""};
    if (query.Step())
        fields = {query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4)};

    // The fifth field is split at commas into an array whose element 0 is the count. For example,
    // "a,b" gives [2, a, b], an empty field gives [0], and a trailing comma adds no empty element.
    std::vector<Variant> limits{Variant(0)};
    std::string rest = fields[4];
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        limits.push_back(Out(rest.substr(0, comma)));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    limits[0] = Variant(static_cast<int>(limits.size()) - 1);
    // Answers [program, fields 1 to 4, limits], with each text in the data code page.
    return VarArrayOf({Out(program), Out(fields[0]), Out(fields[1]), Out(fields[2]), Out(fields[3]), VarArrayOf(limits)});
}

Variant TdmReportCounter::LoadSchemes(std::vector<Variant>& args)
{
    const Variant& key = Arg(args, 0);
    if (!key.IsArray())
        return Out("LoadTable needs the array [user, program].");
    // Only remembers the key. The flag stays set, so later AS_GetRecords calls list this user's
    // and program's schemes until the next LoadTable.
    m_loadedUser = KeyPart(key, 0);
    m_loadedProgram = KeyPart(key, 1);
    m_loaded = true;
    return Out("");
}

Variant TdmReportCounter::InsertScheme(std::vector<Variant>& args)
{
    const Variant& row = Arg(args, 0);
    // Needs at least seven elements counted from the low bound.
    if (!row.IsArray() || row.DimCount() != 1 || row.HighBound() - row.LowBound() < 6)
        return Out("InsertConTable needs the array [name, user, date, program, save list, values, overwrite].");
    const int lo = row.LowBound();
    // The row holds the date before the program, so elements 3 and 2 are passed in that order.
    demodb::SchemeRecord scheme{Utf8(row[lo]), Utf8(row[lo + 1]), Utf8(row[lo + 3]), Utf8(row[lo + 2]), Utf8(row[lo + 4]), Utf8(row[lo + 5])};
    // The limit counts bytes in the data code page, not UTF-8 bytes.
    if (Utf8ToCodePage(m_codePage, scheme.Name).size() > MaxSchemeNameBytes)
        return Out("The scheme name is longer than 20 bytes.");
    try {
        // An empty or null overwrite flag means no overwrite.
        const bool overwrite = row[lo + 6].IsEmptyOrNull() ? false : row[lo + 6].ToBool();
        return Out(m_schemes.Insert(scheme, overwrite ? demodb::Overwrite::Yes : demodb::Overwrite::No));
    } catch (const std::exception& e) {
        return Out(std::string("The scheme could not be stored: ") + e.what());
    }
}

Variant TdmReportCounter::DeleteScheme(std::vector<Variant>& args)
{
    const Variant& key = Arg(args, 0);
    if (!key.IsArray())
        return Out("DeleteConTable needs the array [name, user, program].");
    try {
        // Missing key parts become empty texts.
        return Out(m_schemes.Delete(KeyPart(key, 0), KeyPart(key, 1), KeyPart(key, 2)));
    } catch (const std::exception& e) {
        return Out(std::string("The scheme could not be deleted: ") + e.what());
    }
}

Variant TdmReportCounter::RenameScheme(std::vector<Variant>& args)
{
    const Variant& oldKey = Arg(args, 0);
    const Variant& newKey = Arg(args, 1);
    if (!oldKey.IsArray() || !newKey.IsArray())
        return Out("ChangeConName needs the old key and the new key, each [name, user, program].");
    // Only the name may change; the user and program of both keys must be equal.
    if (KeyPart(oldKey, 1) != KeyPart(newKey, 1) || KeyPart(oldKey, 2) != KeyPart(newKey, 2))
        return Out("A scheme keeps its user and program when it is renamed.");
    const std::string newName = KeyPart(newKey, 0);
    if (Utf8ToCodePage(m_codePage, newName).size() > MaxSchemeNameBytes)
        return Out("The scheme name is longer than 20 bytes.");
    try {
        return Out(m_schemes.Rename(KeyPart(oldKey, 0), KeyPart(oldKey, 1), KeyPart(oldKey, 2), newName));
    } catch (const std::exception& e) {
        return Out(std::string("The scheme could not be renamed: ") + e.what());
    }
}

Variant TdmReportCounter::ProviderRecords(std::vector<Variant>& args)
{
    const std::string provider = Utf8(Arg(args, 0));
    // An unknown provider raises an automation error, unlike the scheme methods, which answer
    // their failures as text.
    if (!SameText(provider, ProviderName))
        throw EOleError("ReportCounterS: there is no provider '" + provider + "'");
    std::vector<Variant> names;
    for (const char* field : SchemeFields)
        names.emplace_back(field);
    std::vector<Variant> rows;
    // Without an earlier LoadTable, the answer has the field names but no rows.
    if (m_loaded) {
        for (const demodb::SchemeRecord& s : m_schemes.Load(m_loadedUser, m_loadedProgram))
            rows.push_back(VarArrayOf({Out(s.Name), Out(s.Creator), Out(s.Programme), Out(s.CreateDate), Out(s.SaveList), Out(s.Values)}));
    }
    return VarArrayOf({VarArrayOf(names), VarArrayOf(rows)});
}

} // namespace kvtr::appserver
