#include "generator/GeneratorSettings.h"

#include "demodb/Installation.h"

#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"

#include <filesystem>

namespace kvtr::generator {

GeneratorSettings GeneratorSettings::Read(const std::string& installation)
{
    GeneratorSettings settings;
    const std::string path = demodb::Installation(installation).ServerIniPath();
    if (!std::filesystem::exists(path))
        return settings;
    const TIniFile ini(path);
    const AnsiString partial = UpperCase(Trim(ini.ReadString("Work Queue", "PartialReports", "N")));
    if (partial == "Y" || partial == "YES" || partial == "1" || partial == "TRUE")
        settings.OnFailedItem = FailedItems::ListInReport;
    return settings;
}

} // namespace kvtr::generator
