/*
 * Locates a job's report files below the installation's Reports folder. Lookups by job id accept
 * only letters, digits, '-' and '_', up to 64 characters, so a job id cannot name a path outside
 * that folder. Lookups by run folder instead require an absolute path whose canonical form, and
 * that of the file, lie below the canonical Reports folder. A summary is the first line of
 * report.txt.
 */
#include "queuemanager/ReportFiles.h"

#include <filesystem>
#include <fstream>

namespace kvtr::queuemanager {

namespace fs = std::filesystem;

const char* ExtensionOf(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Html: return "html";
    case ReportFormat::Pdf: return "pdf";
    case ReportFormat::Csv: return "csv";
    case ReportFormat::Text: return "txt";
    }
    // A value outside the enumeration gives "", so the file name becomes "report.".
    return "";
}

bool IsJobIdentifier(const std::string& jobId)
{
    // "J0000003" passes, while "", "../x" or a 65-character id fails.
    if (jobId.empty() || jobId.size() > 64)
        return false;
    for (const char c : jobId) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

std::string ReportsFolder(const std::string& installation)
{
    return (fs::path(installation) / "Reports").string();
}

std::optional<std::string> ReportFolderOf(const std::string& installation, const std::string& jobId)
{
    if (!IsJobIdentifier(jobId))
        return std::nullopt;
    return (fs::path(ReportsFolder(installation)) / jobId).string();
}

std::optional<std::string> ReportFileOf(const std::string& installation, const std::string& jobId, ReportFormat format)
{
    const auto folder = ReportFolderOf(installation, jobId);
    if (!folder)
        return std::nullopt;
    const fs::path path = fs::path(*folder) / (std::string("report.") + ExtensionOf(format));
    std::error_code error;
    // A missing file, something that is not a regular file, or a status error all give nullopt.
    // The error_code overload keeps this from throwing.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path.string();
}

namespace {

// The first line of a summary file, at most 1000 bytes.
std::string FirstLineOf(const std::optional<std::string>& path)
{
    if (!path)
        return {};
    std::ifstream in(*path, std::ios::binary);
    // At most 1000 bytes are read, and the string shrinks to what was actually read. A file that
    // failed to open reads 0 bytes and gives "".
    std::string line(1000, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(in.gcount()));
    // Cutting at '\r' or '\n' handles both CRLF and LF files.
    const auto end = line.find_first_of("\r\n");
    return end == std::string::npos ? line : line.substr(0, end);
}

// True when path, with its links followed, lies below the folder root (not root itself).
bool LiesUnder(const fs::path& path, const fs::path& root)
{
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error)
        return false;
    const fs::path base = fs::canonical(root, error);
    if (error)
        return false;
    // The paths are compared component by component, so "/srv/Reports2/x" does not lie under
    // "/srv/Reports".
    auto r = real.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++r)
        if (r == real.end() || *r != *b)
            return false;
    // At least one component must follow the base, so the Reports folder itself is rejected.
    return r != real.end();
}

} // namespace

std::string ReportSummaryOf(const std::string& installation, const std::string& jobId)
{
    return FirstLineOf(ReportFileOf(installation, jobId, ReportFormat::Text));
}

std::optional<std::string> RunReportFileOf(const std::string& installation, const std::string& runFolder, ReportFormat format)
{
    const fs::path folder(runFolder);
    // Empty or relative run folders are rejected before any file access.
    if (runFolder.empty() || !folder.is_absolute())
        return std::nullopt;
    const fs::path reports(ReportsFolder(installation));
    const fs::path path = folder / (std::string("report.") + ExtensionOf(format));
    std::error_code error;
    // The file is checked as well as the folder: a report file may itself be a link elsewhere.
    if (!LiesUnder(folder, reports) || !fs::is_regular_file(path, error) || !LiesUnder(path, reports))
        return std::nullopt;
    return path.string();
}

std::string RunReportSummaryOf(const std::string& installation, const std::string& runFolder)
{
    return FirstLineOf(RunReportFileOf(installation, runFolder, ReportFormat::Text));
}

} // namespace kvtr::queuemanager
