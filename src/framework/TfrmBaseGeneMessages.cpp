// Messages and prompts of the generic condition form: message codes resolved by the host, shown in
// dialogs with the interface's button captions, and the two logs that travel with a job.

#include "framework/MessageCode.h"
#include "framework/TfrmBaseGene.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "infra/TCodeConverter.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TBitBtn.h"
#include "platform/forms/TMessageButton.h"

namespace kvtr {

namespace {

// Used so that a message text enters MsgTextLog only once, while its code is logged every time.
// This is a substring search, so a text that already appears inside an earlier entry is also
// treated as logged.
bool Contains(const AnsiString& log, const AnsiString& text)
{
    return log.find(text) != AnsiString::npos;
}

// The text when a message cannot be formatted: as resolved, then each argument followed by ";".
AnsiString Unformatted(const AnsiString& raw, const std::vector<AnsiString>& args)
{
    // The carriage return puts the arguments on their own line. For example, raw "Bad %s" with
    // arguments {"a", "b"} gives "Bad %s\ra;b;".
    AnsiString text = raw + "\r";
    for (const AnsiString& arg : args)
        text += arg + ";";
    return text;
}

// Leaving a bad field by clicking Cancel closes the form without a word; the earlier build still
// shows and logs what the field's checks say.
bool SilencedByCancel(const TfrmBaseGene& form)
{
    // Both conditions must hold: the edition switch, and btnCancel being the active control at the
    // moment of the call. With any other control active, the message is still logged and shown.
    return Edition::HasCancelSilence && form.ActiveControl() == form.btnCancel;
}

} // namespace

AnsiString TfrmBaseGene::ResolveMessage(const AnsiString& type, const AnsiString& id)
{
    // Without a host application this returns a fixed text naming the type and ID instead of
    // throwing, so the caller still has something to show.
    if (HostApp.IsEmptyOrNull())
        return Format("Can not Get Message\rType= %s, ID= %s ", {Variant(type), Variant(id)});
    const Variant text = HostApp.Call("GetMessage", {Variant(type), Variant(id)});
    // The host answers in the data code page; the converter turns the text into the interface's
    // code page before it is shown or logged.
    return VxConverter->DataToInterface(text).ToString();
}

void TfrmBaseGene::ShowMessageCode(const AnsiString& code)
{
    if (SilencedByCancel(*this))
        return;
    // An empty code is the reset signal: both logs start over and nothing is shown.
    if (code.empty()) {
        MsgCodeLog.clear();
        MsgTextLog.clear();
        return;
    }
    // The code is logged before it is resolved, so it stays in the log even when resolving or
    // formatting fails below.
    MsgCodeLog += code + "; ";
    const MessageCode message = ParseMessageCode(code);
    AnsiString raw;
    AnsiString text;
    try {
        raw = ResolveMessage(message.Type, message.LookupID);
        // The argument list always has ten slots, and the slots the code does not fill stay
        // default Variants.
        std::vector<Variant> args(10);
        for (std::size_t i = 0; i < message.Args.size(); ++i)
            args[i] = message.Args[i];
        text = Format(raw, args);
    } catch (const std::exception&) {
        // raw is still empty if ResolveMessage itself threw. Either way the code's own arguments
        // are appended so that their values are not lost.
        text = Unformatted(raw, message.Args);
    }
    if (!Contains(MsgTextLog, text))
        MsgTextLog += text + "; ";
    // The code's show flag decides only whether a dialog appears; both logs are written either
    // way.
    if (message.Show)
        ShowDialog(text, DialogKindOf(message.Type), TMsgDlgButtons{mbOK});
}

// Logs free text the way ShowMessageCode logs a resolved message. Since there is no message code,
// "E;-1" stands in the code log, and no dialog is ever shown.
void TfrmBaseGene::RecordError(const AnsiString& text)
{
    if (SilencedByCancel(*this))
        return;
    const AnsiString trimmed = Trim(text);
    // Text that trims to nothing resets both logs, like an empty code does in ShowMessageCode.
    if (trimmed.empty()) {
        MsgCodeLog.clear();
        MsgTextLog.clear();
        return;
    }
    MsgCodeLog += "E;-1; ";
    if (!Contains(MsgTextLog, trimmed))
        MsgTextLog += trimmed + "; ";
}

// Unlike ShowMessageCode, this writes neither log and always goes to ShowDialog, which may still
// suppress the dialog in quiet mode.
TModalResult TfrmBaseGene::ShowMessageFmt(const AnsiString& type, const AnsiString& id, const std::vector<Variant>& args,
                                          TMsgDlgButtons buttons)
{
    AnsiString raw;
    AnsiString text;
    try {
        raw = ResolveMessage(type, id);
        text = Format(raw, args);
    } catch (const std::exception&) {
        std::vector<AnsiString> texts;
        // Each argument is turned into text on its own, so one argument that cannot be converted
        // does not lose the others.
        for (const Variant& arg : args) {
            try {
                texts.push_back(arg.ToString());
            } catch (const std::exception&) {
                texts.push_back({}); // an argument without a text form shows as nothing
            }
        }
        text = Unformatted(raw, texts);
    }
    // An empty button set means the message type's default buttons.
    return ShowDialog(text, DialogKindOf(type), buttons.Empty() ? DefaultButtonsOf(type) : buttons);
}

TModalResult TfrmBaseGene::ShowDialog(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons)
{
    // In QuietMode only errors reach the user; any other kind returns mrNone without creating a
    // dialog.
    if (QuietMode && kind != mtError)
        return mrNone;
    TForm* dialog = CreateMessageDialog(text, kind, buttons);
    // Unless the interface code page is "437", each button's caption is replaced by ButtonCaption
    // for its name, converted to the interface code page.
    if (InterfaceCodePage() != "437") {
        for (TComponent* component : dialog->ComponentList())
            if (auto* button = dynamic_cast<TMessageButton*>(component))
                button->SetCaption(VxConverter->TextToInterface(Variant(ButtonCaption(button->Name()))).ToString());
    }
    TCodeConverter::ApplyFont(InterfaceConversion(), dialog->Font());
    TCodeConverter::CopyCaption(*this, *dialog);
    TModalResult result = mrNone;
    try {
        result = dialog->ShowModal();
    } catch (...) {
        // The dialog is freed on both the normal and the exception path; the rethrow keeps the
        // original exception for the caller.
        dialog->Free();
        throw;
    }
    dialog->Free();
    if (TWinControl* active = ActiveControl())
        PostMessage(active->Handle(), WM_LBUTTONUP);
    // After an error, focus goes back to the last focused control, but only if it can take focus,
    // does not already have it, and is not the form itself.
    if (kind == mtError) {
        TWinControl* focused = LastFocusedControl();
        if (focused && focused != this && focused->CanFocus() && !focused->Focused())
            focused->SetFocus();
    }
    return result;
}

} // namespace kvtr
