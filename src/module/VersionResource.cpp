// The module's version resource: what a host reads from the library file (ReadVersionResource)
// to tell the current build from the earlier one without loading it.

#include "infra/Edition.h"

#include <kvtr/VersionResource.h>

namespace kvtr {

namespace {

// Nothing refers to the text; it is kept for the file's readers, not for the code.
[[gnu::used, gnu::section(KVTR_VERSION_SECTION)]] const char VersionResource[] =
    "FileVersion=" KVTR_FILE_VERSION "\n"
    "ProductVersion=" KVTR_FILE_VERSION "\n"
    "InternalName=Kvtr58C\n"
    "OriginalFilename=Kvtr58C.so\n";

} // namespace

} // namespace kvtr
