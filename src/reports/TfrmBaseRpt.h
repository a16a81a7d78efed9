#pragma once
// The report layer of the option forms: the outputs the server produces, the date type of the
// printed report, the footer and sign-in blocks, and the rows of the request every report shares.

#include "jobs/TfrmBaseOpt.h"
#include "reports/WebReport.h"

namespace kvtr {

class TEdit;
class TfrmRunningWinC;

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

    // --- Actions on the bottom panel: direct query, design and web report.
    TBitBtn* btnQuery = nullptr;
    TBitBtn* btnDesign = nullptr;
    /// Null in a build without the web report.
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
    /// Host mode 3 designs the report, mode 4 runs the direct query; the form closes after any mode.
    bool RunHostMode(int mode) override;

    // --- Event handlers.
    void FormCreate(TObject* sender) override;
    void FormShow(TObject* sender) override;
    void chkViewClick(TObject* sender);
    void edNoteIDEnter(TObject* sender);
    void edNoteIDExit(TObject* sender);
    void edSignInIDExit(TObject* sender);
    /// The option layer's switch of the schedule, then the availability of the direct actions.
    void btnPeriodClick(TObject* sender);
    /// Registers the job when the run is to be logged, runs the report in process and shows what
    /// the run reported.
    void btnQueryClick(TObject* sender);
    /// Registers the job, runs the report in process and opens it in the report queue manager.
    void btnDesignClick(TObject* sender);
    /// Registers the job, runs it as a web report and opens the web report page in the browser.
    void btnWebDesignClick(TObject* sender);

    /// The window shown while a report opens; null outside the design and web report actions.
    TfrmRunningWinC* RunningWin() const { return m_runningWin; }
    /// This machine's network name as the server is told it: at most 15 characters.
    static AnsiString ComputerName();
    /// The first 8 characters of jobID followed by "0001".
    static AnsiString JobKeyOf(const AnsiString& jobID);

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

    // --- Report actions (TfrmBaseRptActions.cpp).
    /// Request1 with the request in code page 936; "ERROR" when the server failed.
    AnsiString RegisterJob();
    /// The request as BuildRequest made it, or in the wide strings it was sent to the server in.
    enum class RequestForm { AsBuilt, ServerText };
    /// RunInProcess for jobID (a request in server text first back in byte strings); false when
    /// the run failed (its reasons are in the message logs).
    bool RunJob(const AnsiString& jobID, RequestForm form);
    /// "E;000013;" with the server's description.
    void ShowServerError();
    /// UpdateStatus1 with the message logs' text; a failure is ignored.
    void RecordStatus(const AnsiString& jobID);
    /// The language text key (with its default) and the collected message texts in an error dialog.
    void ShowRunFailure(const char* key, const char* def);
    /// Design and web report: registers the job, runs it with the run flag cleared (under the
    /// report kind runKind when one is given) and records its status. False when the run failed:
    /// its dialog has been shown and nothing is to be opened.
    bool RunRegisteredJob(const char* runKind, AnsiString& jobID);
    void ShowLangError(const char* key, const char* def);
    void ShowRunningWin();
    void FreeRunningWin();
    void OpenInQueueManager(const AnsiString& jobID);
    /// Looks up the site, checks that it answers and opens the report page in the browser.
    void OpenWebReport(const AnsiString& jobID);
    /// What the web report address of jobID is made of, the site as configured.
    WebReportQuery WebQuery(const AnsiString& site, const AnsiString& jobID) const;
    /// The server's report token of jobID for this form's user and company; raises when the
    /// server gives none (the job is not theirs, or it was not registered).
    AnsiString WebReportToken(const AnsiString& jobID);
    /// The browser's automation object when there is one, else the desktop's default handler.
    void OpenInBrowser(const AnsiString& address);

    TfrmRunningWinC* m_runningWin = nullptr;
};

} // namespace kvtr
