// The moving date conditions of a periodic job: the rule panel of the schedule page, the rules of
// the concrete form's date conditions, the date rule array of the request and the rewrite of the
// condition values for the first run.

#include "jobs/TfrmBaseOpt.h"

#include "schedule/MovingValues.h"

#include "controls/TSelectPanel.h"
#include "controls/TVxSpinEdit.h"
#include "infra/LibStrs.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TTabSheet.h"
#include "platform/runtime/SysUtils.h"

namespace kvtr {

namespace {

// One control character joins the fields of a rule: RuleLine, AddDateRule, StoreDateRule and
// DateRuleArray join with it, and RuleFields splits on it.
const AnsiString RuleSep(1, '\x03');
// The framework's own date fields close the form's list of date fields.
constexpr int FrameworkDateFields = 4;

// Cuts the rule apart at each RuleSep, front to back. Fields come back in stored order: index 0 is
// the kind, 1 the name, then the line fields, and the last field is the date kind.
std::vector<AnsiString> RuleFields(const AnsiString& rule)
{
    std::vector<AnsiString> fields;
    AnsiString rest = rule;
    while (!rest.empty())
        fields.push_back(CutField(rest, RuleSep));
    return fields;
}

// Reads a field that is absent as an empty text. A short or damaged rule then shows unchecked
// lines and index 0, and never an out-of-range access.
AnsiString FieldOf(const std::vector<AnsiString>& fields, std::size_t at)
{
    return at < fields.size() ? fields[at] : AnsiString();
}

// Holds the addresses of the form's control fields, so MakeRuleLine can store each new control
// where the handlers expect it. Each name is also the component name.
struct RuleLineControls {
    TCheckBox** Moves;
    const char* MovesName;
    const char* MovesCaption;
    TVxSpinEdit** Amount;
    const char* AmountName;
    TComboBox** Unit;
    const char* UnitName;
    TComboBox** Anchor;
    const char* AnchorName;
    TVxSpinEdit** Days;
    const char* DaysName;
};

// Builds one rule line at height top: checkbox, amount, unit list, anchor list and day count. The
// amount takes -99..99 and the day count -999..999; CheckRuleNumbers and the exit checks test
// against these bounds.
void MakeRuleLine(TComponent* owner, TWinControl* parent, const RuleLineControls& line, int top)
{
    *line.Moves = Make<TCheckBox>(owner, parent, line.MovesName, 0, top, 104, 17);
    (*line.Moves)->SetCaption(line.MovesCaption);
    // The labels take the suffix of the line's amount edit (seDay1, seDay_B1, seDay_E1) in their
    // names, so that language files reach them.
    const AnsiString suffix = AnsiString(line.AmountName).substr(5);
    MakeLabel(owner, parent, ("lblRunDay" + suffix).c_str(), "=预定运行日", 106, top + 2);
    *line.Amount = Make<TVxSpinEdit>(owner, parent, line.AmountName, 184, top - 2, 40, 21);
    (*line.Amount)->SetMinValue(-99);
    (*line.Amount)->SetMaxValue(99);
    *line.Unit = Make<TComboBox>(owner, parent, line.UnitName, 226, top - 2, 42, 21);
    *line.Anchor = Make<TComboBox>(owner, parent, line.AnchorName, 270, top - 2, 76, 21);
    *line.Days = Make<TVxSpinEdit>(owner, parent, line.DaysName, 348, top - 2, 42, 21);
    (*line.Days)->SetMinValue(-999);
    (*line.Days)->SetMaxValue(999);
    MakeLabel(owner, parent, ("lblDayUnit" + suffix).c_str(), "天", 392, top + 2);
    // Drop-down lists allow only listed items, so the index RuleLine stores is always an item
    // index or -1.
    for (TComboBox* combo : {*line.Unit, *line.Anchor})
        combo->SetStyle(csDropDownList);
    // The item order is part of the stored rule. Unit index 1 is the one spChangeDate_EClick
    // forces for year-month rules, and anchor index 0 is the only one that uses the day count.
    for (const char* item : {"周", "月"})
        (*line.Unit)->Items()->Add(item);
    for (const char* item : {"加/减", "第一天", "最后一天"})
        (*line.Anchor)->Items()->Add(item);
    // Everything but the checkbox starts disabled; EnableRuleLine turns the line on once the
    // checkbox is checked.
    for (TWinControl* control : std::initializer_list<TWinControl*>{*line.Amount, *line.Unit, *line.Anchor, *line.Days})
        control->SetEnabled(false);
}

} // namespace

void TfrmBaseOpt::CreateDateRuleControls()
{
    MakeLabel(this, gbDynamicFields, "lblRuleCondition", "   条件:", 4, 20);
    cbocondition = Make<TComboBox>(this, gbDynamicFields, "cbocondition", 52, 16, 200, 21);
    cbocondition->SetStyle(csDropDownList);
    // pnEdit (one line) and pnSp (begin and end lines) share one place. cboconditionChange shows
    // exactly one of them, by the kind of the chosen rule.
    pnEdit = Make<TPanel>(this, gbDynamicFields, "pnEdit", 8, 42, 406, 24);
    pnSp = Make<TPanel>(this, gbDynamicFields, "pnSp", 8, 42, 406, 46);
    for (TPanel* panel : {pnEdit, pnSp}) {
        panel->SetCaption("");
        panel->SetBevelOuter(bvNone);
    }
    pnSp->SetVisible(false);
    MakeRuleLine(this, pnEdit, {&edChangeDate, "edChangeDate", "变动日期", &seDay1, "seDay1", &cboDay1, "cboDay1",
                                &cboDay2, "cboDay2", &seDay2, "seDay2"}, 3);
    MakeRuleLine(this, pnSp, {&spChangeDate_B, "spChangeDate_B", "变动起始日期", &seDay_B1, "seDay_B1", &cboDay_B1,
                              "cboDay_B1", &cboDay_B2, "cboDay_B2", &seDay_B2, "seDay_B2"}, 3);
    MakeRuleLine(this, pnSp, {&spChangeDate_E, "spChangeDate_E", "变动截止日期", &seDay_E1, "seDay_E1", &cboDay_E1,
                              "cboDay_E1", &cboDay_E2, "cboDay_E2", &seDay_E2, "seDay_E2"}, 26);
}

// Change events store the rule only while EditingDateRule is set, and only the Enter handlers set
// it. Programmatic changes made while a rule is loaded therefore do not write back half a rule.
// Checkbox clicks store unless m_loadingRule is set.
void TfrmBaseOpt::HookDateRuleControls()
{
    cbocondition->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::cboconditionChange));
    edChangeDate->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::edChangeDateClick));
    spChangeDate_B->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::spChangeDate_BClick));
    spChangeDate_E->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::spChangeDate_EClick));
    cboDay2->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::cboDay2Change));
    cboDay_B2->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::cboDay_B2Change));
    cboDay_E2->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::cboDay_E2Change));
    // The day counts store like the other counts: a typed number of days is part of the rule.
    seDay1->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::seDay1Change));
    // The day count and the unit of the single line share the amount's change handler; they are
    // plain parts of the rule.
    seDay2->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::seDay1Change));
    cboDay1->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::seDay1Change));
    for (TWinControl* control : std::initializer_list<TWinControl*>{seDay1, cboDay1, cboDay2, seDay2})
        control->SetOnEnter(TNotifyEvent(this, &TfrmBaseOpt::seDay1Enter));
    for (TCustomEdit* count : std::initializer_list<TCustomEdit*>{seDay_B1, seDay_B2, seDay_E1, seDay_E2})
        count->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::seDay_B1Change));
    for (TComboBox* unit : {cboDay_B1, cboDay_E1})
        unit->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::seDay_B1Change));
    for (TWinControl* control : std::initializer_list<TWinControl*>{spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2,
                                                                    seDay_B2, spChangeDate_E, seDay_E1, cboDay_E1,
                                                                    cboDay_E2, seDay_E2})
        control->SetOnEnter(TNotifyEvent(this, &TfrmBaseOpt::seDay_B1Enter));
    // All six counts leave through LeaveNumberField with "0". An empty or zero count becomes 0
    // there, and an out-of-range count is refused.
    for (TVxSpinEdit* count : {seDay1, seDay2, seDay_B1, seDay_B2, seDay_E1, seDay_E2})
        count->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::seDay_B1Exit));
}

// --- Building the rules.

AnsiString TfrmBaseOpt::RuleLine(TCheckBox* moves, TVxSpinEdit* amount, TComboBox* unit, TComboBox* anchor,
                                 TVxSpinEdit* days)
{
    // Five fields: Y/N, amount text, unit index, anchor index, day text. For example, checked, 2,
    // month, add/subtract, 5 gives Y,2,1,0,5. The texts are stored as typed; CheckRuleNumbers
    // checks them later.
    return AnsiString(moves->Checked() ? "Y" : "N") + RuleSep + amount->Text() + RuleSep + IntToStr(unit->ItemIndex())
        + RuleSep + IntToStr(anchor->ItemIndex()) + RuleSep + days->Text();
}

// Adds the caption and the rule at the same position, so a list index is also a DateRules index.
// Kind "0" gives 13 fields (date kind at 12); kind "1" gives 8 (date kind at 7).
void TfrmBaseOpt::AddDateRule(const AnsiString& caption, const AnsiString& kind, const AnsiString& name,
                              const char* dateKind)
{
    cbocondition->Items()->Add(caption);
    const AnsiString lines = kind == "0"
        ? RuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2) + RuleSep
            + RuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2)
        : RuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
    DateRules.push_back(kind + RuleSep + name + RuleSep + lines + RuleSep + dateKind);
}

// Rebuilds both lists from DateFieldList. A select panel gives one two-line condition. An edit
// gives one condition for each row of texts whose element 1 names it, captioned by element 0.
// Names that match no component, or any other kind of control, are passed over.
void TfrmBaseOpt::ListDateConditions(const Variant& texts)
{
    DateRules.clear();
    cbocondition->Items()->Clear();
    std::vector<AnsiString> names;
    AnsiString rest = DateFieldList;
    while (!rest.empty())
        names.push_back(Trim(CutField(rest, ",")));
    // The last FrameworkDateFields names are left out. With 7 names, only the first 3 are
    // examined; with fewer than 4, own is negative and nothing is listed.
    const int own = static_cast<int>(names.size()) - FrameworkDateFields;
    for (int i = 0; i < own; ++i) {
        TComponent* field = FindComponent(names[i]);
        if (auto* panel = dynamic_cast<TSelectPanel*>(field)) {
            AddDateRule(panel->Caption(), "0", names[i], "D");
            continue;
        }
        if (!field || !dynamic_cast<TCustomEdit*>(field))
            continue;
        // An edit may stand in several rows; each row is a condition of its own.
        for (int row = 1; row <= ConditionCount - BaseRowCount; ++row) {
            const Variant& text = texts[row];
            if (text.IsArray() && text[1].ToString() == names[i])
                AddDateRule(text[0].ToString(), "1", names[i], "D");
        }
    }
    // With no condition, the whole group is disabled and nothing is selected.
    gbDynamicFields->SetEnabled(cbocondition->Items()->Count() > 0);
    if (cbocondition->Items()->Count() > 0)
        cbocondition->SetItemIndex(0);
}

// EditingDateRule is cleared first, so the combo resets below do not store into a rule.
void TfrmBaseOpt::BuildDateRules()
{
    EditingDateRule = false;
    try {
        // The texts array runs from 1 and has at least one element, even when ConditionCount is 0.
        Variant texts(VariantArray(1, std::max(ConditionCount, 1)));
        FillConditionTexts(texts, ConditionCount - BaseRowCount);
        // FirstPeriodic is read before SetPageDefaults, which also reads it. Only the first build
        // resets the combos and lists the conditions; later toggles keep the rules as edited.
        const bool first = FirstPeriodic;
        SetPageDefaults();
        if (first) {
            for (TComboBox* combo : {cboDay_B1, cboDay_B2, cboDay_E1, cboDay_E2, cboDay1, cboDay2})
                combo->SetItemIndex(0);
            ListDateConditions(texts);
        }
        // Loads the selected rule into the panel, since setting the index in ListDateConditions
        // does not call this handler here.
        if (cbocondition->Items()->Count() > 0)
            cboconditionChange(cbocondition);
    } catch (const std::exception& error) {
        RecordError(error.what());
        if (cbocondition->Items()->Count() > 0)
            cbocondition->SetItemIndex(0);
    }
    // Cleared even after a failure, so a later toggle does not list the conditions again.
    FirstPeriodic = false;
}

// --- Showing and editing a rule.

void TfrmBaseOpt::ShowRuleLine(const std::vector<AnsiString>& fields, int at, TCheckBox* moves, TVxSpinEdit* amount,
                               TComboBox* unit, TComboBox* anchor, TVxSpinEdit* days)
{
    // at is the index of the Y/N field: 2 for the single or begin line, 7 for the end line. An
    // unreadable index becomes 0.
    moves->SetChecked(FieldOf(fields, at) == "Y");
    amount->SetText(FieldOf(fields, at + 1));
    unit->SetItemIndex(StrToIntDef(FieldOf(fields, at + 2), 0));
    anchor->SetItemIndex(StrToIntDef(FieldOf(fields, at + 3), 0));
    days->SetText(FieldOf(fields, at + 4));
}

void TfrmBaseOpt::cboconditionChange(TObject*)
{
    // Cleared so that combo changes made while loading do not store a partly loaded rule.
    EditingDateRule = false;
    const int index = cbocondition->ItemIndex();
    if (index < 0 || index >= static_cast<int>(DateRules.size()))
        return;
    const std::vector<AnsiString> fields = RuleFields(DateRules[index]);
    const bool panel = FieldOf(fields, 0) == "0";
    // m_loadingRule stops the click handlers called below from storing. The one StoreDateRule at
    // the end writes the rule back as the controls now show it and refreshes the coming runs.
    m_loadingRule = true;
    pnSp->SetVisible(panel);
    pnEdit->SetVisible(!panel);
    if (panel) {
        ShowRuleLine(fields, 2, spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
        ShowRuleLine(fields, 7, spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
        spChangeDate_BClick(cbocondition);
        spChangeDate_EClick(cbocondition);
    } else {
        ShowRuleLine(fields, 2, edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
        edChangeDateClick(cbocondition);
    }
    m_loadingRule = false;
    StoreDateRule();
}

// The date kind is the last field, at 12 for a two-line rule and 7 for a single one; "M" marks a
// year-month date.
bool TfrmBaseOpt::SelectedRuleIsYearMonth() const
{
    const int index = cbocondition->ItemIndex();
    if (index < 0 || index >= static_cast<int>(DateRules.size()))
        return false;
    const std::vector<AnsiString> fields = RuleFields(DateRules[index]);
    return FieldOf(fields, FieldOf(fields, 0) == "0" ? 12 : 7) == "M";
}

// A year-month line keeps only the amount editable. The day count also needs anchor 0; with "first
// day" or "last day" it is unused.
void TfrmBaseOpt::EnableRuleLine(TCheckBox* moves, TVxSpinEdit* amount, TComboBox* unit, TComboBox* anchor,
                                 TVxSpinEdit* days, bool yearMonth)
{
    const bool on = moves->Checked();
    amount->SetEnabled(on);
    unit->SetEnabled(on && !yearMonth);
    anchor->SetEnabled(on && !yearMonth);
    // The day count counts only when days are added.
    days->SetEnabled(on && !yearMonth && anchor->ItemIndex() == 0);
}

void TfrmBaseOpt::edChangeDateClick(TObject*)
{
    EnableRuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, SelectedRuleIsYearMonth());
    if (!m_loadingRule)
        StoreDateRule();
}

void TfrmBaseOpt::spChangeDate_BClick(TObject*)
{
    EnableRuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2, SelectedRuleIsYearMonth());
    if (!m_loadingRule)
        StoreDateRule();
}

// Only the end line is forced to unit index 1 for a year-month rule; the begin line is not.
void TfrmBaseOpt::spChangeDate_EClick(TObject*)
{
    const bool yearMonth = SelectedRuleIsYearMonth();
    if (yearMonth)
        cboDay_E1->SetItemIndex(1);
    EnableRuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2, yearMonth);
    if (!m_loadingRule)
        StoreDateRule();
}

// Re-enables the line for the new anchor; it stores only when the change comes from the user's
// editing.
void TfrmBaseOpt::cboDay2Change(TObject*)
{
    EnableRuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, SelectedRuleIsYearMonth());
    if (EditingDateRule)
        StoreDateRule();
}

void TfrmBaseOpt::cboDay_B2Change(TObject*)
{
    EnableRuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2, SelectedRuleIsYearMonth());
    if (EditingDateRule)
        StoreDateRule();
}

void TfrmBaseOpt::cboDay_E2Change(TObject*)
{
    EnableRuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2, SelectedRuleIsYearMonth());
    if (EditingDateRule)
        StoreDateRule();
}

void TfrmBaseOpt::seDay1Change(TObject*)
{
    if (EditingDateRule)
        StoreDateRule();
}

void TfrmBaseOpt::seDay_B1Change(TObject*)
{
    if (EditingDateRule)
        StoreDateRule();
}

// Set on entering any rule control and cleared by cboconditionChange and BuildDateRules.
void TfrmBaseOpt::seDay1Enter(TObject*)
{
    EditingDateRule = true;
}

void TfrmBaseOpt::seDay_B1Enter(TObject*)
{
    EditingDateRule = true;
}

void TfrmBaseOpt::seDay_B1Exit(TObject* sender)
{
    LeaveNumberField(sender, "0");
}

// Rewrites the selected rule from the controls, keeping its kind, name and date kind. With no
// selection or a stale index it does nothing.
void TfrmBaseOpt::StoreDateRule()
{
    const int index = cbocondition->ItemIndex();
    if (index < 0 || index >= static_cast<int>(DateRules.size()))
        return;
    const std::vector<AnsiString> fields = RuleFields(DateRules[index]);
    const bool panel = FieldOf(fields, 0) == "0";
    const AnsiString lines = panel
        ? RuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2) + RuleSep
            + RuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2)
        : RuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
    DateRules[index] = FieldOf(fields, 0) + RuleSep + FieldOf(fields, 1) + RuleSep + lines + RuleSep
        + FieldOf(fields, panel ? 12 : 7);
    // Restores pnEdit as the counterpart of pnSp; btnPeriodClick hides pnEdit.
    pnEdit->SetVisible(!pnSp->Visible());
    RefreshComingRuns();
}

// --- The request.

Variant TfrmBaseOpt::DateRuleArray(const Variant& texts) const
{
    // Element 0 holds the count and rules sit at 1..n. With no rules, the array is just {0}.
    const int n = static_cast<int>(DateRules.size());
    VariantArray rules(0, n);
    rules[0] = n;
    for (int i = 0; i < n; ++i) {
        // The row goes with the rule sent; the stored rule stays as the user made it, so that a
        // second OK does not carry the row twice.
        AnsiString rule = DateRules[i];
        // The rule's name, compared with element 1 of each text row. A rule named in rows 2 and 5
        // goes out with RuleSep "2" RuleSep "5" appended.
        const AnsiString name = NthField(rule, RuleSep, 2);
        for (int row = texts.LowBound(); row <= texts.HighBound(); ++row)
            if (texts[row].IsArray() && texts[row][1].ToString() == name)
                rule += RuleSep + IntToStr(row);
        rules[i + 1] = rule;
    }
    return Variant(std::move(rules));
}

// Values move relative to m_firstRunDay, which PackFirstRun sets, so PackFirstRun has to run
// before this.
void TfrmBaseOpt::RewriteFirstRunValues(Variant& values, const Variant& rules) const
{
    ApplyDateRules(values, rules, m_firstRunDay);
}

// --- Checks before the rules go out.

void TfrmBaseOpt::ShowDateRule(int index)
{
    pgOption->SetActivePage(tsPeriodOption);
    // Reloads only when another rule is selected, so edits in the panel for the current one stay.
    if (cbocondition->ItemIndex() != index) {
        cbocondition->SetItemIndex(index);
        cboconditionChange(cbocondition);
    }
}

bool TfrmBaseOpt::CheckRuleNumbers()
{
    // What the rule panel shows is what goes (see AppendSchedule).
    StoreDateRule();
    // Checks the stored texts; the controls only give the bounds and the field to refuse. A
    // single-line rule's second entry is null and is skipped, as is any unchecked line. An amount
    // of 150 exceeds 99, so that rule is shown and its amount refused.
    for (std::size_t i = 0; i < DateRules.size(); ++i) {
        const std::vector<AnsiString> fields = RuleFields(DateRules[i]);
        const bool panel = FieldOf(fields, 0) == "0";
        const struct { int at; TVxSpinEdit* amount; TVxSpinEdit* days; } lines[] = {
            {2, panel ? seDay_B1 : seDay1, panel ? seDay_B2 : seDay2},
            {7, panel ? seDay_E1 : nullptr, panel ? seDay_E2 : nullptr},
        };
        for (const auto& line : lines) {
            if (!line.amount || FieldOf(fields, line.at) != "Y")
                continue;
            TVxSpinEdit* bad = nullptr;
            if (NumberOutOfRange(FieldOf(fields, line.at + 1), line.amount))
                bad = line.amount;
            // The day count counts only when days are added.
            else if (FieldOf(fields, line.at + 3) == "0" && NumberOutOfRange(FieldOf(fields, line.at + 4), line.days))
                bad = line.days;
            if (!bad)
                continue;
            ShowDateRule(static_cast<int>(i));
            RefuseNumber(bad);
            return false;
        }
    }
    return true;
}

bool TfrmBaseOpt::CheckMovedDates()
{
    const AnsiString lowest = "17530101";
    const AnsiString highest = "99991231";
    // Each rule is moved to the first run day. Start or end dates that come out invalid or absent
    // from the calendar stop the send, naming the condition and the bounds lowest and highest.
    // Rules that do not parse are passed over.
    for (std::size_t i = 0; i < DateRules.size(); ++i) {
        const std::optional<MovingDateRule> rule = ParseMovingDateRule(DateRules[i]);
        if (!rule)
            continue;
        MovingValue moved;
        try {
            moved = MovingDateValue(*rule, m_firstRunDay);
        } catch (const std::exception&) {
            continue; // a count that is no number fails the rewrite of the values, which says so
        }
        for (const std::optional<std::string>& date : {moved.Start, moved.End}) {
            if (!date)
                continue;
            // A date the calendar cannot hold comes back empty, and an empty date would make the
            // report use the day it runs.
            const AnsiString digits = rule->YearMonth ? *date + "01" : AnsiString(*date);
            if (digits.size() == 8 && IsValidDigitsDate(digits))
                continue;
            ShowDateRule(static_cast<int>(i));
            if (cbocondition->CanFocus())
                cbocondition->SetFocus();
            // Item i is the caption of DateRules[i], because AddDateRule adds both together.
            ShowMessageCode("E;000039;" + cbocondition->Items()->Get(static_cast<int>(i)) + ";"
                            + FormatDate(SysDateKind, DateSeparatorText, DigitsToDate(lowest)) + ";"
                            + FormatDate(SysDateKind, DateSeparatorText, DigitsToDate(highest)));
            return false;
        }
    }
    return true;
}

} // namespace kvtr
