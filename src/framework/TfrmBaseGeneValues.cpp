// TfrmBaseGene: capturing the saved controls' values into a value string and restoring them.

#include "framework/TfrmBaseGene.h"

#include "controls/TSelectPanel.h"
#include "framework/ValueString.h"
#include "infra/LibStrs.h"
#include "infra/TCodeConverter.h"
#include "platform/classes/TypInfo.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>

namespace kvtr {

namespace {

bool IsComboBox(const TComponent* component)
{
    // The match is by class name, against either of the two combo box classes.
    return component->InheritsFrom("TCustomComboBox") || component->InheritsFrom("TComboBox");
}

// The list's rows as shown; the empty cells a row gets to fill the list's columns are not its own.
std::vector<std::vector<AnsiString>> PanelRows(const TSelectPanel* panel)
{
    std::vector<std::vector<AnsiString>> rows;
    const TListItems* items = panel->ListBox()->Items();
    for (int i = 0; i < items->Count(); ++i) {
        std::vector<AnsiString> row = TYenListView::RowTexts(items->Item(i));
        // Trailing empty cells are dropped, but one cell always stays. For example, {"A", "", ""}
        // becomes {"A"}, and {"", ""} becomes {""}.
        while (row.size() > 1 && row.back().empty())
            row.pop_back();
        rows.push_back(std::move(row));
    }
    return rows;
}

AnsiString JoinFields(std::initializer_list<AnsiString> fields)
{
    AnsiString line;
    for (const AnsiString& field : fields)
        line += (line.empty() ? "" : AnsiString(1, FieldSep)) + field;
    return line;
}

AnsiString PanelText(const AnsiString& text)
{
    return LineSafe(text, InPanel::Yes);
}

// A stored date is eight digits of a real date, or blank for no date; anything else was not
// written by a capture and cannot be shown.
void CheckStoredDate(const AnsiString& digits, const AnsiString& name)
{
    const AnsiString trimmed = Trim(digits);
    // A blank value passes. Non-blank text passes only if DigitsToDate turns it into a date that
    // is not zero.
    if (!trimmed.empty() && IsZeroDate(DigitsToDate(trimmed)))
        throw EConvertError("'" + trimmed + "' is not a date of " + name);
}

// A panel line has as many fields as its kind writes: fewer or more means another separator was
// used, and the fields would land in the wrong edits.
void CheckFieldCount(const AnsiString& line, std::size_t expected, const AnsiString& name)
{
    // The field count is the number of separators plus one, so a line with two separators has
    // three fields.
    const auto count = static_cast<std::size_t>(std::count(line.begin(), line.end(), FieldSep)) + 1;
    if (count != expected)
        throw EConvertError("the line of " + name + " has " + IntToStr(static_cast<int>(count)) + " fields, not "
                            + IntToStr(static_cast<int>(expected)));
}

std::vector<std::vector<AnsiString>> CompleteRows(const AnsiString& field, const AnsiString& name)
{
    bool complete = false;
    // SplitListField reports whether the field held a whole list; a list that was cut off is
    // rejected rather than restored in part.
    auto rows = SplitListField(field, complete);
    if (!complete)
        throw EConvertError("parse spSaveValue error: the list of " + name + " is not a whole list");
    return rows;
}

} // namespace

bool TfrmBaseGene::IsDateField(const AnsiString& name) const
{
    AnsiString rest = DateFieldList;
    // DateFieldList is comma-separated, and each field is trimmed and compared without case.
    // CutField consumes rest, so the loop ends once every field has been tried.
    while (!rest.empty())
        if (SameText(Trim(CutField(rest, ",")), name))
            return true;
    return false;
}

int TfrmBaseGene::FindDateRule(const AnsiString& name) const
{
    // Returns the index of the first rule whose name matches without case, or -1.
    for (int i = 0; i < DateRuleList.Count(); ++i)
        if (SameText(ParseDateRule(DateRuleList.Get(i)).Name, name))
            return i;
    return -1;
}

AnsiString TfrmBaseGene::CaptureDate(const AnsiString& name, const AnsiString& text, bool endHalf) const
{
    const int index = FindDateRule(name);
    // Once any rules exist, a date field without one of its own stores nothing. With no rules at
    // all, the plain digits are stored.
    if (index < 0 && DateRuleList.Count() > 0)
        return {};
    const AnsiString digits = DateTextToDigits(text);
    if (index < 0)
        return digits;
    const DateRule rule = ParseDateRule(DateRuleList.Get(index));
    // The rule's end half is used only for the final text of a range rule; every other case uses
    // its begin half.
    return ApplyRuleHalf(digits, endHalf && rule.Range ? rule.End : rule.Begin);
}

AnsiString TfrmBaseGene::CapturePanel(const TSelectPanel* panel) const
{
    // A style not handled by the switch stores only its name.
    const AnsiString style = SelectStyleNames[panel->Style()];
    switch (panel->Style()) {
    case sp_Range:
        // A date range stores digits through the date rules, while any other range stores its
        // texts as shown.
        if (IsDateField(panel->Name()))
            return JoinFields({style, CaptureDate(panel->Name(), panel->BeginText(), false),
                               CaptureDate(panel->Name(), panel->FinalText(), true)});
        return JoinFields({style, PanelText(panel->BeginText()), PanelText(panel->FinalText())});
    case sp_Discrete:
        return JoinFields({style, JoinListField(PanelRows(panel))});
    case sp_UserChoice:
        // True stores the two texts and False the list, which gives the four and three fields that
        // RestorePanel checks for.
        if (panel->UserChoice())
            return JoinFields({style, "True", PanelText(panel->BeginText()), PanelText(panel->FinalText())});
        return JoinFields({style, "False", JoinListField(PanelRows(panel))});
    }
    return style;
}

AnsiString TfrmBaseGene::CaptureLine(const SaveEntry& entry) const
{
    // An invalid entry or a missing component still yields a line, an empty one, so line i keeps
    // answering entry i.
    TComponent* component = entry.Valid ? FindComponent(entry.Name) : nullptr;
    if (!component)
        return {};
    if (!HasProperty(component, entry.Property))
        return IsComboBox(component) ? IntToStr(GetOrdProp(component, "ItemIndex")) : AnsiString();
    if (auto* panel = dynamic_cast<const TSelectPanel*>(component); panel && SameText(entry.Property, "style"))
        return CapturePanel(panel);
    switch (PropertyKind(component, entry.Property)) {
    case TTypeKind::Integer:
    case TTypeKind::Char:
    case TTypeKind::Set:
        return IntToStr(GetOrdProp(component, entry.Property));
    case TTypeKind::Enumeration:
        return GetEnumProp(component, entry.Property);
    case TTypeKind::Float:
        return FloatToStr(GetFloatProp(component, entry.Property));
    case TTypeKind::String: {
        const AnsiString text = GetStrProp(component, entry.Property);
        // A date field stores its text as digits through CaptureDate.
        return LineSafe(IsDateField(entry.Name) ? CaptureDate(entry.Name, text, false) : text, InPanel::No);
    }
    default:
        return {};
    }
}

AnsiString TfrmBaseGene::CaptureValues(const AnsiString& list) const
{
    AnsiString values;
    for (const SaveEntry& entry : SplitSaveList(list))
        values += CaptureLine(entry) + "\r\n";
    return values;
}

bool TfrmBaseGene::GetValueString(const AnsiString& list, const AnsiString& schemeName, bool overwrite)
{
    try {
        // Values are captured before the server check, so a capture error is logged even when
        // there is no server.
        const AnsiString values = CaptureValues(list);
        if (Server.IsEmptyOrNull())
            return false;
        // The name and the values are converted to the data code page, but the list is sent as it
        // is; the date is today's, in yyyymmdd form.
        const Variant row = VarArrayOf({VxConverter->InterfaceToData(Variant(schemeName)), Variant(UserID),
                                        Variant(FormatDateTime("yyyymmdd", Date())), Variant(ProgramCode), Variant(list),
                                        VxConverter->InterfaceToData(Variant(values)), Variant(overwrite)});
        const Variant answer = Server.Call("InsertConTable", {row});
        // An empty or blank answer means the scheme was stored.
        return answer.IsEmptyOrNull() || answer.ToString().empty();
    } catch (const std::exception& error) {
        // Not shown: the caller reloads the list, which shows whether the scheme was stored.
        WriteAlertLog("schemes", "GetValueString: " + AnsiString(error.what()), "D");
        return false;
    }
}

// --- Restore.

AnsiString TfrmBaseGene::DigitsToDisplay(const AnsiString& digits) const
{
    // Renders stored digits with the host's date kind and separator.
    return FormatDate(SysDateKind, DateSeparatorText, DigitsToDate(Trim(digits)));
}

void TfrmBaseGene::RestorePanel(TSelectPanel* panel, const AnsiString& line)
{
    // Everything is read and checked before the panel changes, so a line that does not fit
    // leaves the panel as it was.
    const AnsiString sep(1, FieldSep);
    const AnsiString name = panel->Name();
    const AnsiString kind = NthField(line, sep, 1);
    if (kind == "sp_Range") {
        CheckFieldCount(line, 3, name);
        AnsiString begin = NthField(line, sep, 2);
        AnsiString final = NthField(line, sep, 3);
        if (IsDateField(name)) {
            CheckStoredDate(begin, name);
            CheckStoredDate(final, name);
            // The date mask is set before the texts are written.
            panel->SetEditMask(DateMask());
            begin = DigitsToDisplay(begin);
            final = DigitsToDisplay(final);
        }
        panel->SetBeginText(begin);
        panel->SetFinalText(final);
    } else if (kind == "sp_Discrete") {
        CheckFieldCount(line, 2, name);
        const auto rows = CompleteRows(NthField(line, sep, 2), name);
        panel->ClearList();
        panel->AddRows(rows);
    } else if (kind == "sp_UserChoice") {
        const AnsiString choice = NthField(line, sep, 2);
        if (choice != "True" && choice != "False")
            throw EConvertError("'" + choice + "' is not a choice of " + name);
        // True needs four fields and False three, matching what CapturePanel writes.
        CheckFieldCount(line, choice == "True" ? 4 : 3, name);
        const auto rows = choice == "True" ? std::vector<std::vector<AnsiString>>{} : CompleteRows(NthField(line, sep, 3), name);
        panel->SetUserChoice(choice == "True");
        if (choice == "True") {
            panel->SetBeginText(NthField(line, sep, 3));
            panel->SetFinalText(NthField(line, sep, 4));
        } else {
            panel->ClearList();
            panel->AddRows(rows);
        }
    } else if (!line.empty()) {
        // A blank line stored nothing for the panel; any other text is no line of a panel.
        throw EConvertError("'" + kind + "' is not a kind of selection panel line for " + name);
    }
}

// The inverse of CaptureLine's switch. StrToInt and StrToFloat throw on text that is not a number,
// and SetValueString catches that; other property kinds are left unchanged.
void TfrmBaseGene::RestoreProperty(TComponent* component, const SaveEntry& entry, const AnsiString& line)
{
    const AnsiString& property = entry.Property;
    switch (PropertyKind(component, property)) {
    case TTypeKind::Integer:
    case TTypeKind::Char:
    case TTypeKind::Set:
        SetOrdProp(component, property, StrToInt(Trim(line)));
        break;
    case TTypeKind::Enumeration:
        SetEnumProp(component, property, line);
        break;
    case TTypeKind::Float:
        SetFloatProp(component, property, StrToFloat(line));
        break;
    case TTypeKind::String:
        if (IsDateField(entry.Name)) {
            CheckStoredDate(line, entry.Name);
            // The stored digits are checked and turned into display text before anything is set,
            // and the mask is applied before the text.
            const AnsiString text = DigitsToDisplay(line);
            if (HasProperty(component, "EditMask"))
                SetStrProp(component, "EditMask", DateMask());
            SetStrProp(component, property, text);
        } else {
            SetStrProp(component, property, line);
        }
        break;
    default:
        break;
    }
}

void TfrmBaseGene::RestoreLine(const SaveEntry& entry, const AnsiString& line)
{
    TComponent* component = entry.Valid ? FindComponent(entry.Name) : nullptr;
    if (!component)
        return;
    // BeforeSetValue runs for every found component. A selection panel returns early, so
    // AfterSetValue is not called for it.
    BeforeSetValue(component, line);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
        // A panel is restored from its own line whatever property the entry names.
        RestorePanel(panel, line);
        return;
    }
    if (HasProperty(component, entry.Property))
        RestoreProperty(component, entry, line);
    else if (IsComboBox(component))
        SetOrdProp(component, "ItemIndex", StrToInt(Trim(line)));
    AfterSetValue(component, line);
}

bool TfrmBaseGene::SetValueString(const AnsiString& list, const AnsiString& values)
{
    // Starts empty on each call. The result is true only when no considered control failed.
    UnrestoredControls.clear();
    const std::vector<SaveEntry> entries = SplitSaveList(list);
    const std::vector<AnsiString> lines = SplitValueLines(values);
    // A stored list only says in which order its values stand: what a scheme may set is what the
    // form saves today, so a stored entry that names anything else is skipped.
    std::vector<AnsiString> saved;
    // The form's own SaveList entries, as lowercase "name.property", decide which stored entries
    // may be applied.
    for (const SaveEntry& own : SplitSaveList(SaveList))
        if (own.Valid)
            saved.push_back(LowerCase(own.Name + "." + own.Property));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SaveEntry& entry = entries[i];
        // Invalid entries and controls not on the form are skipped quietly and are not counted as
        // unrestored.
        if (!entry.Valid || !FindComponent(entry.Name))
            continue;
        if (std::find(saved.begin(), saved.end(), LowerCase(entry.Name + "." + entry.Property)) == saved.end()) {
            WriteAlertLog("schemes", "SetValueString: " + entry.Name + "." + entry.Property
                                         + " is not among the properties the form saves; skipped", "D");
            continue;
        }
        // A value that does not fit its control leaves that control as it was; the others are
        // still restored, and the caller names the ones that were not.
        try {
            // A value string shorter than its list was cut off: the controls past its end keep their values.
            if (i >= lines.size())
                throw EConvertError("the values end at line " + IntToStr(static_cast<int>(lines.size())) + " of "
                                    + IntToStr(static_cast<int>(entries.size())));
            // Entry i takes line i, the positions CaptureValues wrote them in.
            RestoreLine(entry, lines[i]);
        } catch (const std::exception& error) {
            WriteAlertLog("schemes", "SetValueString: " + entry.Name + "." + entry.Property + ": " + error.what(), "D");
            // A control with several failing entries is named only once.
            if (std::find(UnrestoredControls.begin(), UnrestoredControls.end(), entry.Name) == UnrestoredControls.end())
                UnrestoredControls.push_back(entry.Name);
        }
    }
    // The caller uses false to show UnrestoredControls.
    return UnrestoredControls.empty();
}

} // namespace kvtr
