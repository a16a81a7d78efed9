#pragma once
// Keeping a library current with the server's copy before it is loaded: the check, the calls into
// the downloader library and the download log.

#include <kvtr/Variant.h>

namespace kvtr {

/// Makes sure localFile is as new as the server's copy that fileInfo describes (the host's
/// GetFileList answer, tagged "<Modify>..</Modify><Path>..</Path>" or "Modify = '..' Path = '..'").
/// True when the local file is current or was replaced; false with the reason in errorText when
/// it could not be made current. Interactive lets a failed download be retried through a dialog.
bool CheckNewFile(const AnsiString& fileInfo, const AnsiString& localFile, AnsiString& errorText, bool interactive);

} // namespace kvtr
