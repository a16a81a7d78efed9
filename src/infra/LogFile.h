#pragma once
// Appending lines to the text log files that people read on this machine.

#include <kvtr/Variant.h>

namespace kvtr {

/// Appends text (bytes of the machine's code page) as one UTF-8 line to file, creating the file and
/// its folders with their parents when missing. CR LF inside the text becomes LF. False when the
/// folder or file cannot be written; never raises.
bool AppendLogLine(const AnsiString& file, const AnsiString& text);

} // namespace kvtr
