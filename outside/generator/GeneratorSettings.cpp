/*
 * Reads the two work-queue settings of the report generator from the installation's server ini
 * file; when the file does not exist, the defaults stay.
 */
#include "generator/GeneratorSettings.h"

#include "demodb/Installation.h"

#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"

#include <algorithm>
#include <filesystem>

namespace kvtr::generator {
namespace {

// A whole number greater than 0, else the default: a person edits the file.
std::uint64_t RowLimitOf(const AnsiString& text)
{
    const std::string value = Trim(text);
    // After trimming, only 1 to 18 digits are taken, so stoull cannot overflow or throw; a sign,
    // an inner space or a decimal point falls back to the default, as does "0" on the next line.
    if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return DefaultMaxReportRows;
    const std::uint64_t rows = std::stoull(value);
    return rows > 0 ? rows : DefaultMaxReportRows;
}

} // namespace

GeneratorSettings GeneratorSettings::Read(const std::string& installation)
{
    GeneratorSettings settings;
    const std::string path = demodb::Installation(installation).ServerIniPath();
    if (!std::filesystem::exists(path))
        return settings;
    const TIniFile ini(path);
    // The text is trimmed and compared in upper case; a missing key reads as "N", which keeps
    // StopReport.
    const AnsiString partial = UpperCase(Trim(ini.ReadString("Work Queue", "PartialReports", "N")));
    if (partial == "Y" || partial == "YES" || partial == "1" || partial == "TRUE")
        settings.OnFailedItem = FailedItems::ListInReport;
    settings.MaxReportRows = RowLimitOf(ini.ReadString("Work Queue", "MaxReportRows", ""));
    return settings;
}

} // namespace kvtr::generator
