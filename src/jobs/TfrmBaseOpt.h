#pragma once
// The option layer of the report forms: when the server generates the report (now, through the
// work queue, at a set time, periodically), whom it notifies, and the submission of the job.

#include "framework/TfrmBaseGene.h"

namespace kvtr {

class TBitBtn;
class TBitCheckBox;
class TComboBox;
class TF2Button;
class TGroupBox;
class TMenuItem;
class TPopupMenu;
class TVxEdit;
class TVxRadioButton;
class TVxSpinEdit;

class TfrmBaseOpt : public TfrmBaseGene {
    KVTR_PUBLISHED
public:
    explicit TfrmBaseOpt(TComponent* owner);
    ~TfrmBaseOpt() override;

    // --- Generation time and notification, on the system options page.
    TGroupBox* grpGenTime = nullptr;
    TVxRadioButton* rdoRealTime = nullptr;
    TVxRadioButton* rdoQueue = nullptr;
    TVxRadioButton* rdoExceptTime = nullptr;
    TPanel* pnlTime = nullptr;
    TMaskEdit* edDate = nullptr;
    TF2Button* btnDate = nullptr;
    TVxSpinEdit* edHour = nullptr;
    TVxSpinEdit* edMin = nullptr;
    TVxSpinEdit* edSec = nullptr;
    TLabel* lblHour = nullptr;
    TLabel* lblMin = nullptr;
    TLabel* lblSec = nullptr;
    TBitCheckBox* chkNotify = nullptr;
    TF2Button* btnNotify = nullptr;
    TGroupBox* grpAlarm = nullptr;
    TBitCheckBox* chkAlarm = nullptr;
    TBitCheckBox* chkVxPager = nullptr;

    // --- Bottom panel.
    TSpeedButton* btnPeriod = nullptr;
    TSpeedButton* btnSpd = nullptr;
    TPopupMenu* pmOKExit = nullptr;
    TMenuItem* miOKExit = nullptr;
    TMenuItem* miOKNoExit = nullptr;
    TBitBtn* btnOK01 = nullptr;
    TBitBtn* btnOK02 = nullptr;

    // --- The schedule page (placed; its behaviour belongs to the schedule).
    TTabSheet* tsPeriodOption = nullptr;
    TLabel* lblRunTime = nullptr;
    TVxSpinEdit* sePeriodHour = nullptr;
    TVxSpinEdit* sePeriodMin = nullptr;
    TGroupBox* gbCycleStyle = nullptr;
    TVxRadioButton* rdoEveryday = nullptr;
    TVxRadioButton* rdoEveryWeek = nullptr;
    TVxRadioButton* rdoEveryMonth = nullptr;
    TVxRadioButton* rbEveryHour = nullptr;
    TPanel* pnDay = nullptr;
    TVxSpinEdit* meDay = nullptr;
    TPanel* pnWeek = nullptr;
    TVxSpinEdit* meWeek = nullptr;
    TComboBox* cboDayofWeek = nullptr;
    TPanel* pnMonth = nullptr;
    TVxRadioButton* rdomonth_1 = nullptr;
    TVxRadioButton* rdomonth_2 = nullptr;
    TVxSpinEdit* meMonth_M1 = nullptr;
    TVxSpinEdit* meMonth_D = nullptr;
    TVxSpinEdit* meMonth_M2 = nullptr;
    TComboBox* cbo1Month_M2 = nullptr;
    TComboBox* cbo2Month_M2 = nullptr;
    TPanel* pnEveryHour = nullptr;
    TVxEdit* edEveryHour = nullptr;
    TGroupBox* gbCycleRang = nullptr;
    TMaskEdit* meStartDate = nullptr;
    TF2Button* btnStartDate = nullptr;
    TVxRadioButton* rbCycleRang_1 = nullptr;
    TVxRadioButton* rbCycleRang_2 = nullptr;
    TVxSpinEdit* meCycleRang_2 = nullptr;
    TVxRadioButton* rbCycleRang_3 = nullptr;
    TMaskEdit* meEndDate = nullptr;
    TF2Button* btnEndDate = nullptr;
    TGroupBox* gbDynamicFields = nullptr;

    // --- State.
    bool ExitAfterSubmit = true;
    AnsiString TimeField;
    AnsiString CycleFields;
    AnsiString RangeFields;
    AnsiString SavedRequired;
    bool UpdatingRequired = false;
    AnsiString NotifyText;
    int SqlType = 0;
    bool FirstPeriodic = false;

    // --- Hook overrides.
    void SetupForm() override;
    bool InitFromHost(const Variant& params) override;
    bool BuildRequest() override;
    bool FillEnvironment(Variant& env, int count) override;
    void ConfigureConnection(TSocketConnection* connection) override;
    void SetRequiredControls(const AnsiString& names) override;
    void ApplyRights() override;
    void ArrangeSystemPage() override;
    bool RunInProcess(const AnsiString& jobID, const AnsiString& programCode, const AnsiString& extName,
                      const AnsiString& companyID, const AnsiString& userID, const AnsiString& generatorClass,
                      const AnsiString& reportKind, const AnsiString& dbName, const Variant& values, int flag,
                      const AnsiString& jobKey) override;
    void DoLookup(Word key, TControl* control) override;
    /// The scheme properties of the condition pages; descendants add theirs after it.
    virtual void BuildSaveList();
    /// Reads the user's rights from the server and applies them.
    virtual void LoadRights();

    // --- Event handlers.
    void FormCreate(TObject* sender) override;
    void FormShow(TObject* sender) override;
    void btnOkClick(TObject* sender);
    void btnCancelClick(TObject* sender);
    void rdoQueueClick(TObject* sender);
    void rdoExceptTimeClick(TObject* sender);
    void edDateEnter(TObject* sender);
    void edDateExit(TObject* sender);
    void btnSpdClick(TObject* sender);
    void miOKExitClick(TObject* sender);
    void miOKNoExitClick(TObject* sender);
    void chkNotifyClick(TObject* sender);
    /// Save: the scheme dialog, then the values of SaveList under the name it gives.
    void btnInsertClick(TObject* sender) override;

protected:
    /// A copy of request whose every string, at any depth, is read as code page 936 text into a
    /// wide string: the form the report server takes a request in.
    static Variant RequestToServerText(Variant request);

private:
    void CreateTimeControls();
    void CreateBottomControls();
    void CreateSchedulePage();
    void CreateCycleControls();
    void CreateRangeControls();
    /// Rows 10 and 11; false (with E;000005 shown) when the set time cannot be used.
    bool FillGenerationTime(Variant& env);
    AnsiString JoinedTimeFields() const;
    /// Sends Request; the job identifier, or "ERROR" when it could not be submitted.
    AnsiString SubmitRequest(AnsiString& failure);
    void TakeOkGlyph();
};

} // namespace kvtr
