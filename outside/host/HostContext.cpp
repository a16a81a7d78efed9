#include "host/HostContext.h"

#include "downloader/FileArea.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TIniFile.h"

namespace kvtr::host {

std::shared_ptr<HostContext> HostContext::OfInstallation(const demodb::Installation& installation, const std::string& libraryFolder)
{
    // The registry may send the server to another database than the installation's own; the
    // host reads the one the server writes the jobs to.
    auto context = std::make_shared<HostContext>(demodb::RegisteredDatabasePath());
    const TIniFile settings(installation.ClientIniPath());
    context->DataCodePage = StrToIntDef(settings.ReadString("CodePage", "DBCodePage", "936"), 936);
    if (!IsValidCodePage(context->DataCodePage))
        context->DataCodePage = 936;
    context->Language = demodb::LanguageOfCodePage(settings.ReadString("CodePage", "UICodePage", "936"));
    context->LibraryFolder = libraryFolder;
    context->FileArea = downloader::FileAreaOf(installation.Folder());
    return context;
}

} // namespace kvtr::host
