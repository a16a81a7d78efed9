#pragma once
// The option layer of the report forms: when the server generates the report (now, through the
// work queue, at a set time, periodically), whom it notifies, and the submission of the job.

#include "framework/TfrmBaseGene.h"
#include "schedule/PeriodicSchedule.h"

namespace kvtr {

class TBitBtn;
class TBitCheckBox;
class TCheckBox;
class TComboBox;
class TEdit;
class TF2Button;
class TGroupBox;
class TMemo;
class TMenuItem;
class TPopupMenu;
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
    /// The completion notice; both null in a build without it.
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
    /// The hourly cycle: rbEveryHour, pnEveryHour and edEveryHour are null in a build without it.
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
    TEdit* edEveryHour = nullptr;
    TGroupBox* gbCycleRang = nullptr;
    TMaskEdit* meStartDate = nullptr;
    TF2Button* btnStartDate = nullptr;
    TVxRadioButton* rbCycleRang_1 = nullptr;
    TVxRadioButton* rbCycleRang_2 = nullptr;
    TVxSpinEdit* meCycleRang_2 = nullptr;
    TVxRadioButton* rbCycleRang_3 = nullptr;
    TMaskEdit* meEndDate = nullptr;
    TF2Button* btnEndDate = nullptr;
    TLabel* lblPeriod11 = nullptr;
    TGroupBox* gbDynamicFields = nullptr;

    // --- The moving date conditions, in gbDynamicFields.
    TComboBox* cbocondition = nullptr;
    TPanel* pnEdit = nullptr;
    TCheckBox* edChangeDate = nullptr;
    TVxSpinEdit* seDay1 = nullptr;
    TComboBox* cboDay1 = nullptr;
    TComboBox* cboDay2 = nullptr;
    TVxSpinEdit* seDay2 = nullptr;
    TPanel* pnSp = nullptr;
    TCheckBox* spChangeDate_B = nullptr;
    TVxSpinEdit* seDay_B1 = nullptr;
    TComboBox* cboDay_B1 = nullptr;
    TComboBox* cboDay_B2 = nullptr;
    TVxSpinEdit* seDay_B2 = nullptr;
    TCheckBox* spChangeDate_E = nullptr;
    TVxSpinEdit* seDay_E1 = nullptr;
    TComboBox* cboDay_E1 = nullptr;
    TComboBox* cboDay_E2 = nullptr;
    TVxSpinEdit* seDay_E2 = nullptr;

    // --- The coming runs of the schedule and the dates the moving conditions take on them.
    TGroupBox* gbComingRuns = nullptr;
    TMemo* memComingRuns = nullptr;

    // --- State.
    bool ExitAfterSubmit = true;
    AnsiString TimeField;
    AnsiString CycleFields;
    AnsiString RangeFields;
    AnsiString SavedRequired;
    bool UpdatingRequired = false;
    AnsiString NotifyText;
    /// The portal settings, read from the server at every press of btnNotify.
    AnsiString PortalEnabled;
    AnsiString PortalAddress;
    int SqlType = 0;
    bool FirstPeriodic = false;
    /// The cycle array of the schedule, built by BuildSchedule.
    Variant Cycle;
    /// The first run day (YYYYMMDD) computed at the last packing; empty for an hourly cycle.
    AnsiString FirstRunDate;
    /// The rule text of each item of cbocondition, in the same order.
    std::vector<AnsiString> DateRules;
    bool EditingDateRule = false;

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
    /// The date rules of the concrete form's date conditions, made the first time the schedule is
    /// switched on; also sets the schedule page's defaults.
    virtual void BuildDateRules();
    /// Fills Cycle from the cycle controls.
    virtual void BuildSchedule();
    /// Writes the selected date rule back from the rule controls.
    virtual void StoreDateRule();

    // --- The schedule.
    /// The schedule the schedule page describes, read from the arrays that are sent.
    PeriodicSchedule ScheduleOnPage();
    /// The first count runs of the schedule on the page, each with the values of the moving date
    /// conditions on that run, as the coming-runs list shows them.
    std::vector<AnsiString> ComingRunLines(int count);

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
    void btnNotifyClick(TObject* sender);
    void btnPeriodClick(TObject* sender);
    void rdoEverydayClick(TObject* sender);
    void rdoEveryWeekClick(TObject* sender);
    void rdoEveryMonthClick(TObject* sender);
    void rbEveryHourClick(TObject* sender);
    void rdomonth_1Click(TObject* sender);
    void rdomonth_2Click(TObject* sender);
    void rbCycleRang_1Click(TObject* sender);
    void rbCycleRang_2Click(TObject* sender);
    void rbCycleRang_3Click(TObject* sender);
    void meCycleRang_2Change(TObject* sender);
    void meEndDateChange(TObject* sender);
    void meDayExit(TObject* sender);
    void meMonth_DExit(TObject* sender);
    void sePeriodHourExit(TObject* sender);
    void meEndDateExit(TObject* sender);
    void edEveryHourExit(TObject* sender);
    void edEveryHourKeyPress(TObject* sender, char& key);
    void tsPeriodOptionShow(TObject* sender);
    void pgOptionChange(TObject* sender);
    /// Any edit of the schedule page: the coming runs follow.
    void ScheduleChange(TObject* sender);
    void cboconditionChange(TObject* sender);
    void edChangeDateClick(TObject* sender);
    void spChangeDate_BClick(TObject* sender);
    void spChangeDate_EClick(TObject* sender);
    void cboDay2Change(TObject* sender);
    void cboDay_B2Change(TObject* sender);
    void cboDay_E2Change(TObject* sender);
    void seDay1Change(TObject* sender);
    void seDay_B1Change(TObject* sender);
    void seDay1Enter(TObject* sender);
    void seDay_B1Enter(TObject* sender);
    void seDay_B1Exit(TObject* sender);
    /// Save: the scheme dialog, then the values of SaveList under the name it gives.
    void btnInsertClick(TObject* sender) override;

protected:
    /// A copy of request whose every string, at any depth, is read as code page 936 text into a
    /// wide string: the form the report server takes a request in.
    static Variant RequestToServerText(Variant request);

private:
    void CreateTimeControls();
    /// chkNotify and btnNotify (TfrmBaseOptNotify.cpp).
    void CreateNotifyControls();
    void CreateBottomControls();
    void CreateSchedulePage();
    void CreateCycleControls();
    void CreateHourlyCycle();
    void CreateRangeControls();
    void CreateDateRuleControls();
    void CreateComingRuns();
    /// The handlers of the schedule page's controls.
    void HookSchedulePage();
    void HookDateRuleControls();
    /// The page defaults set each time the schedule is switched on.
    void SetPageDefaults();
    void ChooseCycle(TPanel* panel, const AnsiString& fields);
    /// Whether the hourly cycle is chosen (never in a build without it).
    bool HourlyChosen() const;
    void ChooseRange(const AnsiString& fields);
    /// Hands SetRequiredControls the option layer's pieces (with SavedRequired first when asked).
    void UpdateScheduleRequired(bool withSaved);
    /// Reads the number fields the schedule uses as a person leaving them would have them read.
    void NormaliseCounts();
    /// The number fields of the schedule page that the cycle and range chosen use.
    std::vector<TVxSpinEdit*> NumbersInUse() const;
    /// Whether text is a whole number outside the field's range (no number, and 0, are not:
    /// they stand for the field's default).
    static bool NumberOutOfRange(const AnsiString& text, const TVxSpinEdit* field);
    /// Puts empty into a field without a number (or with 0) and writes a number in its plain
    /// form; false, with the field unchanged, for a number outside its range.
    bool NormaliseNumber(TVxSpinEdit* field, const char* empty);
    /// The exit check of a number field: normalised, or refused (message, focus back, ExitFailed).
    void LeaveNumberField(TObject* sender, const char* empty);
    /// Shows E;000039 with the field's name and range and puts the focus back on it.
    void RefuseNumber(TVxSpinEdit* field);
    /// Tells that the number typed into field was not kept and what it became.
    void SayNumberChanged(TControl* field, const AnsiString& typed);
    /// False (with the field refused) when a number the schedule uses is outside its range.
    bool CheckScheduleNumbers();
    /// False (with the field refused) when a moving rule carries a count outside its range.
    bool CheckRuleNumbers();
    /// False (with E;000039 naming the condition) when a rule moves a date of the first run out
    /// of the dates the system stores.
    bool CheckMovedDates();
    /// Selects the rule of cbocondition's item index and shows the schedule page.
    void ShowDateRule(int index);
    /// The range array of the range controls.
    Variant RangeArray() const;
    /// The first run of the schedule on the page packed now; the moment goes to row 11.
    std::optional<RunMoment> PackFirstRun();
    /// False (with the message shown) when the start or end date cannot be used.
    bool CheckScheduleDates();
    /// Appends the schedule and the date rules to Request and rewrites the first run's values.
    void AppendSchedule();
    Variant DateRuleArray(const Variant& texts) const;
    void RewriteFirstRunValues(Variant& values, const Variant& rules) const;
    /// The date conditions of the concrete form, each with a rule that does not move it.
    void ListDateConditions(const Variant& texts);
    void AddDateRule(const AnsiString& caption, const AnsiString& kind, const AnsiString& name, const char* dateKind);
    /// The rule text of one line of rule controls.
    static AnsiString RuleLine(TCheckBox* moves, TVxSpinEdit* amount, TComboBox* unit, TComboBox* anchor,
                               TVxSpinEdit* days);
    void ShowRuleLine(const std::vector<AnsiString>& fields, int at, TCheckBox* moves, TVxSpinEdit* amount,
                      TComboBox* unit, TComboBox* anchor, TVxSpinEdit* days);
    void EnableRuleLine(TCheckBox* moves, TVxSpinEdit* amount, TComboBox* unit, TComboBox* anchor,
                        TVxSpinEdit* days, bool yearMonth);
    bool SelectedRuleIsYearMonth() const;
    void RefreshComingRuns();
    /// True while cboconditionChange loads a rule into the controls.
    bool m_loadingRule = false;
    /// The run day the first run's values were rewritten for.
    AnsiString m_firstRunDay;
    /// Rows 10 and 11; false (with E;000005 shown) when the set time cannot be used.
    bool FillGenerationTime(Variant& env);
    AnsiString JoinedTimeFields() const;
    /// Sends Request; the job identifier, or "ERROR" when it could not be submitted.
    AnsiString SubmitRequest(AnsiString& failure);
    void TakeOkGlyph();
};

} // namespace kvtr
