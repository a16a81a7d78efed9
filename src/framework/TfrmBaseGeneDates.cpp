// Date fields of the generic condition form: declaring them, their mask on entry, the check on
// exit, the display text in eight digits, the date picker and the blank test.

#include "framework/DateText.h"
#include "framework/SelectPanelAccess.h"
#include "framework/TfrmBaseGene.h"
#include "infra/LibStrs.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TCustomEdit.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/classes/TypInfo.h"

namespace kvtr {

namespace {

// Each pass takes one comma-separated field off rest, trims it and keeps it only when something is
// left. For example, "edFrom, ,edTo," yields edFrom and edTo.
std::vector<AnsiString> SplitNames(const AnsiString& names)
{
    std::vector<AnsiString> list;
    AnsiString rest = names;
    while (!rest.empty()) {
        const AnsiString name = Trim(CutField(rest, ","));
        if (!name.empty())
            list.push_back(name);
    }
    return list;
}

// Maps SysDateKind 1 to 5 to the select panel's DateType enum name. Any other value, 0 included,
// gives dt_NoneCare.
const char* PanelDateType(int kind)
{
    switch (kind) {
    case 1: return "dt_YYYYMMDD";
    case 2: return "dt_MMDDYYYY";
    case 3: return "dt_DDMMYYYY";
    case 4: return "dt_YYMMDD";
    case 5: return "dt_YYYMMDD";
    default: return "dt_NoneCare";
    }
}

// True for an edit that has no EditMask property. Such a field cannot take the date mask, so
// CheckDateField writes the blank date text into it instead.
bool IsPlainEdit(const TControl* control)
{
    return control->InheritsFrom("TCustomEdit") && !HasProperty(control, "EditMask");
}

} // namespace

// These three helpers read SysDateKind and DateSeparatorText at each call. The mask, the blank
// text and the digit conversion therefore always agree with the current settings.
AnsiString TfrmBaseGene::DateMask() const
{
    return DateMaskOf(SysDateKind, DateSeparatorText);
}

AnsiString TfrmBaseGene::BlankDateText() const
{
    return BlankDateTextOf(SysDateKind, DateSeparatorText);
}

AnsiString TfrmBaseGene::DateTextToDigits(const AnsiString& text) const
{
    return DisplayDateToDigits(text, SysDateKind, DateSeparatorText);
}

// Puts back the OnEnter and OnExit handlers saved by RegisterDateFields for every listed field the
// form still has. Names that are not found are skipped.
void TfrmBaseGene::RestoreDateHandlers()
{
    for (const AnsiString& name : SplitNames(DateFieldList)) {
        TComponent* component = FindComponent(name);
        if (!component)
            continue;
        if (HasProperty(component, "OnEnter"))
            SetMethodProp(component, "OnEnter", DateHandlers.Find(name, "OnEnter"));
        if (HasProperty(component, "OnExit"))
            SetMethodProp(component, "OnExit", DateHandlers.Find(name, "OnExit"));
    }
}

void TfrmBaseGene::RegisterDateFields(const AnsiString& names)
{
    AnsiString list = Trim(names);
    // An unchanged list returns at once, leaving every hook as it is.
    if (list == DateFieldList)
        return;
    // The old fields get their own handlers back before the list is rebuilt, so that a field
    // dropped from the list is no longer hooked.
    if (!DateFieldList.empty())
        RestoreDateHandlers();
    // A list without edPrintDate is added in front of the current one instead of replacing it. For
    // example, "edFrom" with the current list "edPrintDate" becomes "edFrom,edPrintDate".
    if (list.find("edPrintDate") == AnsiString::npos && !DateFieldList.empty())
        list += "," + DateFieldList;
    DateFieldList = list;
    for (const AnsiString& name : SplitNames(DateFieldList)) {
        TComponent* component = FindComponent(name);
        if (!component)
            continue;
        // Each event the field has is pointed at the form's date handler. The field's previous
        // handler is kept under its name and event, so DateFieldEnter and DateFieldExit can call
        // it afterwards.
        for (const auto& [event, handler] : {std::pair{"OnEnter", &m_onDateFieldEnter}, std::pair{"OnExit", &m_onDateFieldExit}}) {
            if (!HasProperty(component, event))
                continue;
            // A name listed twice already carries the form's handler: that is never the field's own.
            const TMethod current = GetMethodProp(component, event);
            if (!(current == handler->ToMethod()))
                DateHandlers.Save(name, event, current);
            SetMethodProp(component, event, handler->ToMethod());
        }
        // A select panel is also told to hold a date in the system's date kind and separator.
        if (IsSelectPanel(component)) {
            SetEnumProp(component, "ValueType", "vt_Date");
            SetStrProp(component, "DateSign", DateSeparatorText);
            SetEnumProp(component, "DateType", PanelDateType(SysDateKind));
        }
    }
}

// Sets up the field on entry: CheckDateField with setup true puts the mask or the blank text in
// place. The field's saved OnEnter runs only when that succeeded.
void TfrmBaseGene::DateFieldEnter(TObject* sender)
{
    auto* component = dynamic_cast<TComponent*>(sender);
    ExitFailed = false;
    // The membership test is a substring search in the DateFieldList text.
    if (auto* control = dynamic_cast<TWinControl*>(sender);
        control && !control->Name().empty() && DateFieldList.find(control->Name()) != AnsiString::npos)
        ExitFailed = !CheckDateField(control, true);
    if (!ExitFailed && component)
        if (TMethod former = DateHandlers.Find(component->Name(), "OnEnter"))
            CallNotifyEvent(former, sender);
}

// Checks the typed date on exit. A bad date leaves ExitFailed true and skips the field's saved
// OnExit.
void TfrmBaseGene::DateFieldExit(TObject* sender)
{
    auto* component = dynamic_cast<TComponent*>(sender);
    ExitFailed = false;
    if (auto* control = dynamic_cast<TWinControl*>(sender);
        control && !control->Name().empty() && DateFieldList.find(control->Name()) != AnsiString::npos)
        ExitFailed = !CheckDateField(control, false);
    if (!ExitFailed && component)
        if (TMethod former = DateHandlers.Find(component->Name(), "OnExit"))
            CallNotifyEvent(former, sender);
}

// A select panel contributes its begin and final edits, leaving out any that is missing. A custom
// edit contributes itself. Anything else is refused with a warning and false. With setup true the
// function only prepares the field and returns true. Otherwise it checks the date in each edit.
bool TfrmBaseGene::CheckDateField(TControl* control, bool setup)
{
    std::vector<TWinControl*> edits;
    const bool panel = IsSelectPanel(control);
    if (panel) {
        for (TWinControl* edit : {PanelBeginEdit(control), PanelFinalEdit(control)})
            if (edit)
                edits.push_back(edit);
    } else if (control && control->InheritsFrom("TCustomEdit")) {
        edits.push_back(static_cast<TWinControl*>(control));
    } else {
        ShowText(LangText("TfrmBaseGene", "sDatePramError", "判断日期的函数第一个参数错误, 只能传下列三种物件:")
                     + "\rTSelectPanel, TMaskedit, TEdit",
                 mtWarning, TMsgDlgButtons{mbOK});
        return false;
    }
    if (setup) {
        if (panel)
            SetStrProp(control, "EditMask", DateMask());
        else if (auto* masked = dynamic_cast<TMaskEdit*>(control))
            masked->SetEditMask(DateMask());
        else if (IsPlainEdit(control) && Trim(control->Text()).empty())
            // A plain edit cannot hold a mask: an empty one shows the blank date text. A date
            // already typed is kept.
            control->SetText(BlankDateText());
        return true;
    }
    // A blank edit yields empty digits and passes. The first edit with a non-empty, invalid date
    // gets the message and the focus, and the function returns false.
    for (TWinControl* edit : edits) {
        const AnsiString digits = DateTextToDigits(edit->Text());
        if (!digits.empty() && !IsValidDigitsDate(digits)) {
            // The message names the field and shows a date in the form it takes.
            const AnsiString caption = ConditionCaptionOf(edit, ConditionTextRows());
            // When the edit has a caption, the code is followed by that caption and today's date
            // in the system format, as an example of the expected entry.
            ShowMessageCode(caption.empty() ? AnsiString("E;000005")
                                            : "E;000005;" + caption + ": " + FormatDate(SysDateKind, DateSeparatorText, Date()));
            if (edit->CanFocus())
                edit->SetFocus();
            return false;
        }
    }
    return true;
}

// Without a lookup service the result is an empty string, which DoLookup writes into the field.
AnsiString TfrmBaseGene::PickDate(const AnsiString& text)
{
    if (LookupService.IsEmptyOrNull())
        return {};
    // The picker wants eight digits: the field's own date when it holds a valid one, else today.
    AnsiString start = DateTextToDigits(text);
    // A half-typed text whose digits number fewer than eight falls back to today.
    if (start.size() != 8 || !IsValidDigitsDate(start))
        start = FormatDateTime("yyyymmdd", Date());
    try {
        // The first argument is true for date kinds 4 and 5 only.
        const Variant args = VarArrayOf({Variant(SysDateKind > 3), Variant(start), Variant(DbName)});
        const AnsiString answer = Trim(LookupService.Call("ShowInputDay", {args}).ToString());
        if (answer.empty())
            return text;
        return FormatDate(SysDateKind, DateSeparatorText, DigitsToDate(answer));
    } catch (const std::exception& error) {
        RecordError(error.what());
        return text;
    }
}

// A null component, or one without Text, counts as not blank. Without an EditMask the blank text
// is empty, so only whitespace counts as blank.
bool TfrmBaseGene::IsBlankValue(TComponent* component) const
{
    if (!component || !HasProperty(component, "Text"))
        return false;
    const AnsiString text = GetStrProp(component, "Text");
    AnsiString blank;
    if (HasProperty(component, "EditMask")) {
        const AnsiString mask = GetStrProp(component, "EditMask");
        AnsiString rest = mask;
        CutField(rest, ";");
        AnsiString second = rest;
        const AnsiString literals = CutField(second, ";");
        // The mask's second ';' field is the save-literals flag, as in "!99/99/9999;1;_".
        if (literals == "1") {
            // Under the mask with literals dropped an empty text is really empty; put back, the
            // mask shows only its literals, which is how the blank field reads.
            const std::size_t at = mask.find(';') + 1;
            AnsiString without = mask;
            without[at] = '0';
            SetStrProp(component, "EditMask", without);
            SetStrProp(component, "Text", "");
            SetStrProp(component, "EditMask", mask);
            blank = GetStrProp(component, "Text");
            // The control gets its own text back, so the test changes nothing visible.
            SetStrProp(component, "Text", text);
        }
    }
    return Trim(text) == Trim(blank);
}

} // namespace kvtr
