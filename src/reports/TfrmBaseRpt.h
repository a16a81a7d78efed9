#pragma once
// The report layer of the option forms: the outputs the server produces, the date type of the
// printed report, the footer and sign-in blocks, and the rows of the request every report shares.

#include "jobs/TfrmBaseOpt.h"

namespace kvtr {

class TEdit;

class TfrmBaseRpt : public TfrmBaseOpt {
    KVTR_PUBLISHED
public:
    explicit TfrmBaseRpt(TComponent* owner);
    ~TfrmBaseRpt() override;

    // --- Output, on the system options page.
    TGroupBox* grpGenType = nullptr;
    TBitCheckBox* chkView = nullptr;
    TBitCheckBox* chkHTML = nullptr;
    TBitCheckBox* chkDirectPrint = nullptr;
    TLabel* lblDateType = nullptr;
    TComboBox* cboDateType = nullptr;

    // --- Footer.
    TGroupBox* grpNote = nullptr;
    TLabel* lblNoteID = nullptr;
    TEdit* edNoteID = nullptr;
    TF2Button* btnNote = nullptr;
    TLabel* lblNote1 = nullptr;
    TLabel* lblNote2 = nullptr;
    TLabel* lblNote3 = nullptr;
    TEdit* edNote1 = nullptr;
    TEdit* edNote2 = nullptr;
    TEdit* edNote3 = nullptr;
    TBitCheckBox* chkNoteEPPrint = nullptr;

    // --- Sign-in.
    TGroupBox* grpSignIn = nullptr;
    TLabel* lblSignInID = nullptr;
    TEdit* edSignInID = nullptr;
    TF2Button* btnSignIn = nullptr;
    TLabel* lblSignIn1 = nullptr;
    TLabel* lblSignIn2 = nullptr;
    TLabel* lblSignIn3 = nullptr;
    TEdit* edSignIn1 = nullptr;
    TEdit* edSignIn2 = nullptr;
    TEdit* edSignIn3 = nullptr;
    TBitCheckBox* chkSignInEPPrint = nullptr;

    // --- Actions on the bottom panel (placed; their actions come with the report actions).
    TBitBtn* btnQuery = nullptr;
    TBitBtn* btnDesign = nullptr;
    TBitBtn* btnWebDesign = nullptr;

    // --- State.
    /// 1 report file, 2 HTML, 4 direct print.
    Byte OutputFlags = 1;
    AnsiString ReportFont;
    int ReportFontSize = 0;
    int ReportWidth = 0;
    AnsiString ExtName;
    AnsiString EnteredID;

    // --- Hook overrides.
    void SetupForm() override;
    bool InitFromHost(const Variant& params) override;
    bool FillEnvironment(Variant& env, int count) override;
    bool FillConditionTexts(Variant& texts, int offset) override;
    bool FillConditionValues(Variant& values, int offset) override;
    void ArrangeSystemPage() override;
    void DoLookup(Word key, TControl* control) override;
    void BuildSaveList() override;

    // --- Event handlers.
    void FormCreate(TObject* sender) override;
    void chkViewClick(TObject* sender);
    void edNoteIDEnter(TObject* sender);
    void edNoteIDExit(TObject* sender);
    void edSignInIDExit(TObject* sender);
    /// The option layer's switch of the schedule, then the availability of the direct actions.
    void btnPeriodClick(TObject* sender);

private:
    void CreateOutputControls();
    struct Block;
    void CreateBlock(const Block& block);
    void CreateActionButtons();
    void PlaceSystemPage();
    void PlaceBlock(TGroupBox* group, int labelLeft, int labelTop, int checkTop);
    void ApplyDefaults();
    /// btnQuery and btnDesign as the server and the program's record allow.
    void EnableActions();
    bool IsFormKind() const;
    /// The footer ("1") or sign-in ("2") check of a typed number.
    void ValidateBlock(TEdit* idEdit, TEdit* const lines[3], const char* kind, const char* message);
};

} // namespace kvtr
