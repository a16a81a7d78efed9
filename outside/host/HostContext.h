#pragma once
// What the host's application object and its services share: the demo database, the
// installation's code pages and the interface language.

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"
#include "demodb/MasterData.h"

#include <functional>
#include <memory>
#include <string>

namespace kvtr::host {

struct HostContext {
    explicit HostContext(const std::string& databasePath)
        : Database(databasePath)
        , Master(Database)
    {
    }

    demodb::DemoDatabase Database;
    demodb::MasterData Master;
    /// Code page of the byte strings exchanged with the module ("DBCodePage" of the installation).
    int DataCodePage = 936;
    /// Language of the message texts (from the interface code page).
    demodb::Language Language = demodb::Language::Chs;
    /// Folder of the module files, for GetFileList.
    std::string LibraryFolder;
    /// The server's file area: GetFileList answers a file published there with its published
    /// stamp and path. Empty: none.
    std::string FileArea;
    /// Shows or prints the help topic the module asked for (prefix, topic).
    std::function<void(const std::string& prefix, const std::string& topic)> ShowHelp;

    /// The context of an installation that is set up: its demo database, its data code page and
    /// interface language (from its client settings) and the folder of the module files.
    static std::shared_ptr<HostContext> OfInstallation(const demodb::Installation& installation, const std::string& libraryFolder);
};

} // namespace kvtr::host
