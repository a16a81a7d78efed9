#pragma once
// Where the report of a job lies: <installation>/Reports/<job identifier>/ with report.html,
// report.pdf, report.csv and report.txt (a one-line summary). That folder holds the newest report;
// each run of the job keeps its own files in a run folder under <installation>/Reports as well.

#include <optional>
#include <string>

namespace kvtr::queuemanager {

enum class ReportFormat { Html, Pdf, Csv, Text };

/// The file name extension of a format, without the dot: "html", "pdf", "csv", "txt".
const char* ExtensionOf(ReportFormat format);

/// True for a job identifier that can name a folder of its own: 1 to 64 ASCII letters, digits,
/// "-" or "_". Anything else (a path separator, "..", a control character) is refused, so an
/// identifier from outside never reaches another folder.
bool IsJobIdentifier(const std::string& jobId);

/// <installation>/Reports.
std::string ReportsFolder(const std::string& installation);

/// The folder of a job's report (whether or not it exists); none for a refused identifier.
std::optional<std::string> ReportFolderOf(const std::string& installation, const std::string& jobId);

/// The path of one file of a job's report when it exists as a regular file.
std::optional<std::string> ReportFileOf(const std::string& installation, const std::string& jobId, ReportFormat format);

/// The first line of the job's report.txt (at most 1000 bytes), empty when there is none.
std::string ReportSummaryOf(const std::string& installation, const std::string& jobId);

/// The path of one file of a run's report folder (as the work queue recorded it) when the file
/// exists as a regular file and both the folder and the file lie inside the installation's
/// Reports folder once links are followed; none otherwise, so a folder value that names
/// another place ("/etc", "Reports/../..", a link out of Reports) is never read.
std::optional<std::string> RunReportFileOf(const std::string& installation, const std::string& runFolder, ReportFormat format);

/// The first line of a run's report.txt (at most 1000 bytes), empty when there is none.
std::string RunReportSummaryOf(const std::string& installation, const std::string& runFolder);

} // namespace kvtr::queuemanager
