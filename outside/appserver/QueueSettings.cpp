/*
 * Reads the "[Work Queue]" section of the installation's server settings file into a
 * QueueSettings, starting from the struct's defaults. A missing file answers the defaults
 * unchanged. Each integer key that is present is clamped into a fixed range. Text keys fall back
 * to empty, except the interface code page, which comes from the "[CodePage]" section.
 */
#include "appserver/QueueSettings.h"

#include "demodb/Installation.h"

#include "platform/runtime/TIniFile.h"

#include <algorithm>
#include <filesystem>

namespace kvtr::appserver {

QueueSettings QueueSettings::Read(const std::string& installation)
{
    QueueSettings settings;
    const std::string path = demodb::Installation(installation).ServerIniPath();
    if (!std::filesystem::exists(path))
        return settings;
    const TIniFile ini(path);
    const char* section = "Work Queue";
    // Out-of-range values are clamped, not rejected: PollSeconds 0 becomes 1 and 5000 becomes
    // 3600. An absent key yields the current default, which lies inside each range.
    const auto number = [&](const char* key, int fallback, int low, int high) {
        return std::clamp(ini.ReadInteger(section, key, fallback), low, high);
    };
    settings.TimeZone = ini.ReadString(section, "TimeZone", "");
    settings.PollSeconds = number("PollSeconds", settings.PollSeconds, 1, 3600);
    settings.LeaseSeconds = number("LeaseSeconds", settings.LeaseSeconds, 3, 3600);
    settings.RunTimeLimit = number("RunTimeLimit", settings.RunTimeLimit, 1, 7 * 24 * 3600);
    settings.RunMemoryLimitMb = number("RunMemoryLimit", settings.RunMemoryLimitMb, 64, 1 << 20);
    settings.KeepRuns = number("KeepRuns", settings.KeepRuns, 1, 100000);
    settings.KeepDays = number("KeepDays", settings.KeepDays, 1, 100000);
    settings.MissedAfterSeconds = number("MissedAfterSeconds", settings.MissedAfterSeconds, 0, 7 * 24 * 3600);
    settings.InterfaceCodePage = ini.ReadString("CodePage", "UICodePage", "936");
    settings.Generator = ini.ReadString(section, "Generator", "");
    settings.TestClockFile = ini.ReadString(section, "TestClockFile", "");
    return settings;
}

} // namespace kvtr::appserver
