/*
 * Drives a form's scheme dialog and its scheme list from script words. AnswerSchemeDialog reads
 * every CONDITION=RULE word at once, so a rule that cannot be read raises before anything is
 * queued. It then queues one action for the next dialog: type the name, apply each rule through
 * the dialog's components found by name, and click OK or Cancel. A failure inside the dialog goes
 * to fail and ends the dialog with mrCancel. RunSchemeCommand works on lstCondition of an open
 * form, selecting items by caption and clicking its buttons.
 */
#include "host/SchemeScript.h"

#include "host/HostText.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListItem.h"
#include "platform/controls/TListView.h"
#include "platform/forms/TForm.h"

#include <kvtr/Exception.h>

#include <QAbstractItemView>
#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace kvtr::host {

namespace {

/// One half of a date rule as a script gives it.
struct RuleHalf {
    // On is FLAG Y; the other four stay as the text ParseHalf checked. Amount and Days are typed
    // into edits as given, and Unit and Anchor become combo indexes.
    bool On = false;
    std::string Amount, Unit, Anchor, Days;
};

/// A rule for one date condition of the dialog: its caption or number, and one or two halves.
struct ConditionRule {
    std::string Condition;
    std::vector<RuleHalf> Halves;
};

// std::getline drops a trailing empty piece, so "a,b," gives {"a","b"}, "a,,b" gives {"a","","b"},
// and an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

// An optional sign, then at least one digit: "" and "-" are false and "+7" is true. The size is
// not bounded, so a later std::stoi can still throw for a value beyond int.
bool IsInteger(const std::string& text)
{
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return i < text.size() && std::all_of(text.begin() + static_cast<long>(i), text.end(), ::isdigit);
}

// Example: "Y,-1,1,2,0" gives On true, Amount "-1", Unit "1", Anchor "2" and Days "0". word is the
// whole script word and is used only in the error text.
RuleHalf ParseHalf(const std::string& text, const std::string& word)
{
    const std::vector<std::string> parts = Split(text, ',');
    const bool ok = parts.size() == 5 && (parts[0] == "Y" || parts[0] == "N") && IsInteger(parts[1])
        && (parts[2] == "0" || parts[2] == "1") && (parts[3] == "0" || parts[3] == "1" || parts[3] == "2")
        && IsInteger(parts[4]);
    if (!ok)
        throw Exception("the date rule " + word + " is not CONDITION=FLAG,AMOUNT,UNIT,ANCHOR,DAYS "
                        "(FLAG Y or N, UNIT 0 weeks or 1 months, ANCHOR 0 days, 1 first or 2 last day)");
    return {parts[0] == "Y", parts[1], parts[2], parts[3], parts[4]};
}

// rfind takes the last '=', so a caption may itself contain '='. "Due=Y,0,0,0,0/N,0,0,0,0" gives
// two halves. "Due=" gives none and is refused. Every half is parsed before the count is checked,
// so a malformed half is reported first.
ConditionRule ParseRule(const std::string& word)
{
    const std::size_t equals = word.rfind('=');
    if (equals == std::string::npos || equals == 0)
        throw Exception("the date rule " + word + " names no condition (CONDITION=RULE)");
    ConditionRule rule{word.substr(0, equals), {}};
    for (const std::string& half : Split(word.substr(equals + 1), '/'))
        rule.Halves.push_back(ParseHalf(half, word));
    if (rule.Halves.empty() || rule.Halves.size() > 2)
        throw Exception("the date rule " + word + " has one half, or two joined by /");
    return rule;
}

template <typename T>
T* Part(TForm& form, const char* name)
{
    // A missing component and one of another type both raise the same error, which names the
    // component.
    auto* part = dynamic_cast<T*>(form.FindComponent(name));
    if (!part)
        throw Exception(std::string("the scheme dialog has no ") + name);
    return part;
}

// Focuses the control first when it can take the focus, as typing would. A control that cannot
// take the focus still gets the text.
void Enter(TWinControl* control, const AnsiString& text)
{
    if (control->CanFocus())
        control->SetFocus();
    control->SetText(text);
}

void Choose(TComboBox* combo, const std::string& index)
{
    if (combo->CanFocus())
        combo->SetFocus();
    // index is decimal text. For the halves it is one ParseHalf allowed, and for the condition it
    // is one ApplyRule already checked against the item count.
    combo->SelectByUser(std::stoi(index));
}

// Puts one half into its line of the dialog: the check box as asked, then (when on) the inputs.
void ApplyHalf(TForm& form, const RuleHalf& half, const char* names[5])
{
    // names are ordered check box, amount, unit, anchor and days. The box is clicked only when its
    // state differs from FLAG, so a box already right is left alone.
    auto* check = Part<TControl>(form, names[0]);
    if ((GetOrdProp(check, "Checked") != 0) != half.On)
        check->Click();
    if (!half.On)
        return;
    Enter(Part<TWinControl>(form, names[1]), half.Amount);
    Choose(Part<TComboBox>(form, names[2]), half.Unit);
    Choose(Part<TComboBox>(form, names[3]), half.Anchor);
    // Enabled is read after unit and anchor were chosen, so Days is typed only when the days field
    // is enabled at that point.
    if (auto* days = Part<TWinControl>(form, names[4]); days->Enabled())
        Enter(days, half.Days);
}

void ApplyRule(TForm& form, const ConditionRule& rule)
{
    // The condition is looked up by caption first, then by number from 1. For example, "3" that is
    // no caption selects index 2. A caption that reads as a number still matches as a caption.
    auto* conditions = Part<TComboBox>(form, "cbodatecondition");
    const AnsiString caption = Utf8ToAnsi(rule.Condition);
    int index = conditions->Items()->IndexOf(caption);
    if (index < 0 && IsInteger(rule.Condition))
        index = std::stoi(rule.Condition) - 1;
    if (index < 0 || index >= conditions->Items()->Count()) {
        std::string known;
        for (int i = 0; i < conditions->Items()->Count(); ++i)
            known += (known.empty() ? "" : ", ") + AnsiToUtf8(conditions->Items()->Get(i));
        throw Exception("the scheme dialog has no date condition " + rule.Condition + " (it has: " + known + ")");
    }
    Choose(conditions, std::to_string(index));
    // pnSp is read after the condition was chosen. A visible pnSp means a range, which needs
    // exactly two halves; otherwise exactly one half is needed.
    const bool range = Part<TControl>(form, "pnSp")->Visible();
    if (range != (rule.Halves.size() == 2))
        throw Exception("the date condition " + rule.Condition + (range ? " is a range: give two halves joined by /"
                                                                         : " is a single date: give one rule"));
    // Component names in the order ApplyHalf expects. A single date fills the first line; a range
    // fills the begin and end lines.
    const char* single[5] = {"edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2"};
    const char* begin[5] = {"spDate_B", "seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2"};
    const char* end[5] = {"spDate_E", "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"};
    ApplyHalf(form, rule.Halves[0], range ? begin : single);
    if (range)
        ApplyHalf(form, rule.Halves[1], end);
}

TListView* SchemeList(TForm& form)
{
    auto* list = dynamic_cast<TListView*>(form.FindComponent("lstCondition"));
    if (!list)
        throw Exception("the form has no scheme list");
    return list;
}

std::vector<AnsiString> Captions(const TListView* list)
{
    std::vector<AnsiString> captions;
    for (int i = 0; i < list->Items()->Count(); ++i)
        captions.push_back(list->Items()->Item(i)->Caption());
    return captions;
}

// Selects the first item whose caption equals the name after conversion to ANSI. Nothing is
// selected when no item matches.
TListItem* SelectScheme(TListView* list, const std::string& name)
{
    const AnsiString caption = Utf8ToAnsi(name);
    for (int i = 0; i < list->Items()->Count(); ++i) {
        if (list->Items()->Item(i)->Caption() == caption) {
            list->SetItemIndex(i);
            return list->Items()->Item(i);
        }
    }
    throw Exception("the scheme list holds no scheme " + name);
}

void ClickPart(TForm& form, const char* name)
{
    auto* button = dynamic_cast<TControl*>(form.FindComponent(name));
    // A hidden or disabled button raises instead of being clicked silently.
    if (!button || !button->Enabled() || !button->Visible())
        throw Exception(std::string(name) + " cannot be clicked");
    button->Click();
}

// Renames in place: start the caption editor, type into the QLineEdit under the list's view, then
// commit. Without an editor, the edit is ended unsaved before raising. A name missing after the
// commit is only logged.
void Rename(TListView* list, const std::string& oldName, const std::string& newName, std::ostream& log)
{
    TListItem* item = SelectScheme(list, oldName);
    if (!item->EditCaption())
        throw Exception("the scheme " + oldName + " cannot be renamed here");
    auto* editor = list->View() ? list->View()->findChild<QLineEdit*>() : nullptr;
    if (!editor) {
        list->EndEditing(false);
        throw Exception("the scheme list opened no editor for " + oldName);
    }
    editor->setText(QString::fromStdString(newName));
    list->EndEditing(true);
    const auto captions = Captions(list);
    if (std::find(captions.begin(), captions.end(), Utf8ToAnsi(newName)) == captions.end())
        log << "note: the scheme " << oldName << " was not renamed to " << newName << "\n";
}

std::string Joined(const std::vector<AnsiString>& captions)
{
    std::string text;
    for (const AnsiString& caption : captions)
        text += (text.empty() ? "" : ", ") + AnsiToUtf8(caption);
    return text;
}

// Compares the sorted captions, so order does not matter but duplicates count. No names means the
// list must be empty.
void ExpectSchemes(TListView* list, const std::vector<std::string>& names)
{
    std::vector<AnsiString> wanted;
    for (const std::string& name : names)
        wanted.push_back(Utf8ToAnsi(name));
    std::vector<AnsiString> listed = Captions(list);
    std::sort(wanted.begin(), wanted.end());
    std::sort(listed.begin(), listed.end());
    if (listed != wanted)
        throw Exception("the scheme list holds [" + Joined(listed) + "], not [" + Joined(wanted) + "]");
}

} // namespace

void AnswerSchemeDialog(ScriptedDialogDriver& driver, const std::vector<std::string>& words,
                        std::function<void(const std::string&)> fail)
{
    // Only a lone "cancel" cancels. With rules after it, "cancel" is taken as the scheme's name.
    // Empty words give an empty name and no rules.
    const bool cancel = words.size() == 1 && words[0] == "cancel";
    std::vector<ConditionRule> rules;
    for (std::size_t i = 1; i < words.size(); ++i)
        rules.push_back(ParseRule(words[i]));
    const AnsiString name = Utf8ToAnsi(words.empty() ? std::string() : words[0]);
    // Everything is captured by value, because the action runs later, when the dialog is shown.
    driver.Act([cancel, name, rules, fail](TForm& form) {
        // The presence of edConName is the test that the form is a scheme dialog.
        if (!form.FindComponent("edConName")) {
            fail(std::string("a scheme dialog was expected, ") + form.ClassName() + " came");
            return;
        }
        try {
            if (cancel) {
                ClickPart(form, "btnCancel");
                return;
            }
            Enter(Part<TWinControl>(form, "edConName"), name);
            for (const ConditionRule& rule : rules)
                ApplyRule(form, rule);
            ClickPart(form, "btnOk");
        } catch (const std::exception& error) {
            fail(error.what());
            form.SetModalResult(mrCancel);
        }
    });
}

// The verb is case-insensitive, and words.at(0) raises when there is none. need(n) requires n
// names after the verb; extra words are ignored.
void RunSchemeCommand(TForm& form, const std::vector<std::string>& words, std::ostream& log)
{
    TListView* list = SchemeList(form);
    std::string verb = words.at(0);
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto need = [&](std::size_t count) {
        if (words.size() < count + 1)
            throw Exception("scheme " + verb + " needs " + std::to_string(count) + " name(s)");
    };
    if (verb == "open") {
        need(1);
        SelectScheme(list, words[1]);
        ClickPart(form, "btnOpen");
    } else if (verb == "delete") {
        need(1);
        SelectScheme(list, words[1]);
        ClickPart(form, "btnDelete");
    } else if (verb == "rename") {
        need(2);
        Rename(list, words[1], words[2], log);
    } else if (verb == "expect") {
        ExpectSchemes(list, {words.begin() + 1, words.end()});
    } else if (verb == "list") {
        log << "schemes: " << Joined(Captions(list)) << "\n";
    } else {
        throw Exception("scheme takes open, rename, delete, expect or list, not " + words[0]);
    }
}

} // namespace kvtr::host
