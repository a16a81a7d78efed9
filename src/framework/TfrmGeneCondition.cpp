/*
 * Builds and runs the dialog in which a scheme is named and given date rules. The constructor
 * makes the controls, wires their events and then SetDateEnv builds one rule for each date
 * condition of the owning form. It writes each rule into the owner's DateRuleList and lists the
 * conditions in cbodatecondition at the same index. Choosing a condition shows its rule on the
 * single line or on the begin and end lines. Edits made after one of the rule's inputs was entered
 * are written back through StoreRule. btnOkClick checks the name and asks before replacing a
 * stored scheme, and RunSchemeDialog turns the outcome into a three-item array.
 */
#include "framework/TfrmGeneCondition.h"

#include "controls/TBitCheckBox.h"
#include "controls/TDBLabel.h"
#include "controls/TSelectPanel.h"
#include "controls/TVxSpinEdit.h"
#include "framework/TfrmBaseGene.h"
#include "infra/LibStrs.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPanel.h"
#include "platform/runtime/SysUtils.h"

namespace kvtr {

namespace {

/// The colour of a field that must be filled.
constexpr TColor RequiredColour = 11534335;

// The list is a drop-down list, so only the given items can be chosen, and the first item is
// selected from the start.
TComboBox* MakeList(TComponent* owner, TWinControl* parent, const char* name, std::initializer_list<const char*> items,
                    int left, int top, int width)
{
    auto* combo = Make<TComboBox>(owner, parent, name, left, top, width, 21);
    combo->SetStyle(csDropDownList);
    for (const char* item : items)
        combo->Items()->Add(item);
    combo->SetItemIndex(0);
    return combo;
}

// The edit spans -limit..limit and starts at 0; a three-character edit is 44 pixels wide, any
// other 48.
TVxSpinEdit* MakeSpin(TComponent* owner, TWinControl* parent, const char* name, int limit, int maxLength, int left, int top)
{
    auto* spin = Make<TVxSpinEdit>(owner, parent, name, left, top, maxLength == 3 ? 44 : 48, 21);
    spin->SetMinValue(-limit);
    spin->SetMaxValue(limit);
    spin->SetMaxLength(maxLength);
    spin->SetValue(0);
    return spin;
}

// The text is trimmed before parsing: " 5 " gives true, while "0", "" and "abc" give false.
bool IsNonZeroInteger(const AnsiString& text)
{
    int value = 0;
    return TryStrToInt(Trim(text), value) && value != 0;
}

} // namespace

const PropertyTable& TfrmGeneCondition::Published()
{
    // The table adds no properties of its own to those of TVXForm.
    static const PropertyTable table = PropertyTable::Derive("TfrmGeneCondition", TVXForm::Published(), {});
    return table;
}

TfrmGeneCondition::TfrmGeneCondition(TfrmBaseGene* owner, const AnsiString& dateFields, int skip)
    : TVXForm(owner)
    , m_form(owner)
    , m_dateFields(dateFields)
    , m_skip(skip)
{
    SetName("frmGeneCondition");
    SetWidth(420);
    SetHeight(211);
    SetBorderIcons(TBorderIcons{});
    SetKeyPreview(true);
    // CreateControls has to come first, because the key handler, ConvertForm and SetDateEnv all
    // work on the controls it makes.
    CreateControls();
    SetOnKeyPress(TKeyPressEvent(this, &TfrmGeneCondition::FormKeyPress));
    ConvertForm();
    SetCaption(owner->Caption());
    SetDateEnv();
    // Only btnOkClick sets this, after the person agrees to replace a stored scheme.
    Overwrite = false;
}

TfrmGeneCondition::~TfrmGeneCondition() = default;

void TfrmGeneCondition::CreateControls()
{
    lblCondition = Make<TDBLabel>(this, this, "lblCondition");
    lblCondition->SetCaption("         方案名");
    // Right-aligned against the edit, so that a longer caption (another language) never runs
    // under it.
    lblCondition->SetAutoSize(false);
    lblCondition->SetAlignment(taRightJustify);
    lblCondition->SetBounds(0, 12, 92, 17);
    edConName = Make<TEdit>(this, this, "edConName", 96, 8, 180, 21);
    edConName->SetMaxLength(20);
    edConName->SetColor(RequiredColour);
    lblCondition->SetFocusControl(edConName);

    // The rule lines have to exist before WireRules, which hangs handlers on their controls.
    CreateDateFields();
    WireRules();

    // The buttons sit on the bottom of the client area, the date fields fill the space above.
    const int buttonTop = ClientHeight() - 33;
    // The group box stretches from its top of 34 down to 6 pixels above the buttons; with a client
    // height of 180 the buttons sit at 147 and the box is 147 - 6 - 34 = 107 high.
    gbDateFields->SetHeight(buttonTop - 6 - gbDateFields->Top());
    btnOk = Make<TBitBtn>(this, this, "btnOk", 250, buttonTop, 75, 25);
    btnOk->SetCaption("确定");
    btnOk->SetOnClick(TNotifyEvent(this, &TfrmGeneCondition::btnOkClick));
    btnCancel = Make<TBitBtn>(this, this, "btnCancel", 335, buttonTop, 75, 25);
    btnCancel->SetCaption("取消");
    btnCancel->SetCancel(true);
    // Cancel closes through its modal result alone, while OK sets mrOk itself only after its
    // checks pass.
    btnCancel->SetModalResult(mrCancel);
}

void TfrmGeneCondition::CreateDateFields()
{
    gbDateFields = Make<TGroupBox>(this, this, "gbDateFields", 8, 34, 404, 112);
    gbDateFields->SetCaption("日期字段");
    lblPeriod13 = MakeLabel(this, gbDateFields, "lblPeriod13", "      条件", 8, 22);
    cbodatecondition = MakeList(this, gbDateFields, "cbodatecondition", {}, 70, 18, 220);
    // Both panels lie on the same spot of the group box, and only one of them is visible: pnEdit
    // for a single date, pnSp for a range.
    pnEdit = Make<TPanel>(this, gbDateFields, "pnEdit", 4, 42, 396, 32);
    pnSp = Make<TPanel>(this, gbDateFields, "pnSp", 4, 42, 396, 58);
    for (TPanel* panel : {pnEdit, pnSp}) {
        panel->SetCaption("");
        panel->SetBevelOuter(bvNone);
    }
    const char* single[5] = {"edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2"};
    const char* begin[5] = {"spDate_B", "seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2"};
    const char* end[5] = {"spDate_E", "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"};
    CreateRuleLine(pnEdit, m_single, single, "变动日期", 4);
    CreateRuleLine(pnSp, m_begin, begin, "起始日期", 4);
    // The end line sits 28 pixels below the begin line, inside the 58-pixel height of pnSp.
    CreateRuleLine(pnSp, m_end, end, "截止日期", 32);
    // The published fields get the same pointers, so the named handlers and outside code reach the
    // controls of each line.
    edSetDate = m_single.Check, seSetDay1 = m_single.Amount, cboSetDay1 = m_single.Unit;
    cboSetDay2 = m_single.Anchor, seSetDay2 = m_single.Days;
    spDate_B = m_begin.Check, seSetDay_B1 = m_begin.Amount, cboSetDay_B1 = m_begin.Unit;
    cboSetDay_B2 = m_begin.Anchor, seSetDay_B2 = m_begin.Days;
    spDate_E = m_end.Check, seSetDay_E1 = m_end.Amount, cboSetDay_E1 = m_end.Unit;
    cboSetDay_E2 = m_end.Anchor, seSetDay_E2 = m_end.Days;
    // The single-date line shows until a range rule is chosen.
    pnSp->Hide();
}

void TfrmGeneCondition::WireRules()
{
    const auto on = [this](void (TfrmGeneCondition::*handler)(TObject*)) { return TNotifyEvent(this, handler); };
    cbodatecondition->SetOnChange(on(&TfrmGeneCondition::cbodateconditionChange));
    WireRuleLine(m_single, on(&TfrmGeneCondition::edSetDateClick), on(&TfrmGeneCondition::cboSetDay2Change),
                 on(&TfrmGeneCondition::seSetDay1Change), on(&TfrmGeneCondition::seSetDay1Enter),
                 on(&TfrmGeneCondition::seSetDay1Exit));
    // This runs after WireRuleLine and replaces the change handler it gave the single line's unit
    // list.
    cboSetDay1->SetOnChange(on(&TfrmGeneCondition::cboSetDay1Change));
    WireRuleLine(m_begin, on(&TfrmGeneCondition::spDate_BClick), on(&TfrmGeneCondition::cboSetDay_B2Change),
                 on(&TfrmGeneCondition::seSetDay_B1Change), on(&TfrmGeneCondition::seSetDay_B1Enter),
                 on(&TfrmGeneCondition::seSetDay_B1Exit));
    // The end line shares the begin line's change, enter and exit handlers.
    WireRuleLine(m_end, on(&TfrmGeneCondition::spDate_EClick), on(&TfrmGeneCondition::cboSetDay_E2Change),
                 on(&TfrmGeneCondition::seSetDay_B1Change), on(&TfrmGeneCondition::seSetDay_B1Enter),
                 on(&TfrmGeneCondition::seSetDay_B1Exit));
}

void TfrmGeneCondition::CreateRuleLine(TWinControl* parent, RuleLine& line, const char* names[5], const char* caption, int top)
{
    // One line of 396 pixels, the day unit's label included (also in English).
    line.Check = Make<TBitCheckBox>(this, parent, names[0], 4, top + 2, 76, 17);
    line.Check->SetCaption(caption);
    // The labels take the suffix of the line's amount edit (seSetDay1, seSetDay_B1, seSetDay_E1)
    // in their names, so that language files reach them.
    const AnsiString suffix = AnsiString(names[1]).substr(8);
    MakeLabel(this, parent, ("lblRunDay" + suffix).c_str(), "=预定运行日", 82, top + 4);
    line.Amount = MakeSpin(this, parent, names[1], 99, 3, 156, top);
    line.Unit = MakeList(this, parent, names[2], {"周", "月"}, 202, top, 40);
    line.Anchor = MakeList(this, parent, names[3], {"加/减", "第一天", "最后一天"}, 244, top, 74);
    line.Days = MakeSpin(this, parent, names[4], 999, 4, 320, top);
    MakeLabel(this, parent, ("lblDayUnit" + suffix).c_str(), "天", 370, top + 4);
    // The inputs stay disabled until the line's check box is ticked (see EnableLine).
    for (TControl* input : std::initializer_list<TControl*>{line.Amount, line.Unit, line.Anchor, line.Days})
        input->SetEnabled(false);
}

void TfrmGeneCondition::WireRuleLine(const RuleLine& line, TNotifyEvent checkClick, TNotifyEvent anchorChange,
                                     TNotifyEvent change, TNotifyEvent enter, TNotifyEvent exit)
{
    line.Check->SetOnClick(checkClick);
    line.Anchor->SetOnChange(anchorChange);
    line.Amount->SetOnChange(change);
    line.Unit->SetOnChange(change);
    line.Days->SetOnChange(change);
    for (TWinControl* input : std::initializer_list<TWinControl*>{line.Amount, line.Unit, line.Anchor, line.Days})
        input->SetOnEnter(enter);
    // Every count is set back to 0 when left without a number, the day counts included: a rule
    // that cannot be read would make the scheme's capture fail without a word.
    line.Amount->SetOnExit(exit);
    line.Days->SetOnExit(exit);
}

// --- Rules.

void TfrmGeneCondition::SetDateEnv()
{
    // Everything is reset so the rules are built from the first list items, and DateRuleList is
    // refilled in the same order as cbodatecondition.
    EditingRule = false;
    for (TComboBox* combo : {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
        combo->SetItemIndex(0);
    m_form->DateRuleList.Clear();
    cbodatecondition->Items()->Clear();

    const int count = m_form->ConditionCount;
    // The array is indexed 1..count, and AddEditRules reads it from row 1.
    VariantArray rows(1, count);
    Variant texts(std::move(rows));
    try {
        m_form->FillConditionTexts(texts, count - m_form->BaseRowCount);
    } catch (const std::exception&) {
        // Without the texts the conditions are named by their own captions.
    }
    // The first (number of names in dateFields minus skip) entries of the owner's DateFieldList
    // are looked up, and a name with no component is passed over.
    const int names = FieldCount(m_dateFields, ",") - m_skip;
    for (int i = 1; i <= names; ++i) {
        TComponent* component = m_form->FindComponent(Trim(NthField(m_form->DateFieldList, ",", i)));
        if (!component)
            continue;
        // A select panel gets one range rule from the begin and end lines, and an edit gets one or
        // more single-date rules.
        if (auto* panel = dynamic_cast<TSelectPanel*>(component))
            AddRule(panel->Caption(), {true, panel->Name(), ReadLine(m_begin), ReadLine(m_end), "D"});
        else if (component->InheritsFrom("TCustomEdit"))
            AddEditRules(component, texts);
    }
    // With no date condition at all, the group is disabled and no rule is shown.
    if (cbodatecondition->Items()->Count() == 0) {
        gbDateFields->SetEnabled(false);
        return;
    }
    cbodatecondition->SetItemIndex(0);
    // The change handler is called directly so the first rule is shown and its controls enabled.
    cbodateconditionChange(cbodatecondition);
    gbDateFields->SetEnabled(true);
}

void TfrmGeneCondition::AddRule(const AnsiString& caption, const DateRule& rule)
{
    cbodatecondition->Items()->Add(caption);
    m_form->DateRuleList.Add(FormatDateRule(rule));
}

void TfrmGeneCondition::AddEditRules(TComponent* edit, const Variant& texts)
{
    const DateRule rule{false, edit->Name(), ReadLine(m_single), {}, "D"};
    bool found = false;
    // Each text row is an array with the caption at its low bound and the edit's name just after
    // it; every matching row adds a list entry, so one edit can appear under several captions.
    for (int row = 1; row <= m_form->ConditionCount - m_form->BaseRowCount; ++row) {
        const Variant& text = texts[row];
        if (!text.IsArray() || text.HighBound() < text.LowBound() + 1 || text[text.LowBound() + 1].ToString() != edit->Name())
            continue;
        AddRule(text[text.LowBound()].ToString(), rule);
        found = true;
    }
    // An edit named in no text row still gets exactly one entry, under its own caption.
    if (!found)
        AddRule(CaptionOf(edit), rule);
}

AnsiString TfrmGeneCondition::CaptionOf(TComponent* edit) const
{
    // A Caption property comes first, then the caption of a label on the owner whose focus control
    // is the edit, and the edit's name as a last resort.
    if (HasProperty(edit, "Caption"))
        return GetStrProp(edit, "Caption");
    for (TComponent* component : m_form->ComponentList())
        if (auto* label = dynamic_cast<TDBLabel*>(component); label && label->FocusControl() == edit)
            return label->Caption();
    return edit->Name();
}

DateRuleHalf TfrmGeneCondition::ReadLine(const RuleLine& line) const
{
    // A checked line with amount 2, the second unit, the first anchor and days -3 reads as {"Y",
    // "2", "1", "0", "-3"}.
    return {line.Check->Checked() ? "Y" : "N", line.Amount->Text(), IntToStr(line.Unit->ItemIndex()),
            IntToStr(line.Anchor->ItemIndex()), line.Days->Text()};
}

void TfrmGeneCondition::ShowLine(const RuleLine& line, const DateRuleHalf& half)
{
    line.Check->SetChecked(half.Flag == "Y");
    line.Amount->SetText(half.Amount);
    // An index that cannot be read selects the first item.
    line.Unit->SetItemIndex(StrToIntDef(half.Unit, 0));
    line.Anchor->SetItemIndex(StrToIntDef(half.Anchor, 0));
    line.Days->SetText(half.Days);
    // The enabled state follows the flag and anchor just shown.
    EnableLine(line);
}

void TfrmGeneCondition::EnableLine(const RuleLine& line)
{
    const bool on = line.Check->Checked();
    line.Amount->SetEnabled(on);
    line.Unit->SetEnabled(on);
    line.Anchor->SetEnabled(on);
    // The day count only counts when the date is moved by days.
    line.Days->SetEnabled(on && line.Anchor->ItemIndex() == 0);
}

void TfrmGeneCondition::StoreRule()
{
    const int index = cbodatecondition->ItemIndex();
    // An index outside the list leaves the stored rules untouched.
    if (index < 0 || index >= m_form->DateRuleList.Count())
        return;
    // The stored rule is parsed first so that its range flag, field and type are kept; only the
    // halves shown are replaced, and a single rule's end half stays as it was.
    DateRule rule = ParseDateRule(m_form->DateRuleList.Get(index));
    if (rule.Range) {
        rule.Begin = ReadLine(m_begin);
        rule.End = ReadLine(m_end);
    } else {
        rule.Begin = ReadLine(m_single);
    }
    m_form->DateRuleList.Put(index, FormatDateRule(rule));
    pnEdit->SetVisible(!pnSp->Visible());
}

// --- Handlers.

void TfrmGeneCondition::cbodateconditionChange(TObject*)
{
    // Showing another rule ends editing, so the changes fired by ShowLine store nothing until the
    // person enters an input again.
    EditingRule = false;
    const int index = cbodatecondition->ItemIndex();
    if (index < 0 || index >= m_form->DateRuleList.Count())
        return;
    const DateRule rule = ParseDateRule(m_form->DateRuleList.Get(index));
    // m_showing keeps check box clicks raised while the lines are filled from calling StoreRule
    // (see LineClicked).
    m_showing = true;
    pnSp->SetVisible(rule.Range);
    if (rule.Range) {
        ShowLine(m_begin, rule.Begin);
        ShowLine(m_end, rule.End);
    } else {
        ShowLine(m_single, rule.Begin);
    }
    m_showing = false;
    pnEdit->SetVisible(!pnSp->Visible());
    // The rule is written back as shown, so values that were adjusted while showing it are what
    // DateRuleList holds.
    StoreRule();
}

void TfrmGeneCondition::LineClicked(const RuleLine& line)
{
    EnableLine(line);
    if (!m_showing)
        StoreRule();
}

void TfrmGeneCondition::edSetDateClick(TObject*)
{
    LineClicked(m_single);
}

void TfrmGeneCondition::spDate_BClick(TObject*)
{
    LineClicked(m_begin);
}

void TfrmGeneCondition::spDate_EClick(TObject*)
{
    LineClicked(m_end);
}

void TfrmGeneCondition::cboSetDay2Change(TObject*)
{
    EnableLine(m_single);
    // The anchor decides whether the day count is enabled, so the line's state is updated before
    // the rule is stored.
    if (EditingRule)
        StoreRule();
}

void TfrmGeneCondition::cboSetDay_B2Change(TObject*)
{
    EnableLine(m_begin);
    if (EditingRule)
        StoreRule();
}

void TfrmGeneCondition::cboSetDay_E2Change(TObject*)
{
    EnableLine(m_end);
    if (EditingRule)
        StoreRule();
}

void TfrmGeneCondition::seSetDay1Change(TObject*)
{
    if (EditingRule)
        StoreRule();
}

void TfrmGeneCondition::cboSetDay1Change(TObject*)
{
    if (EditingRule)
        StoreRule();
}

void TfrmGeneCondition::seSetDay_B1Change(TObject*)
{
    if (EditingRule)
        StoreRule();
}

void TfrmGeneCondition::seSetDay1Enter(TObject*)
{
    // From here on, changes of the rule's inputs are stored until another condition is chosen.
    EditingRule = true;
}

void TfrmGeneCondition::seSetDay_B1Enter(TObject*)
{
    EditingRule = true;
}

void TfrmGeneCondition::ZeroUnlessNumber(TObject* sender)
{
    // A blank, unreadable or zero value becomes "0" when the edit is left.
    if (auto* spin = dynamic_cast<TVxSpinEdit*>(sender); spin && !IsNonZeroInteger(spin->Text()))
        spin->SetText("0");
}

void TfrmGeneCondition::seSetDay1Exit(TObject* sender)
{
    ZeroUnlessNumber(sender);
}

void TfrmGeneCondition::seSetDay_B1Exit(TObject* sender)
{
    ZeroUnlessNumber(sender);
}

void TfrmGeneCondition::FormKeyPress(TObject*, char& key)
{
    if (key != '\r')
        return;
    // Setting the key to 0 stops Enter from going further, and focus moves to the next control.
    key = 0;
    SelectNextControl(true);
}

void TfrmGeneCondition::btnOkClick(TObject*)
{
    const AnsiString name = edConName->Text();
    // The checks run in order and only the first failure is shown: an empty or blank name, more
    // than 20 characters, or any character below 0x20 or equal to 0x7f.
    AnsiString problem;
    if (Trim(name).empty())
        problem = LangText("TfrmGeneCondition", "sEmptyProjName", "方案名不可空白!");
    else if (name.size() > 20)
        problem = LangText("TfrmBaseGene", "sProjNameError", "方案名长度不可大于20!");
    else if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        problem = LangText("TfrmBaseGene", "sProjNameChars", "方案名不可包含换行等控制字符!");
    if (!problem.empty()) {
        ShowText(problem, mtError, TMsgDlgButtons{mbOK});
        edConName->SetFocus();
        return;
    }
    Variant found;
    // A scheme is looked up by its name, the owner's user and its program code.
    const Variant key = VarArrayOf({Variant(name), Variant(m_form->UserID), Variant(m_form->ProgramCode)});
    if (m_form->QueryValue("GENES", "01", false, found, key)) {
        const AnsiString question = LangText("TfrmGeneCondition", "sReplaceProj", "此方案名已存在！是否将原来的方案替换为此方案?");
        if (ShowText(question, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) != mrOk) {
            edConName->SetFocus();
            return;
        }
        // The OK click is only accepted once the person confirms that an existing scheme of this
        // name is replaced.
        Overwrite = true;
    }
    SetModalResult(mrOk);
}

Variant RunSchemeDialog(TfrmBaseGene* form, const AnsiString& dateFields, int skip)
{
    auto* dialog = CreateComponent<TfrmGeneCondition>(form, dateFields, skip);
    // The guard tells whether the dialog still exists, so it is only freed while it does.
    TComponentGuard<TfrmGeneCondition> guard(dialog);
    Variant result = VarArrayOf({Variant(""), Variant(""), Variant("")});
    try {
        // Anything other than mrOk leaves the three empty strings; after OK the name is returned
        // as typed, untrimmed.
        if (dialog->ShowModal() == mrOk && guard)
            result = VarArrayOf({Variant(dialog->edConName->Text()), Variant(dateFields), Variant(dialog->Overwrite)});
    } catch (...) {
        // The dialog is freed on an exception as well, and the exception is thrown on to the
        // caller.
        if (guard)
            dialog->Free();
        throw;
    }
    if (guard)
        dialog->Free();
    return result;
}

} // namespace kvtr
