#pragma once
// Texts between the demo database (UTF-8), the module (byte strings of the data code page or
// wide strings) and the terminal.

#include "demodb/DemoDatabase.h"

#include <kvtr/Variant.h>

#include <string>
#include <vector>

namespace kvtr::host {

/// A text the module passed, as UTF-8: wide strings as they are, byte strings read in codePage.
/// Empty and null give "".
std::string Utf8Of(const Variant& value, int codePage);

/// A UTF-8 text as the byte string of codePage that the module expects from its services.
Variant DataText(const std::string& utf8, int codePage);

/// The key values of a call: the elements of an array, or the one value of a scalar (none for
/// empty or null), each as UTF-8.
std::vector<std::string> KeysOf(const Variant& key, int codePage);

/// A row of texts as a zero-based variant array of byte strings of codePage.
Variant RowOf(const std::vector<std::string>& utf8Columns, int codePage);

/// A text in the machine's ANSI code page (control captions, dialog texts) as UTF-8.
std::string AnsiToUtf8(const AnsiString& text);
/// A UTF-8 text (a script, the command line) in the machine's ANSI code page.
AnsiString Utf8ToAnsi(const std::string& utf8);

/// Puts Qt's own texts (the buttons of its dialogs, the file and print dialogs) into the interface
/// language: Qt's translations for Simplified or Traditional Chinese, none for English. False when
/// the translations are not installed (Qt's English texts stay then).
bool InstallQtTranslations(demodb::Language language);

} // namespace kvtr::host
