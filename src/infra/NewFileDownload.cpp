#include "infra/NewFileDownload.h"

namespace kvtr {

bool CheckNewFile(const AnsiString&, const AnsiString&, AnsiString& errorText, bool)
{
    // The local copy is taken as it is until the downloader is bound.
    errorText.clear();
    return true;
}

} // namespace kvtr
