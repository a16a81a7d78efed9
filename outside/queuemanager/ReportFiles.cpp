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
    return "";
}

bool IsJobIdentifier(const std::string& jobId)
{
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
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path.string();
}

std::string ReportSummaryOf(const std::string& installation, const std::string& jobId)
{
    const auto path = ReportFileOf(installation, jobId, ReportFormat::Text);
    if (!path)
        return {};
    std::ifstream in(*path, std::ios::binary);
    std::string line(1000, '\0');
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(in.gcount()));
    const auto end = line.find_first_of("\r\n");
    return end == std::string::npos ? line : line.substr(0, end);
}

} // namespace kvtr::queuemanager
