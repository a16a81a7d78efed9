// In-process generation of the generic condition form: finding the report's generator library in
// the server's work folders, bringing it up to date and running one job through it.

#include "framework/GeneratorLibrary.h"
#include "framework/TfrmBaseGene.h"
#include "infra/InstallPaths.h"
#include "infra/NewFileDownload.h"
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/SysUtils.h"

namespace kvtr {

namespace {

// Library names end in ".so" here, so that a program code still follows from a file name.
constexpr const char* GeneratorSuffix = "S.so";

AnsiString Candidate(const AnsiString& folder, const AnsiString& programCode)
{
    return IncludeTrailingSeparator(folder) + programCode + GeneratorSuffix;
}

AnsiString JoinedFolders(const std::vector<AnsiString>& folders)
{
    AnsiString text;
    for (const AnsiString& folder : folders)
        text += (text.empty() ? "" : ", ") + folder;
    return text;
}

} // namespace

AnsiString TfrmBaseGene::FindGenerator(const AnsiString& programCode, const std::vector<AnsiString>& folders,
                                       AnsiString& problem)
{
    // The host tells where the server's copy lies and when it changed; the check brings the local
    // copy up to date (or fetches a missing one) from that.
    auto current = [&](const AnsiString& candidate) {
        AnsiString info;
        try {
            info = HostApp.Call("GetFileList", {VarArrayOf({Variant(LowerCase(ExtractFileName(candidate)))})})
                       .ToString();
        } catch (const std::exception&) {
            info.clear(); // a host without the file list: the check decides on the local copy alone
        }
        AnsiString reason;
        if (CheckNewFile(info, candidate, reason, true))
            return true;
        problem = reason;
        return false;
    };

    const AnsiString* fallBack = nullptr;
    for (const AnsiString& folder : folders) {
        if (!fallBack && UpperCase(folder).find("S_PKG") != AnsiString::npos)
            fallBack = &folder;
        const AnsiString candidate = Candidate(folder, programCode);
        if (FileExists(candidate) && current(candidate))
            return candidate;
    }
    if (folders.empty())
        return {};
    const AnsiString candidate = Candidate(fallBack ? *fallBack : folders.front(), programCode);
    return current(candidate) && FileExists(candidate) ? candidate : AnsiString();
}

namespace {

Variant GeneratorParameters(const TfrmBaseGene& form, const AnsiString& jobID, const AnsiString& extName,
                            const AnsiString& companyID, const AnsiString& userID, const AnsiString& reportKind,
                            const AnsiString& dbName, const Variant& values, int flag, const AnsiString& jobKey)
{
    const AnsiString kind = UpperCase(reportKind);
    if (kind == "B")
        return VarArrayOf({Variant(jobID), Variant(companyID), Variant(userID), values, Variant(dbName),
                           Variant(jobKey), Variant(form.ProductID)});
    return VarArrayOf({Variant(jobID), Variant(extName), Variant(companyID), Variant(userID), Variant(dbName), values,
                       Variant(flag), Variant(kind), Variant(jobKey), Variant(form.ProductID), Variant(form.RunFlag),
                       Variant(form.InterfaceCodePage())});
}

} // namespace

bool TfrmBaseGene::RunInProcess(const AnsiString& jobID, const AnsiString& programCode, const AnsiString& extName,
                                const AnsiString& companyID, const AnsiString& userID, const AnsiString&,
                                const AnsiString& reportKind, const AnsiString& dbName, const Variant& values, int flag,
                                const AnsiString& jobKey)
{
    Application->ProcessMessages();
    bool result = false;
    // The reasons are recorded, never shown here: the report layer shows or sends the logs.
    try {
        std::vector<AnsiString> folders;
        TQuorvelIniS().GetWorkDLLPaths(folders);
        AnsiString problem;
        const AnsiString library = FindGenerator(programCode, folders, problem);
        if (library.empty()) {
            RecordError("The report generator " + programCode + GeneratorSuffix + " was not found in the work folders ("
                        + JoinedFolders(folders) + ")" + (problem.empty() ? AnsiString() : ": " + problem));
        } else {
            const Variant parameters =
                GeneratorParameters(*this, jobID, extName, companyID, userID, reportKind, dbName, values, flag, jobKey);
            result = RecordOutcome(library, RunGenerator(library, parameters, GeneratorTimeLimit()));
        }
    } catch (const std::exception& error) {
        RecordError(error.what());
        result = false;
    }
    Application->ProcessMessages();
    return result;
}

std::chrono::seconds TfrmBaseGene::GeneratorTimeLimit() const
{
    return std::chrono::seconds(TQuorvelIniC().GeneratorTimeLimit);
}

bool TfrmBaseGene::RecordOutcome(const AnsiString& library, const GeneratorOutcome& run)
{
    switch (run.Result) {
    case GeneratorOutcome::Status::NotLoaded:
        RecordError("The report generator " + library + " could not be loaded: " + run.Failure);
        break;
    case GeneratorOutcome::Status::NoEntry:
        RecordError("The report generator " + library + " offers no generator (" + GeneratorEntryName + ")"
                    + (run.Failure.empty() ? AnsiString() : ": " + run.Failure));
        break;
    case GeneratorOutcome::Status::TimedOut:
        RecordError("The report generator " + library + " did not finish within "
                    + IntToStr(static_cast<int>(GeneratorTimeLimit().count())) + " seconds; the run was abandoned");
        break;
    case GeneratorOutcome::Status::Raised:
        RecordError(run.Failure.empty() ? AnsiString("The report generator failed") : run.Failure);
        // What it says of its own comes after the failure, which must not be cleared by an
        // empty answer.
        if (!Trim(run.JobError).empty())
            RecordError(run.JobError);
        break;
    case GeneratorOutcome::Status::Finished:
        RecordError(run.JobError);
        return true;
    }
    return false;
}

} // namespace kvtr
