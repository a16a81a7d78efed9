#pragma once
// Keeping a library current with the server's copy before it is loaded: the check, the calls into
// the downloader library and the download log.

#include <kvtr/Variant.h>

namespace kvtr {

/// The stamp and server path of a host's GetFileList answer, tagged
/// "<Modify>..</Modify><Path>..</Path>" or assigned "Modify = '..' Path = '..'"; missing items are empty.
struct FileInfoText {
    AnsiString Stamp;
    AnsiString Path;
};
FileInfoText ParseFileInfo(const AnsiString& fileInfo);

/// Makes sure localFile is as new as the server's copy that fileInfo describes (the host's
/// GetFileList answer). True when the local file is current or was replaced; false with the reason
/// in errorText when it could not be made current. Interactive lets a failed download be retried
/// through a dialog and shows the progress of a download on a display.
bool CheckNewFile(const AnsiString& fileInfo, const AnsiString& localFile, AnsiString& errorText, bool interactive);

/// The check behind CheckNewFile, with the stamp and the server folder already known. Updating is
/// on only when the value GoAhead of the registry key "Software\PLMQ\Zelvorin" is "1"; otherwise the
/// local file is taken as it is. Only a file in the installation's own folders (the installation
/// folder, the registry's ClientPath and ServerPath) is replaced; one elsewhere that is not current
/// fails. A failed step may be retried from its Abort/Retry dialog a few times; Abort is the
/// default, and a person's answer stands for the rest of the action that asked (the same file is
/// not asked about again until the event loop turns). Scratch folders of killed checks are removed.
bool EnsureCurrent(const AnsiString& stamp, const AnsiString& serverFolder, const AnsiString& localFile, bool interactive,
                   AnsiString& errorText);

/// Appends "[YYYY/MM/DD hh:nn:ss:zzz] text" to Log/Alert_<source>_<date part>.log of the
/// installation folder; the date part is YYYYMMDD for period "D", YYYYMM for "M", YYYY for "Y" and
/// YYYYMMDD otherwise; ".log" is left out when source holds a ".". False when it cannot be written.
bool WriteDownloadLog(const AnsiString& source, const AnsiString& text, const AnsiString& period);

/// The log source of the new-file check.
inline constexpr const char* DownloadLogSource = "DIDoruRidaNewFileU";

} // namespace kvtr
