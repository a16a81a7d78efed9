#pragma once
// The daily alert log and the readable block an exception leaves in it.

#include <kvtr/Variant.h>

#include <exception>

namespace kvtr {

/// The folder that holds the alert log's "Log" folder: the registered client installation, else the
/// server one, else the temporary folder, else "/tmp/"; the program's folder as the last resort.
AnsiString AlertLogBase();

/// Appends "[<date and time in the short format>] text" to Log/Alert_KadmoGenerator_YYYYMMDD.log.
/// False when the file cannot be written; never raises.
bool WriteAlert(const AnsiString& text);

/// Writes a separator line naming where (when not blank), the class, code and message of error (when
/// given) and the trimmed note (when not blank). Failures to write are ignored.
void LogException(const std::exception* error, const AnsiString& where, const AnsiString& note);

} // namespace kvtr
