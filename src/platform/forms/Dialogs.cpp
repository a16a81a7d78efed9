/*
 * Maps message-dialog buttons to names, captions and modal results through one table, and picks a
 * caption for each dialog kind. MessageDlg builds the form through CreateMessageDialog, shows it
 * modally and frees it, also when showing throws.
 */
#include "platform/forms/Dialogs.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TMessageForm.h"

#include <filesystem>

namespace kvtr {

namespace {

struct ButtonInfo {
    const char* Name;
    const char* Caption;
    TModalResult Result;
};

// Indexed directly by TMsgDlgBtn, so the rows must stay in the enum's order. The Help row gives
// mrNone.
constexpr ButtonInfo Buttons[] = {
    {"Yes", "&Yes", mrYes},
    {"No", "&No", mrNo},
    {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel},
    {"Abort", "&Abort", mrAbort},
    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore},
    {"All", "&All", mrAll},
    {"NoToAll", "N&o to All", mrNoToAll},
    {"YesToAll", "Yes to &All", mrYesToAll},
    {"Help", "&Help", mrNone},
};

} // namespace

const char* MsgDlgButtonName(TMsgDlgBtn button)
{
    return Buttons[button].Name;
}

const char* MsgDlgButtonCaption(TMsgDlgBtn button)
{
    return Buttons[button].Caption;
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn button)
{
    return Buttons[button].Result;
}

AnsiString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default:
        break;
    }
    // mtCustom lands here and gets the application title. When the title is empty, it gets the
    // executable's name without directory and extension: "/opt/app/tool.bin" gives "tool".
    if (!Application->Title().empty())
        return Application->Title();
    return std::filesystem::path(Application->ExeName()).stem().string();
}

TForm* CreateMessageDialog(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return CreateComponent<TMessageForm>(text, type, buttons);
}

TModalResult MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    TForm* dialog = CreateMessageDialog(text, type, buttons);
    dialog->SetHelpContext(helpContext);
    TModalResult result = mrNone;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return result;
}

void ShowMessage(const AnsiString& text)
{
    MessageDlg(text, mtCustom, TMsgDlgButtons{mbOK});
}

} // namespace kvtr
