#pragma once
// One run of the cost report generator: from the job's parameter array to the report files.

#include "generator/CostReport.h"

#include <kvtr/Variant.h>

#include <string>

namespace kvtr::generator {

/// The parameter array a client hands to RunJob: 12 elements [JobID, ExtName, CompanyID,
/// UserID, DbName, Values, Flag, ReportKind, JobKey, ProductID, RunFlag, InterfaceCodePage],
/// or for a report of kind "B" 7 elements [JobID, CompanyID, UserID, Values, DbName, JobKey,
/// ProductID]. Texts are wide strings or byte strings in code page 936.
struct JobParameters {
    std::string JobId;
    std::string ExtName;
    std::string CompanyId;
    std::string UserId;
    std::string DbName;
    Variant Values;
    std::string ReportKind;
    std::string JobKey;
    std::string InterfaceCodePage = "936";
    int Flag = 0;
    int ProductId = 0;
    int RunFlag = 0;

    /// A client running the report for a person to look at (its direct query): flag and run
    /// flag both 1. A server's run and a client's design or web report run are not.
    bool ShowsReport() const { return Flag == 1 && RunFlag == 1; }

    /// Raises ECostError when the array has neither shape.
    static JobParameters FromVariant(const Variant& parameters);
};

/// How a run went: where its report is, and what it could not do besides (a report file or
/// a print that was asked for and failed); the report files are written all the same.
struct JobOutcome {
    std::string Folder;
    int Rows = 0;
    int MainItems = 0;
    std::string Warning;
};

/// Where the files of a job go: <installation>/Reports/<job id>, or "direct-<yyyymmddhhmmss>-<pid>"
/// for a run without a job identifier. Raises ECostError for an identifier that is not a plain
/// folder name (separators, "..", control characters), so no report lands outside Reports.
std::string ReportFolderOf(const std::string& installation, const std::string& jobId);

/// Makes the report of the job into folder: reads the conditions, opens the demo database the
/// application server uses, builds the report, writes report.html, report.pdf, report.csv and
/// report.txt and honours the job's output choices (copies named after jobName). Records
/// nothing. Raises ECostError (or ESqlError) with a clear text when the report cannot be made.
JobOutcome MakeReportFiles(const JobParameters& parameters, const std::string& folder, const std::string& jobName);

/// Runs the job: makes its report into a new folder, makes that the job's report folder in one
/// step (see ReportPublish.h) and records it with the job in the work queue. The outcome's
/// folder is the job's report folder. Raises as MakeReportFiles.
JobOutcome RunReportJob(const JobParameters& parameters);

/// Makes sure a QApplication exists for drawing charts: when the process has no application
/// object yet, one is created (on the offscreen platform when there is no display). Raises
/// ECostError when the process has an application object that cannot draw widgets.
void EnsureGuiApplication();

} // namespace kvtr::generator
