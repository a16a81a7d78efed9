#pragma once
// The generic condition form: the option form of one report program. It owns the connection to the
// application server and the services the host hands over, the scheme list, the condition pages,
// the keyboard conventions and the hook operations through which each class level adds its conditions.
//
// Its operations are spread over companion sources by subject: TfrmBaseGene.cpp (structure and
// lifecycle), TfrmBaseGeneMessages.cpp, TfrmBaseGeneServices.cpp, TfrmBaseGeneDates.cpp,
// TfrmBaseGeneLookups.cpp, TfrmBaseGeneHooks.cpp, TfrmBaseGeneRequest.cpp, TfrmBaseGeneSchemes.cpp
// and TfrmBaseGeneGenerator.cpp.

#include "controls/TDBLabel.h"
#include "controls/TExtPageControl.h"
#include "controls/TF2Button.h"
#include "framework/THandlerStore.h"
#include "framework/TVXForm.h"
#include "platform/forms/Keys.h"
#include "platform/classes/TStringList.h"

#include <chrono>
#include <vector>

namespace kvtr {

class TBitBtn;
class TClientDataSet;
class TComponent;
class TField;
class TImageList;
class TLabel;
class TListItem;
class TListView;
class TMaskEdit;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSelectPanel;
class TSocketConnection;
class TSplitter;
class TTabSheet;
class TToolBar;
class TToolButton;

struct GeneratorOutcome;
struct SaveEntry;

class TfrmBaseGene : public TVXForm {
    KVTR_PUBLISHED
public:
    explicit TfrmBaseGene(TComponent* owner);
    ~TfrmBaseGene() override;

    // --- Components.
    TPanel* pnlCondition = nullptr;
    TLabel* lblCondition = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* btnInsert = nullptr;
    TToolButton* btnOpen = nullptr;
    TToolButton* btnDelete = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TListView* lstCondition = nullptr;
    TSplitter* Splitter1 = nullptr;
    TExtPageControl* pgOption = nullptr;
    TTabSheet* tsOption1 = nullptr;
    TTabSheet* tsOption2 = nullptr;
    TDBLabel* lblToday = nullptr;
    TMaskEdit* edPrintDate = nullptr;
    TF2Button* btnPrintDate = nullptr;
    TPanel* Panel1 = nullptr;
    TBitBtn* btnOk = nullptr;
    TBitBtn* btnCancel = nullptr;
    TSocketConnection* MainMidas = nullptr;
    TComponent* ObjBroker = nullptr;
    /// The scheme list's menu: open (N2), delete (N3) and rename.
    TPopupMenu* muOperation = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* miRename = nullptr;
    /// The view styles of the scheme list: large icons, small icons, list, details.
    TPopupMenu* mnList = nullptr;
    TMenuItem* N7 = nullptr;
    TMenuItem* N8 = nullptr;
    TMenuItem* N9 = nullptr;
    TMenuItem* N10 = nullptr;
    TClientDataSet* ClientDataSet1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TImageList* ImageList2 = nullptr;

    // --- State.
    Variant HostApp;
    Variant LookupService;
    Variant Validator;
    Variant CounterService;
    AnsiString UserID;
    AnsiString CompanyID;
    AnsiString DbName;
    HWND HostWnd = 0;
    Variant HostExtra;
    AnsiString CompanyName;
    AnsiString FormVersion;
    AnsiString ModulePath;
    AnsiString ProgramCode;
    AnsiString ProgramName;
    AnsiString Title;
    AnsiString GeneratorClass;
    AnsiString ReportKind;
    int EnvCount = 0;
    int ConditionCount = 0;
    int BaseRowCount = 1;
    Byte ServiceFlags = 0;
    int ProductID = 0;
    int SysDateKind = 1;
    AnsiString DateSeparatorText = "/";
    Variant Request;
    Variant Server;
    bool LocalServer = false;
    AnsiString MsgCodeLog;
    AnsiString MsgTextLog;
    int ResultCode = 0;
    Variant ResultValue;
    bool ConfirmSubmit = true;
    Variant HostRequest = Variant::Null();
    bool AutoRun = false;
    bool HostValuesAreControls = true;
    /// Enter on one of these moves to the next page.
    std::vector<TControl*> PageEndControls;
    bool QuietMode = false;
    bool ExitFailed = false;
    bool SystemPageArranged = false;
    bool WantLog = false;
    int RunFlag = 0;
    /// System information, name=value lines.
    TStringList SysInfoCache;
    AnsiString SaveList;
    AnsiString RequiredList;
    /// Comma-separated names of the date fields, the latest declared first.
    AnsiString DateFieldList;
    /// The date rules of the last scheme dialog, applied to dates when a scheme is captured.
    TStringList DateRuleList;
    /// The controls whose values the last SetValueString could not restore, in list order.
    std::vector<AnsiString> UnrestoredControls;
    AnsiString RightsText1, RightsText2, RightsText3, RightsText4, RightsText5, RightsText6;
    bool RightsFlag1 = false;
    bool RightsFlag2 = false;
    bool RightsFlagA = false;
    bool RightsFlagB = false;
    WideString BaseLimited;
    /// Handlers replaced by the date checks (OnEnter, OnExit) and by the required check (OnClick).
    THandlerStore DateHandlers;
    THandlerStore RequiredHandlers;
    /// Colours of the controls as designed, name=colour lines.
    TStringList ColourTable;

    /// The control that last received the focus (the form itself when none has).
    TWinControl* LastFocusedControl() const;

    // --- Hook operations, in slot order.
    virtual void ArrangeSystemPage();
    virtual bool BuildRequest();
    virtual void SetupForm();
    virtual void FillPhrase(TControl* control);
    virtual void SetRequiredControls(const AnsiString& names);
    virtual bool RunInProcess(const AnsiString& jobID, const AnsiString& programCode, const AnsiString& extName,
                              const AnsiString& companyID, const AnsiString& userID, const AnsiString& generatorClass,
                              const AnsiString& reportKind, const AnsiString& dbName, const Variant& values, int flag,
                              const AnsiString& jobKey);
    virtual void HookDataFields();
    virtual void InitServices();
    virtual bool InitFromHost(const Variant& params);
    virtual void ReservedHookA();
    virtual bool FillConditionValues(Variant& values, int offset);
    virtual bool ApplyHostValues(const Variant& values);
    virtual void ReservedHookB();
    virtual bool FillEnvironment(Variant& env, int count);
    virtual bool FillConditionTexts(Variant& texts, int offset);
    virtual void ApplyRights();
    virtual void F2Query(const AnsiString& table, const AnsiString& code, const Variant& key, const AnsiString& extra,
                         bool multiSelect, Variant& result);
    virtual void ConfigureConnection(TSocketConnection* connection);
    virtual bool GetValueString(const AnsiString& list, const AnsiString& schemeName, bool overwrite);
    virtual bool SetValueString(const AnsiString& list, const AnsiString& values);
    /// Fills the scheme list from the server; false without a server. Raises on a failure.
    virtual bool LoadSchemes();
    virtual bool AfterSchemeOpen();
    virtual bool RunHostMode(int mode);
    virtual void BeforeSetValue(TComponent* component, const AnsiString& value);
    virtual void AfterSetValue(TComponent* component, const AnsiString& value);

    // --- Dynamic operations.
    /// F2 (or a lookup button) in control; descendants add their controls and call this first.
    virtual void DoLookup(Word key, TControl* control);
    virtual void AttachHostServices();
    virtual void AttachLookupService();

    // --- For the controller.
    void SetModulePath(const AnsiString& path);
    /// Runs a host request [flag, X].
    void ApplyHostRequest(const Variant& request);

    // --- For descendants.
    bool IsLibrary() const;
    AnsiString ProgramCodeFromFile() const;
    void SetTitle(const AnsiString& text);
    void SetConditionCount(int count);
    void SetProgram(const AnsiString& code);
    bool CheckHostControls(const Variant& values);
    void ApplyRightsRecord(const Variant& record);
    /// The help request of F1; false when the program code gives none.
    bool CallHelp();

    // --- In-process generation (TfrmBaseGeneGenerator.cpp).
    /// The generator library of programCode in the first of folders that holds a current copy,
    /// else in the fall-back folder (the first whose name holds "S_PKG", else the first), which
    /// the new-file check may fill; empty when there is none. problem receives why the last
    /// candidate was refused.
    AnsiString FindGenerator(const AnsiString& programCode, const std::vector<AnsiString>& folders,
                             AnsiString& problem);
    /// How long a generator run may take (the client settings' GeneratorTimeLimit).
    std::chrono::seconds GeneratorTimeLimit() const;
    /// Records what a generator run gave in the message logs; true when the run ended normally.
    bool RecordOutcome(const AnsiString& library, const GeneratorOutcome& run);

    // --- Messages.
    AnsiString ResolveMessage(const AnsiString& type, const AnsiString& id);
    void ShowMessageCode(const AnsiString& code);
    void RecordError(const AnsiString& text);
    TModalResult ShowMessageFmt(const AnsiString& type, const AnsiString& id, const std::vector<Variant>& args,
                                TMsgDlgButtons buttons = {});
    TModalResult ShowDialog(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons);

    // --- Services and connection.
    /// Applies the client configuration's first server entry; false (and shown) after earlier messages.
    bool ApplyServerSettings();
    /// Creates the server object for the connection's server name; false (recorded) on failure.
    bool CreateServer();

    // --- Date fields.
    AnsiString DateMask() const;
    AnsiString BlankDateText() const;
    void RegisterDateFields(const AnsiString& names);
    bool CheckDateField(TControl* control, bool setup);
    AnsiString DateTextToDigits(const AnsiString& text) const;
    AnsiString PickDate(const AnsiString& text);
    bool IsBlankValue(TComponent* component) const;
    void DateFieldEnter(TObject* sender);
    void DateFieldExit(TObject* sender);

    // --- Value strings.
    /// True when name is one of the names of DateFieldList.
    bool IsDateField(const AnsiString& name) const;
    /// The value string of the controls list names (the lines GetValueString sends).
    AnsiString CaptureValues(const AnsiString& list) const;

    // --- Lookups and validation.
    bool QueryValue(const AnsiString& table, const AnsiString& code, bool query, Variant& result, const Variant& key);
    bool ValidateCode(const AnsiString& table, const AnsiString& code, const AnsiString& severity, int index,
                      Variant& result, const Variant& key);
    AnsiString LookupProgramName(const AnsiString& programCode);
    AnsiString GetSysInfo(const AnsiString& name);
    void GetCounter(const AnsiString& name, const Variant& key, Variant& result);

    // --- Control hooks.
    void CaptureColours(TWinControl* container);
    void RestoreColours(TWinControl* container);
    bool CheckRequired(const AnsiString& names);
    void RunEventHandler(TControl* control, const AnsiString& eventName);
    void OnRequiredExit(TObject* sender);

    // --- Event handlers.
    void FormCreate(TObject* sender) override;
    void FormShow(TObject* sender) override;
    void FormDestroy(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void FormKeyPress(TObject* sender, char& key);
    void btnCancelClick(TObject* sender);
    void pgOptionChange(TObject* sender);
    void pgOptionChanging(TObject* sender, bool& allowChange);
    void tsOption2Show(TObject* sender);
    void N7Click(TObject* sender);
    void N8Click(TObject* sender);
    void N9Click(TObject* sender);
    void N10Click(TObject* sender);
    void ToolButton1Click(TObject* sender);
    /// Save: here only the exit check of the control being left (see LeaveForSchemeArea); the
    /// option form adds the scheme dialog and the capture.
    virtual void btnInsertClick(TObject* sender);
    void btnOpenClick(TObject* sender);
    void btnDeleteClick(TObject* sender);
    /// A scheme's caption was edited in place: the name rules, then the server renames it.
    void lstConditionEdited(TObject* sender, TListItem* item, AnsiString& text);
    void miRenameClick(TObject* sender);
    /// The text handlers HookDataFields gives string and memo fields.
    void DataFieldGetText(TField* sender, AnsiString& text, bool displayText);
    void DataFieldSetText(TField* sender, const AnsiString& text);

    /// The published events that date fields and work buttons receive.
    const TNotifyEvent& OnDateFieldEnter() const { return m_onDateFieldEnter; }
    const TNotifyEvent& OnDateFieldExit() const { return m_onDateFieldExit; }
    const TNotifyEvent& GetOnRequiredExit() const { return m_onRequiredExit; }

protected:
    /// Moves the focus to the scheme list so that the exit check of the control being left runs;
    /// false when that check failed.
    bool LeaveForSchemeArea();
    bool HasServer() const;
    /// A text towards the server's code page and back (the form's code converter).
    AnsiString ToServerText(const AnsiString& text) const;
    AnsiString FromServerText(const AnsiString& text) const;
    /// [name in the server's code page, UserID, ProgramCode].
    Variant SchemeKey(const AnsiString& name) const;
    /// Raises the server's error text when it is not empty.
    void CheckServerAnswer(const Variant& answer) const;
    /// LoadSchemes with its failure shown.
    void ReloadSchemes();
    /// Goes to the scheme's record in ClientDataSet1; false when it is not there.
    bool FindSchemeRecord(const AnsiString& name);
    /// Why a name cannot be item's new name, as the message to show; empty when it can.
    AnsiString SchemeNameProblem(const AnsiString& name, const TListItem* item);

    /// Posts the form a close request.
    void PostClose();
    void DefaultHandler(TMessage& message) override;

private:
    void CreateComponents();
    void CreateSchemeArea();
    void CreatePages();
    void CreateButtons();
    void CreateMenus();
    void CreateDataSet();
    void SetListStyle(TMenuItem* item);
    /// The columns of the scheme list's details view (made once, when the form is shown).
    void CreateSchemeColumns();
    /// Grows the form until every page shows all its controls, and makes that its smallest size.
    void FitToPages();
    // Value strings: one line per save list entry, out and in.
    int FindDateRule(const AnsiString& name) const;
    AnsiString CaptureDate(const AnsiString& name, const AnsiString& text, bool endHalf) const;
    AnsiString CapturePanel(const TSelectPanel* panel) const;
    AnsiString CaptureLine(const SaveEntry& entry) const;
    AnsiString DigitsToDisplay(const AnsiString& digits) const;
    void RestorePanel(TSelectPanel* panel, const AnsiString& line);
    void RestoreProperty(TComponent* component, const SaveEntry& entry, const AnsiString& line);
    void RestoreLine(const SaveEntry& entry, const AnsiString& line);
    /// The condition text rows [caption, control name] of the form, to name its conditions by.
    Variant ConditionTextRows();
    /// The caption of the condition a control belongs to (itself or a panel around it) among the
    /// condition text rows; empty when it belongs to none.
    AnsiString ConditionCaptionOf(TControl* control, const Variant& texts) const;
    /// Message R 200235, followed by the conditions the last opened scheme could not restore:
    /// each control by its condition's caption (its own, or that of a control holding it), else
    /// by its name.
    void ShowUnrestored();
    /// Repaints the host's window under this one (it moved or changed size).
    void RepaintHost(TMessage& message);
    /// The control on this form that a lookup request names; null when the request names none.
    TControl* LookupRequestControl(LPARAM value) const;
    bool InitLists(const Variant& params);
    void ReadHostParams(const Variant& params);
    bool Connect();
    void FocusFirstOnPage();
    /// The control that takes the caret for control, a control of a page (nested: inside a
    /// container of one, where only tab stops count); null when none can.
    TWinControl* PageFocusTarget(TWinControl* control, bool nested) const;
    void HandleEnter(char& key);
    bool IsPageEndControl(TWinControl* control) const;
    void NextPage(bool goForward);
    void OpenFileProperties();
    void RestoreDateHandlers();
    void HookWorkButtons();
    void UnhookWorkButtons();
    TComponent* FindWorkButton(const char* name) const;
    void ColourPanel(TComponent* panel, int part);
    TWinControl* FirstEmptyRequired(const AnsiString& names) const;

    TNotifyEvent m_onDateFieldEnter;
    TNotifyEvent m_onDateFieldExit;
    TNotifyEvent m_onRequiredExit;
};

} // namespace kvtr
