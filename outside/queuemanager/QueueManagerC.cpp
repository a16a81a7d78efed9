// QueueManagerC.so: the queue manager, created by its ProgID "QueueManagerC.Class1".

#include "queuemanager/TQueueManager.h"

#include "demodb/Installation.h"

#include "platform/runtime/TRegistry.h"

#include <strings.h>

namespace {

constexpr const char* QueueManagerProgID = "QueueManagerC.Class1";

// The installation that registered this library; the default one when the key names none.
std::string InstallationFolder()
{
    kvtr::TRegistry registry;
    registry.SetRootKey(kvtr::HKEY_CLASSES_ROOT);
    if (registry.OpenKeyReadOnly(QueueManagerProgID)) {
        const std::string folder = registry.ReadString("Installation");
        if (!folder.empty())
            return folder;
    }
    return kvtr::demodb::Installation::DefaultFolder();
}

} // namespace

/// Creates the queue manager over the registered installation and its work queue (nullptr for
/// any other ProgID).
extern "C" KVTR_API kvtr::IAutomation* KvtrCreateObject(const char* progId)
{
    if (!progId || strcasecmp(progId, QueueManagerProgID) != 0)
        return nullptr;
    return new kvtr::queuemanager::TQueueManager(kvtr::demodb::Installation(InstallationFolder()).Folder(),
                                                 kvtr::demodb::RegisteredDatabasePath());
}
