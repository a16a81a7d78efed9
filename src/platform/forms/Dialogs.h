#pragma once
// The message dialog of the original toolkit.

#include "platform/forms/Controls.h"
#include "platform/runtime/TSet.h"

#include <kvtr/Variant.h>

namespace kvtr {

class TForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

/// The button's component name: "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All",
/// "NoToAll", "YesToAll", "Help".
KVTR_API const char* MsgDlgButtonName(TMsgDlgBtn button);
/// The button's standard caption ("&Yes", "OK" ...).
KVTR_API const char* MsgDlgButtonCaption(TMsgDlgBtn button);
/// The modal result of a button (mbHelp gives mrNone).
KVTR_API TModalResult MsgDlgButtonResult(TMsgDlgBtn button);
/// The dialog caption of a kind ("Warning", "Error", "Information", "Confirm"; custom: the
/// application title).
KVTR_API AnsiString MsgDlgCaption(TMsgDlgType type);

/// The message dialog as a form (a TMessageForm) whose buttons are components named as above,
/// so that a caller can change their captions before ShowModal. The caller frees it.
KVTR_API TForm* CreateMessageDialog(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);
/// Creates, shows modally and frees the message dialog; returns the modal result.
KVTR_API TModalResult MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
/// An information text with an OK button, titled with the application title.
KVTR_API void ShowMessage(const AnsiString& text);

} // namespace kvtr
