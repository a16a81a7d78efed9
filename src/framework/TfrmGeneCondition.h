#pragma once
// The scheme dialog: the name a scheme is saved under, whether an existing scheme of that name
// may be replaced, and a dynamic date rule for each date condition of the form. The rules go into
// the form's DateRuleList, where the capture of the scheme's values applies them.

#include "framework/TVXForm.h"
#include "framework/ValueString.h"

namespace kvtr {

class TBitBtn;
class TBitCheckBox;
class TComboBox;
class TDBLabel;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TVxSpinEdit;
class TfrmBaseGene;

class TfrmGeneCondition : public TVXForm {
    KVTR_PUBLISHED
public:
    /// owner's DateFieldList gives the date conditions; the last skip names of dateFields are left out.
    TfrmGeneCondition(TfrmBaseGene* owner, const AnsiString& dateFields, int skip);
    ~TfrmGeneCondition() override;

    TDBLabel* lblCondition = nullptr;
    TEdit* edConName = nullptr;
    TGroupBox* gbDateFields = nullptr;
    TLabel* lblPeriod13 = nullptr;
    TComboBox* cbodatecondition = nullptr;
    TPanel* pnEdit = nullptr;
    TBitCheckBox* edSetDate = nullptr;
    TVxSpinEdit* seSetDay1 = nullptr;
    TComboBox* cboSetDay1 = nullptr;
    TComboBox* cboSetDay2 = nullptr;
    TVxSpinEdit* seSetDay2 = nullptr;
    TPanel* pnSp = nullptr;
    TBitCheckBox* spDate_B = nullptr;
    TVxSpinEdit* seSetDay_B1 = nullptr;
    TComboBox* cboSetDay_B1 = nullptr;
    TComboBox* cboSetDay_B2 = nullptr;
    TVxSpinEdit* seSetDay_B2 = nullptr;
    TBitCheckBox* spDate_E = nullptr;
    TVxSpinEdit* seSetDay_E1 = nullptr;
    TComboBox* cboSetDay_E1 = nullptr;
    TComboBox* cboSetDay_E2 = nullptr;
    TVxSpinEdit* seSetDay_E2 = nullptr;
    TBitBtn* btnOk = nullptr;
    TBitBtn* btnCancel = nullptr;

    /// Set when the person agreed to replace the scheme of the same name.
    bool Overwrite = false;
    /// Set once the person entered one of the rule's inputs: only then do changes store the rule.
    bool EditingRule = false;

    /// Builds one rule per date condition (all switched off) and shows the first.
    void SetDateEnv();
    /// Writes the rule shown back into the form's DateRuleList.
    void StoreRule();

    void btnOkClick(TObject* sender);
    void FormKeyPress(TObject* sender, char& key);
    void cbodateconditionChange(TObject* sender);
    void edSetDateClick(TObject* sender);
    void spDate_BClick(TObject* sender);
    void spDate_EClick(TObject* sender);
    void cboSetDay2Change(TObject* sender);
    void cboSetDay_B2Change(TObject* sender);
    void cboSetDay_E2Change(TObject* sender);
    void seSetDay1Change(TObject* sender);
    void cboSetDay1Change(TObject* sender);
    void seSetDay_B1Change(TObject* sender);
    void seSetDay1Enter(TObject* sender);
    void seSetDay_B1Enter(TObject* sender);
    void seSetDay1Exit(TObject* sender);
    void seSetDay_B1Exit(TObject* sender);

private:
    /// The inputs of one rule half: its check box, amount, unit, anchor and day count.
    struct RuleLine {
        TBitCheckBox* Check = nullptr;
        TVxSpinEdit* Amount = nullptr;
        TComboBox* Unit = nullptr;
        TComboBox* Anchor = nullptr;
        TVxSpinEdit* Days = nullptr;
    };

    void CreateControls();
    void CreateDateFields();
    void WireRules();
    void CreateRuleLine(TWinControl* parent, RuleLine& line, const char* names[5], const char* caption, int top);
    void WireRuleLine(const RuleLine& line, TNotifyEvent checkClick, TNotifyEvent anchorChange, TNotifyEvent change,
                      TNotifyEvent enter, TNotifyEvent exit);
    DateRuleHalf ReadLine(const RuleLine& line) const;
    void ShowLine(const RuleLine& line, const DateRuleHalf& half);
    void EnableLine(const RuleLine& line);
    void AddRule(const AnsiString& caption, const DateRule& rule);
    void AddEditRules(TComponent* edit, const Variant& texts);
    AnsiString CaptionOf(TComponent* edit) const;
    /// A check box click of a person stores the rule; one made while a rule is shown does not.
    void LineClicked(const RuleLine& line);
    void ZeroUnlessNumber(TObject* sender);

    TfrmBaseGene* m_form;
    AnsiString m_dateFields;
    int m_skip = 0;
    RuleLine m_single;
    RuleLine m_begin;
    RuleLine m_end;
    bool m_showing = false;
};

/// Shows the scheme dialog for form and frees it: [name as typed, dateFields, Overwrite] after OK,
/// three empty strings after Cancel.
Variant RunSchemeDialog(TfrmBaseGene* form, const AnsiString& dateFields, int skip);

} // namespace kvtr
