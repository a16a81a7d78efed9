#pragma once
// Message codes: "type;identifier;argument;..." as the forms show and log them.

#include "platform/forms/Dialogs.h"

#include <kvtr/Variant.h>

#include <vector>

namespace kvtr {

struct MessageCode {
    AnsiString Type;              ///< field 1, the type letter
    AnsiString ID;                ///< field 2, as written ("000015", "-000004")
    std::vector<AnsiString> Args; ///< fields 3 and further; one empty argument when there are none
    /// A positive identifier: the message is shown; otherwise it is only logged.
    bool Show = false;
    /// The identifier to look up: ID, without its first character when the message is not shown.
    AnsiString LookupID;
};

/// Splits a code into its fields. Raises EConvertError for more than ten arguments.
MessageCode ParseMessageCode(const AnsiString& code);
/// The dialog kind of a type letter: C, D and W warning, E error, I information, Q confirmation, else custom.
TMsgDlgType DialogKindOf(const AnsiString& type);
/// The buttons of a type letter's dialog: C, W, Q OK and Cancel; D Yes, No and Cancel; else OK.
TMsgDlgButtons DefaultButtonsOf(const AnsiString& type);

} // namespace kvtr
