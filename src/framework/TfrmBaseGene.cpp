// Structure and lifecycle of the generic condition form: components, creation, initialisation from
// the host, set-up hooks, host requests, rights, pages and keys.

#include "framework/TfrmBaseGene.h"

#include "controls/LookupRequest.h"
#include "framework/SchemeImages.h"
#include "framework/SelectPanelAccess.h"
#include "framework/TClientDataSet.h"
#include "framework/TSocketConnection.h"
#include "infra/Edition.h"
#include "infra/TCodeConverter.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/forms/TApplication.h"
#include "platform/controls/TBitBtn.h"
#include "platform/graphics/TImageList.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListView.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TMemo.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TPanel.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/controls/TSplitter.h"
#include "platform/controls/TTabSheet.h"
#include "platform/controls/TToolBar.h"
#include "platform/controls/TToolButton.h"
#include "platform/classes/TypInfo.h"

#include <kvtr/Automation.h>

#include <algorithm>
#include <sys/stat.h>

namespace kvtr {

namespace {

// The host's application object, as a module started on its own creates it.
constexpr const char* HostApplicationProgID = "TamberWorkCenter.Manager";

// Reads one host parameter as text; a missing or unreadable element leaves the field as it was.
void ReadParam(const Variant& params, int index, AnsiString& field)
{
    // The bounds check leaves the field unchanged for a short array; for example, a two-element
    // array gives no DbName at index 2.
    try {
        if (params.IsArray() && index >= params.LowBound() && index <= params.HighBound())
            field = params[index].ToString();
    } catch (const std::exception&) {
        // A host that passes a value of another kind leaves the field empty.
    }
}

AnsiString TextOf(const Variant& v)
{
    // Empty or null becomes an empty string, so a missing rights column reads as empty text.
    return v.IsEmptyOrNull() ? AnsiString() : v.ToString();
}

} // namespace

const PropertyTable& TfrmBaseGene::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TfrmBaseGene", TVXForm::Published(), {
        Property::Event("OnDateFieldEnter", &TfrmBaseGene::OnDateFieldEnter, nullptr),
        Property::Event("OnDateFieldExit", &TfrmBaseGene::OnDateFieldExit, nullptr),
        Property::Event("OnRequiredExit", &TfrmBaseGene::GetOnRequiredExit, nullptr),
        Property::Bool<TfrmBaseGene>("WantLog", [](const TfrmBaseGene& f) { return f.WantLog; }, nullptr),
    });
    return table;
}

TfrmBaseGene::TfrmBaseGene(TComponent* owner)
    : TVXForm(owner)
{
    SetName("frmBaseGene");
    SetWidth(509);
    SetHeight(355);
    SetBorderIcons(TBorderIcons{biMaximize});
    // Components are created first because the TF2Button loop below and FormCreate both walk the
    // list this fills.
    CreateComponents();

    // These bindings replace the OnCreate and OnShow that TVXForm set; the handlers here call the
    // TVXForm versions first.
    SetOnCreate(TNotifyEvent(this, &TfrmBaseGene::FormCreate));
    SetOnShow(TNotifyEvent(this, &TfrmBaseGene::FormShow));
    SetOnDestroy(TNotifyEvent(this, &TfrmBaseGene::FormDestroy));
    SetOnClose(TCloseEvent(this, &TfrmBaseGene::FormClose));
    SetOnKeyDown(TKeyEvent(this, &TfrmBaseGene::FormKeyDown));
    SetOnKeyPress(TKeyPressEvent(this, &TfrmBaseGene::FormKeyPress));
    SetMessageHandler(WM_LOOKUPREQUEST, [this](TMessage& message) {
        // Anyone who knows the window may post this message with any number: only a control
        // of this form is looked up, anything else is ignored.
        if (TControl* control = LookupRequestControl(message.LParam))
            DoLookup(VK_F2, control);
    });
    // Moving or sizing the form also updates the host window, then passes the message on for
    // default handling.
    SetMessageHandler(WM_MOVE, [this](TMessage& message) { RepaintHost(message); });
    SetMessageHandler(WM_SIZE, [this](TMessage& message) { RepaintHost(message); });

    // Lookup buttons beside fields are flat on every condition form.
    for (TComponent* component : ComponentList())
        if (component->InheritsFrom("TF2Button"))
            SetOrdProp(component, "Flat", 1);
}

TfrmBaseGene::~TfrmBaseGene() = default;

void TfrmBaseGene::RepaintHost(TMessage& message)
{
    // HostWnd stays zero until InitLists reads it from the host parameters; until then only the
    // default handling runs.
    if (HostWnd)
        UpdateWindow(HostWnd);
    DefaultHandler(message);
}

TControl* TfrmBaseGene::LookupRequestControl(LPARAM value) const
{
    return ControlAtAddress(value);
}

void TfrmBaseGene::CreateComponents()
{
    // The image lists come before the scheme area, whose toolbar and list view take them as
    // images.
    ImageList1 = Make<TImageList>(this, nullptr, "ImageList1");
    ImageList1->SetWidth(18);
    ImageList1->SetHeight(18);
    ImageList2 = Make<TImageList>(this, nullptr, "ImageList2");
    ImageList2->SetWidth(24);
    ImageList2->SetHeight(24);
    AddSchemeImages(ImageList1, ImageList2);
    // Menus are made before the scheme area because ToolButton1 drops down mnList and lstCondition
    // pops up muOperation.
    CreateMenus();
    CreateSchemeArea();
    CreatePages();
    CreateButtons();
    // MainMidas must exist before CreateDataSet, which makes it the data set's remote server.
    MainMidas = Make<TSocketConnection>(this, nullptr, "MainMidas");
    MainMidas->SetSupportCallbacks(false);
    ObjBroker = Make<TComponent>(this, nullptr, "ObjBroker");
    MainMidas->SetObjectBroker(ObjBroker);
    CreateDataSet();
}

void TfrmBaseGene::CreateMenus()
{
    // Each item is owned by the form and added to the given menu; a null click method leaves
    // OnClick unassigned.
    const auto item = [this](TPopupMenu* menu, const char* name, const char* caption, void (TfrmBaseGene::*click)(TObject*)) {
        auto* entry = Make<TMenuItem>(this, nullptr, name);
        entry->SetCaption(caption);
        if (click)
            entry->SetOnClick(TNotifyEvent(this, click));
        menu->Items()->Add(entry);
        return entry;
    };
    muOperation = Make<TPopupMenu>(this, nullptr, "muOperation");
    N2 = item(muOperation, "N2", "开启(&O)", &TfrmBaseGene::btnOpenClick);
    N3 = item(muOperation, "N3", "删除(&D)", &TfrmBaseGene::btnDeleteClick);
    miRename = item(muOperation, "miRename", "重新命名(&R)", &TfrmBaseGene::miRenameClick);
    mnList = Make<TPopupMenu>(this, nullptr, "mnList");
    N7 = item(mnList, "N7", "大型图标(&G)", &TfrmBaseGene::N7Click);
    N8 = item(mnList, "N8", "小型图标(&M)", &TfrmBaseGene::N8Click);
    N9 = item(mnList, "N9", "清单(&L)", &TfrmBaseGene::N9Click);
    N10 = item(mnList, "N10", "详细信息(&D)", &TfrmBaseGene::N10Click);
    // The four view items form a radio group, with large icons checked at the start.
    for (TMenuItem* style : {N7, N8, N9, N10})
        style->SetRadioItem(true);
    N7->SetChecked(true);
}

void TfrmBaseGene::CreateSchemeArea()
{
    pnlCondition = Make<TPanel>(this, this, "pnlCondition");
    pnlCondition->SetAlign(alLeft);
    pnlCondition->SetWidth(151);
    pnlCondition->SetCaption("");
    lblCondition = Make<TLabel>(this, pnlCondition, "lblCondition");
    lblCondition->SetCaption(" 条件方案");
    lblCondition->SetAlign(alTop);
    ToolBar1 = Make<TToolBar>(this, pnlCondition, "ToolBar1");
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetHeight(26);
    ToolBar1->SetFlat(true);
    ToolBar1->SetImages(ImageList1);
    ToolBar1->SetShowHint(true);
    // Each row stores the created button through its field pointer, so the lines after the loop
    // can use btnInsert and the others by name.
    const struct { TToolButton** field; const char* name; const char* caption; const char* hint; int image; } tools[] = {
        {&btnInsert, "btnInsert", "保存(&S)", "保存", siSave},
        {&btnOpen, "btnOpen", "开启(&O)", "开启", siOpen},
        {&btnDelete, "btnDelete", "删除(&D)", "删除", siDelete},
        {&ToolButton1, "ToolButton1", "ViewIcon", "", siView},
    };
    for (const auto& tool : tools) {
        *tool.field = Make<TToolButton>(this, ToolBar1, tool.name);
        (*tool.field)->SetCaption(tool.caption);
        (*tool.field)->SetHint(tool.hint);
        (*tool.field)->SetImageIndex(tool.image);
    }
    ToolButton1->SetStyle(tbsDropDown);
    ToolButton1->SetDropdownMenu(mnList);
    ToolButton1->SetOnClick(TNotifyEvent(this, &TfrmBaseGene::ToolButton1Click));
    btnInsert->SetOnClick(TNotifyEvent(this, &TfrmBaseGene::btnInsertClick));
    btnOpen->SetOnClick(TNotifyEvent(this, &TfrmBaseGene::btnOpenClick));
    btnDelete->SetOnClick(TNotifyEvent(this, &TfrmBaseGene::btnDeleteClick));
    lstCondition = Make<TListView>(this, pnlCondition, "lstCondition");
    lstCondition->SetAlign(alClient);
    lstCondition->SetSortType(stText);
    lstCondition->SetLargeImages(ImageList2);
    lstCondition->SetSmallImages(ImageList1);
    lstCondition->SetPopupMenu(muOperation);
    lstCondition->SetOnDblClick(TNotifyEvent(this, &TfrmBaseGene::btnOpenClick));
    lstCondition->SetOnEdited(TLVEditedEvent(this, &TfrmBaseGene::lstConditionEdited));
    Splitter1 = Make<TSplitter>(this, this, "Splitter1");
    Splitter1->SetAlign(alLeft);
    // Setting the splitter's Left to the panel's width places it to the right of the panel among
    // the left-aligned controls.
    Splitter1->SetLeft(pnlCondition->Width());
    Splitter1->SetWidth(3);
}

void TfrmBaseGene::CreateDataSet()
{
    ClientDataSet1 = Make<TClientDataSet>(this, nullptr, "ClientDataSet1");
    ClientDataSet1->SetProviderName("pvdConSave");
    ClientDataSet1->SetRemoteServer(MainMidas);
    ClientDataSet1->SetIndexName("Index1");
    // The index orders by NCONDITION, then CREATOR, then PROGRAMME, all three declared below.
    ClientDataSet1->SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
    // The scheme record's fields, kept by the data set from one opening to the next.
    const struct { const char* name; TFieldType type; int size; } fields[] = {
        {"NCONDITION", ftString, 20}, {"CREATOR", ftString, 20}, {"PROGRAMME", ftString, 20},
        {"CREATE_DATE", ftString, 8}, {"SCONDITION", ftMemo, 0}, {"VCONDITION", ftMemo, 0},
    };
    for (const auto& f : fields) {
        // Each field is owned by the form and named after the data set and column, for example
        // ClientDataSet1NCONDITION; SetDataSet then adds it to ClientDataSet1.
        auto* field = Make<TField>(this, nullptr, (AnsiString("ClientDataSet1") + f.name).c_str());
        field->SetFieldName(f.name);
        field->SetDataType(f.type);
        // Size 0 on the memo fields means no length limit; SetSize also turns a negative size into
        // 0.
        field->SetSize(f.size);
        field->SetDataSet(ClientDataSet1);
    }
}

void TfrmBaseGene::CreatePages()
{
    pgOption = Make<TExtPageControl>(this, this, "pgOption");
    pgOption->SetAlign(alClient);
    pgOption->SetHint("请输入选项条件");
    // Sheets are owned by the form and have no parent; SetPageControl places them in pgOption.
    tsOption1 = Make<TTabSheet>(this, nullptr, "tsOption1");
    tsOption1->SetPageControl(pgOption);
    tsOption1->SetCaption("基本选项");
    tsOption2 = Make<TTabSheet>(this, nullptr, "tsOption2");
    tsOption2->SetPageControl(pgOption);
    tsOption2->SetCaption("系统选项");
    lblToday = Make<TDBLabel>(this, tsOption2, "lblToday");
    lblToday->SetCaption("制表日期");
    edPrintDate = Make<TMaskEdit>(this, tsOption2, "edPrintDate");
    edPrintDate->SetHint("[F2]日期快手");
    edPrintDate->SetBounds(60, 8, 85, 21);
    lblToday->SetFocusControl(edPrintDate);
    btnPrintDate = Make<TF2Button>(this, tsOption2, "btnPrintDate");
    btnPrintDate->SetHint("日期快手");
    btnPrintDate->SetGlyphIndex(9);
    btnPrintDate->SetF2Control(edPrintDate);
    pgOption->SetOnChange(TNotifyEvent(this, &TfrmBaseGene::pgOptionChange));
    pgOption->SetOnChanging(TTabChangingEvent(this, &TfrmBaseGene::pgOptionChanging));
    tsOption2->SetOnShow(TNotifyEvent(this, &TfrmBaseGene::tsOption2Show));
}

void TfrmBaseGene::CreateButtons()
{
    Panel1 = Make<TPanel>(this, this, "Panel1");
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(43);
    Panel1->SetCaption("");
    btnOk = Make<TBitBtn>(this, Panel1, "btnOk");
    btnOk->SetCaption("确定");
    btnOk->SetBounds(300, 9, 75, 25);
    btnCancel = Make<TBitBtn>(this, Panel1, "btnCancel");
    btnCancel->SetCaption("取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetBounds(390, 9, 75, 25);
    btnCancel->SetOnClick(TNotifyEvent(this, &TfrmBaseGene::btnCancelClick));
    // Top-right anchors keep both buttons at the panel's right edge when the form is resized.
    for (TControl* button : {static_cast<TControl*>(btnOk), static_cast<TControl*>(btnCancel)})
        button->SetAnchors(TAnchors{akTop, akRight});
}

TWinControl* TfrmBaseGene::LastFocusedControl() const
{
    TWinControl* active = ActiveControl();
    // The result is never null: with no active control, the form itself is returned.
    return active ? active : const_cast<TfrmBaseGene*>(this);
}

// --- Creation and destruction.

void TfrmBaseGene::FormCreate(TObject* sender)
{
    // TVXForm's FormCreate runs first: it prepares the components and sets TranslateOnShow before
    // this form resets its own state.
    TVXForm::FormCreate(sender);
    if (MachineCodePage() == "950")
        SetDateSeparator('/');
    Application->SetHintHidePause(500000);
    FormVersion = "870401-0.00.00";
    CompanyID.clear();
    ProgramCode.clear();
    ProgramName.clear();
    RequiredList.clear();
    DateFieldList.clear();
    // These events point at this form's own handlers; the published OnDateFieldEnter,
    // OnDateFieldExit and OnRequiredExit properties read them and have no setter.
    m_onDateFieldEnter = TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
    m_onDateFieldExit = TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
    m_onRequiredExit = TNotifyEvent(this, &TfrmBaseGene::OnRequiredExit);
    ExitFailed = false;
    SystemPageArranged = false;
    QuietMode = false;
    ConfirmSubmit = true;
    // The earlier build shows the data sets' field labels and texts as they come.
    if constexpr (Edition::HasDataFieldTexts)
        HookDataFields();
    for (TComponent* component : ComponentList())
        if (HasProperty(component, "ImeName"))
            SetStrProp(component, "ImeName", "");
}

void TfrmBaseGene::FormClose(TObject*, TCloseAction& action)
{
    // caFree has the form freed when it closes, which leads to FormDestroy.
    action = caFree;
}

void TfrmBaseGene::FormDestroy(TObject*)
{
    // Every held service object and handler store is dropped before the connection is released.
    SysInfoCache.Clear();
    ColourTable.Clear();
    DateHandlers.Clear();
    RequiredHandlers.Clear();
    LookupService = Variant();
    Validator = Variant();
    CounterService = Variant();
    HostApp = Variant();
    // A local server is not closed through the connection, but the next line still takes the
    // server object out of it.
    if (!LocalServer)
        MainMidas->Close();
    MainMidas->SetAppServer(Variant());
    Server = Variant();
}

void TfrmBaseGene::btnCancelClick(TObject*)
{
    ResultCode = 2;
    Close();
}

void TfrmBaseGene::PostClose()
{
    // Posting instead of calling Close lets the running handler, such as InitFromHost, finish
    // before the window closes.
    PostMessage(Handle(), WM_CLOSE);
}

void TfrmBaseGene::DefaultHandler(TMessage& message)
{
    TVXForm::DefaultHandler(message);
}

// --- Module path and program.

void TfrmBaseGene::SetModulePath(const AnsiString& path)
{
    // The path is stored before anything else because IsLibrary and ProgramCodeFromFile read it.
    ModulePath = path;
    if (IsLibrary())
        return;
    // Started on its own, nobody hands the form the host's application object: it is created
    // from the host's ProgID, and the form goes on without one when that fails.
    if (HostApp.IsEmptyOrNull()) {
        try {
            HostApp = CreateOleObject(HostApplicationProgID);
        } catch (const std::exception&) {
            HostApp = Variant();
        }
    }
    // Started on its own, the form initialises itself with fixed parameters; a library form
    // returns before this point.
    InitFromHost(VarArrayOf({Variant("DS"), Variant("DEMO"), Variant("DEMO")}));
}

bool TfrmBaseGene::IsLibrary() const
{
    // The extension is compared without regard to case, so ".so" or ".SO" counts as a library; any
    // other extension means a program started on its own.
    return SameText(ExtractFileExt(ModulePath), ".so");
}

AnsiString TfrmBaseGene::ProgramCodeFromFile() const
{
    const AnsiString file = ExtractFileName(ModulePath);
    const AnsiString name = file.substr(0, file.size() - ExtractFileExt(file).size());
    const std::size_t drop = IsLibrary() ? 1 : 2;
    // Example: a library ABCR01S.so drops one character and keeps ABCR01, and a program ABCR01XY
    // drops two and keeps the same. A three-character name such as ABC stays whole, because at
    // least six characters, or the whole name if shorter, are kept.
    const std::size_t keep = std::max(name.size() > drop ? name.size() - drop : 0, std::min<std::size_t>(6, name.size()));
    return name.substr(0, keep);
}

void TfrmBaseGene::SetProgram(const AnsiString& code)
{
    // Example: code abcr01 gives ProgramCode ABCR01 and GeneratorClass ABCR01S.Class1, and the
    // title is looked up by ABCR01.
    ProgramCode = UpperCase(code);
    GeneratorClass = ProgramCode + "S.Class1";
    Title = LookupProgramName(ProgramCode);
}

void TfrmBaseGene::SetTitle(const AnsiString& text)
{
    Title = text;
    // A program started on its own gets the language text sExeVer appended, and the caption then
    // adds the company name in brackets.
    if (!IsLibrary())
        Title += LangText("TfrmBaseGene", "sExeVer", "[您现在运行的是Exe版本!]");
    SetCaption(Title + "[" + CompanyName + "]");
}

void TfrmBaseGene::SetConditionCount(int count)
{
    // The current count decides the result. When it already exceeds BaseRowCount, the new count is
    // taken as given; otherwise BaseRowCount is added. For example, with BaseRowCount 1 and
    // ConditionCount 0, SetConditionCount(0) sets 1.
    if (ConditionCount > BaseRowCount)
        ConditionCount = count;
    else
        ConditionCount = count + BaseRowCount;
}

// --- Initialisation.

bool TfrmBaseGene::InitFromHost(const Variant& params)
{
    // A company ID that is already set means the form was initialised; a second call does nothing
    // and returns false.
    if (!CompanyID.empty())
        return false;
    try {
        if (!InitLists(params))
            return false;
        Hide();
        // Parameters are read before the services start, so UserID, CompanyID and DbName are set
        // when SetupForm and the service hooks run.
        ReadHostParams(params);
        InitServices();
        // Example: a form named frmABCR01 yields ABC, which must match the first three characters
        // of ProgramCode ABCR01; a mismatch shows E;000036 and closes the form.
        const AnsiString formPart = Name().size() > 3 ? Name().substr(3, 3) : AnsiString();
        if (!SameText(formPart, ProgramCode.substr(0, 3))) {
            ShowMessageCode("E;000036");
            PostClose();
            return true;
        }
        // Connect fails when the server settings are refused or no server object results.
        if (!Connect()) {
            ShowMessageCode("E;000006");
            PostClose();
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

bool TfrmBaseGene::InitLists(const Variant& params)
{
    SysInfoCache.Clear();
    ColourTable.Clear();
    LookupService = Variant();
    Validator = Variant();
    CounterService = Variant();
    BaseRowCount = 1;
    MsgCodeLog.clear();
    MsgTextLog.clear();
    edPrintDate->SetText("");
    HostRequest = Variant::Null();
    HostValuesAreControls = true;
    AutoRun = false;

    // Example: a five-element array (0 to 4) gives HostWnd from element 3 and HostExtra from
    // element 4; a non-array gives high -1 and HostWnd 0.
    const int high = params.IsArray() ? params.HighBound() : -1;
    HostWnd = high >= 3 ? params[3].ToInt() : 0;
    if (high > 3) {
        HostExtra = params[4];
    } else {
        ShowMessageCode("E;000038");
        PostClose();
    }
    return true;
}

void TfrmBaseGene::ReadHostParams(const Variant& params)
{
    ReadParam(params, 0, UserID);
    ReadParam(params, 1, CompanyID);
    ReadParam(params, 2, DbName);
}

void TfrmBaseGene::InitServices()
{
    // Colours are captured before the host services attach and before SetupForm runs.
    CaptureColours(this);
    AttachHostServices();
    try {
        ProductID = HostApp.Call("ProductID").ToInt();
    } catch (const std::exception&) {
        ProductID = 3; // a host that cannot tell its product is the standard product
    }
    // SetupForm runs once the host services and product ID are known, and before the lookup
    // service attaches.
    SetupForm();
    AttachLookupService();
}

bool TfrmBaseGene::Connect()
{
    MainMidas->Close();
    if (!ApplyServerSettings())
        return false;
    ConfigureConnection(MainMidas);
    // With no server name no server is created here, and Connect succeeds only if Server was
    // already set.
    if (!MainMidas->ServerName().empty())
        CreateServer();
    return !Server.IsEmptyOrNull();
}

void TfrmBaseGene::SetupForm()
{
    // edPrintDate is registered as a date field on every condition form.
    RegisterDateFields("edPrintDate");
    ReportKind = "R";
    EnvCount = 9;
    ServiceFlags = 0;
    // The program code comes from the module file name, and SetProgram derives GeneratorClass and
    // Title from it.
    SetProgram(ProgramCodeFromFile());
    SetConditionCount(0);
}

// --- Hooks without behaviour at this level.

void TfrmBaseGene::HookDataFields()
{
    // Only client data sets owned by the form are visited.
    for (TComponent* component : ComponentList()) {
        auto* dataSet = dynamic_cast<TClientDataSet*>(component);
        if (!dataSet)
            continue;
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TField* field = dataSet->Fields(i);
            field->SetDisplayLabel(VxConverter->TextToInterface(Variant(field->DisplayLabel())).ToString());
            // Text events are hooked only on string and memo fields; fields of other types keep
            // their own text.
            if (field->DataType() != ftString && field->DataType() != ftMemo)
                continue;
            // A handler that is already assigned is kept, so a descendant's own text conversion
            // wins.
            if (!field->OnGetText())
                field->SetOnGetText(TFieldGetTextEvent(this, &TfrmBaseGene::DataFieldGetText));
            if (!field->OnSetText())
                field->SetOnSetText(TFieldSetTextEvent(this, &TfrmBaseGene::DataFieldSetText));
        }
    }
}

void TfrmBaseGene::DataFieldGetText(TField* sender, AnsiString& text, bool)
{
    // The stored text is converted the same way for editing and for display; the DisplayText flag
    // is not used.
    text = VxConverter->TextToInterface(Variant(sender->AsString())).ToString();
}

void TfrmBaseGene::DataFieldSetText(TField* sender, const AnsiString& text)
{
    // Entered text is converted back from the interface code page before it is stored, the reverse
    // of DataFieldGetText.
    sender->SetAsString(VxConverter->InterfaceToText(Variant(text)).ToString());
}

void TfrmBaseGene::ReservedHookA()
{
}

bool TfrmBaseGene::ApplyHostValues(const Variant&)
{
    // Returning false means host input given as values rather than controls never sets AutoRun at
    // this level.
    return false;
}

void TfrmBaseGene::ReservedHookB()
{
}

void TfrmBaseGene::ApplyRights()
{
}

void TfrmBaseGene::ConfigureConnection(TSocketConnection*)
{
}

bool TfrmBaseGene::AfterSchemeOpen()
{
    return true;
}

bool TfrmBaseGene::RunHostMode(int)
{
    return true;
}

void TfrmBaseGene::BeforeSetValue(TComponent*, const AnsiString&)
{
}

void TfrmBaseGene::AfterSetValue(TComponent*, const AnsiString&)
{
}

// --- Showing and pages.

void TfrmBaseGene::FormShow(TObject* sender)
{
    // TVXForm's FormShow loads the language files first, so the steps below work on translated
    // texts.
    TVXForm::FormShow(sender);
    SetCaption(Title + "[" + CompanyName + "]");
    // pgOptionChange is called directly so the first control of page 0 gets the caret.
    pgOption->SetActivePageIndex(0);
    pgOptionChange(pgOption);
    // ConvertForm runs only once, and a host request may already have converted the form.
    ConvertForm();
    FitToPages();
    CreateSchemeColumns();
    ReloadSchemes();
}

void TfrmBaseGene::FitToPages()
{
    // Every page keeps on its right and bottom the margin its controls have on the left.
    constexpr int RightMargin = 8;
    constexpr int BottomMargin = 4;
    int growWidth = 0;
    int growHeight = 0;
    for (int i = 0; i < pgOption->PageCount(); ++i) {
        const TTabSheet* page = pgOption->Pages(i);
        for (const TControl* control : page->ControlList()) {
            if (!control->Visible() || control->Align() != alNone)
                continue;
            // Example: a control at Left 300 and Width 150 on a page 400 wide needs 300 + 150 + 8
            // - 400 = 58 more pixels. A control that fits gives a negative value, and because the
            // maximum starts at 0 the form never shrinks.
            growWidth = std::max(growWidth, control->Left() + control->Width() + RightMargin - page->ClientWidth());
            growHeight = std::max(growHeight, control->Top() + control->Height() + BottomMargin - page->ClientHeight());
        }
    }
    // The largest need over all pages is added once, since every page shares the form's size.
    SetBounds(Left(), Top(), Width() + growWidth, Height() + growHeight);
    // Smaller than this, pages would cut their controls off and the bottom buttons would overlap.
    Constraints()->SetMinWidth(Width());
    Constraints()->SetMinHeight(Height());
}

void TfrmBaseGene::ArrangeSystemPage()
{
    tsOption2->SetParentFont(true);
    tsOption2->Font()->SetSize(9);
    if (Width() < 315)
        SetWidth(315);
    if (Height() < 110)
        SetHeight(110);
    lblToday->SetLeft(8);
    lblToday->SetTop(12);
    lblToday->SetAutoSize(true);
    edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
    btnPrintDate->SetF2Control(nullptr);
    btnPrintDate->SetF2Control(edPrintDate);
}

void TfrmBaseGene::tsOption2Show(TObject*)
{
    // The system page is arranged only the first time it is shown.
    if (SystemPageArranged)
        return;
    SystemPageArranged = true;
    ArrangeSystemPage();
}

void TfrmBaseGene::pgOptionChange(TObject*)
{
    FocusFirstOnPage();
}

namespace {

// The enabled window controls directly inside parent, lowest tab order first.
std::vector<TWinControl*> EnabledByTabOrder(const TWinControl* parent)
{
    std::vector<TWinControl*> controls;
    for (TControl* child : parent->ControlList())
        if (auto* control = dynamic_cast<TWinControl*>(child); control && control->Enabled())
            controls.push_back(control);
    // stable_sort keeps controls with equal tab order in their child-list order.
    std::stable_sort(controls.begin(), controls.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return controls;
}

bool IsContainer(const TWinControl* control)
{
    // An empty panel or group box counts as an ordinary control and can take the focus itself.
    return control->ControlStyle().Contains(csAcceptsControls) && control->ControlCount() > 0;
}

} // namespace

TWinControl* TfrmBaseGene::PageFocusTarget(TWinControl* control, bool nested) const
{
    if (IsSelectPanel(control))
        return PanelShowsRange(control) ? PanelBeginEdit(control) : PanelList(control);
    // A page's direct children need only be focusable, but a control inside a container must also
    // be a tab stop.
    if (!IsContainer(control))
        return control->CanFocus() && (!nested || control->TabStop()) ? control : nullptr;
    // A group box or panel takes no keys itself: the caret goes to its first control by the same
    // rule (of a radio group, the chosen button: only that one is a tab stop).
    for (TWinControl* child : EnabledByTabOrder(control))
        if (TWinControl* target = PageFocusTarget(child, true); target && target->CanFocus())
            return target;
    return nullptr;
}

void TfrmBaseGene::FocusFirstOnPage()
{
    TTabSheet* page = pgOption->ActivePage();
    if (!page)
        return;
    for (TWinControl* control : EnabledByTabOrder(page))
        if (TWinControl* target = PageFocusTarget(control, false); target && target->CanFocus()) {
            FocusControl(target);
            return;
        }
}

void TfrmBaseGene::pgOptionChanging(TObject*, bool& allowChange)
{
    // Every way of changing the page (tab click, Ctrl+Tab, Ctrl+PageDown, Enter on a page's
    // last control) comes here: the active control's exit check runs quietly (only its error
    // shows) and a refusal keeps the page.
    ExitFailed = false;
    QuietMode = true;
    try {
        // The active control's OnExit is run by name before the page changes; a handler that sets
        // ExitFailed refuses the change.
        if (ActiveControl())
            RunEventHandler(ActiveControl(), "OnExit");
    } catch (...) {
        // QuietMode is reset before rethrowing, so an exception from the handler does not leave
        // the form quiet.
        QuietMode = false;
        throw;
    }
    QuietMode = false;
    allowChange = !ExitFailed;
}

void TfrmBaseGene::NextPage(bool goForward)
{
    pgOption->SelectNextPage(goForward);
}

// --- Keys.

void TfrmBaseGene::FormKeyDown(TObject*, Word& key, TShiftState shift)
{
    const bool ctrl = shift.Contains(ssCtrl);
    // onlyCtrl excludes Alt and Shift, so Ctrl+Shift+Tab goes to the previous page and never to
    // the next.
    const bool onlyCtrl = ctrl && !shift.Contains(ssAlt) && !shift.Contains(ssShift);
    if (key == VK_ESCAPE) {
        // Clearing the key keeps the focused control from also handling Esc.
        key = 0;
        // Esc cancels: the host sees the same result as after the Cancel button.
        ResultCode = 2;
        Close();
    } else if (key == VK_F1) {
        CallHelp();
    } else if (key == VK_F2 && ActiveControl() == lstCondition) {
        // F2 in the scheme list renames the chosen scheme, as in a file list.
        miRenameClick(lstCondition);
    } else if (key == VK_F2) {
        DoLookup(VK_F2, ActiveControl());
    } else if (key == 'V' && shift == TShiftState{ssCtrl, ssAlt}) {
        OpenFileProperties();
    } else if ((key == VK_TAB && ctrl && shift.Contains(ssShift)) || (key == VK_PRIOR && onlyCtrl)) {
        key = 0;
        NextPage(false);
    } else if ((key == VK_TAB && onlyCtrl) || (key == VK_NEXT && onlyCtrl)) {
        key = 0;
        NextPage(true);
    }
}

void TfrmBaseGene::FormKeyPress(TObject*, char& key)
{
    if (key == '\r')
        HandleEnter(key);
}

namespace {

bool IsGrid(const TControl* control)
{
    return control && (control->InheritsFrom("TCustomGrid") || control->InheritsFrom("TStringGrid")
                       || control->InheritsFrom("TDrawGrid"));
}

bool IsMemo(const TControl* control)
{
    return control && control->InheritsFrom("TMemo");
}

// The line of the caret in a memo, from 0.
int MemoCaretLine(const TControl* memo)
{
    auto* typed = dynamic_cast<const TMemo*>(memo);
    return typed ? typed->CaretPos().Y : 0;
}

// Enter in a grid: to the next column, or to the first editable column of the next row (appending one).
void GridEnter(TControl* grid)
{
    const auto col = GetOrdProp(grid, "Col");
    const auto row = GetOrdProp(grid, "Row");
    const auto colCount = GetOrdProp(grid, "ColCount");
    const auto rowCount = GetOrdProp(grid, "RowCount");
    // Example: Col 2 of ColCount 4 moves to Col 3. From Col 3 the row advances, a row is appended
    // when it was the last one, and Col returns to the first column after the fixed ones.
    if (col + 1 < colCount) {
        SetOrdProp(grid, "Col", col + 1);
        return;
    }
    if (row + 1 >= rowCount)
        SetOrdProp(grid, "RowCount", rowCount + 1);
    SetOrdProp(grid, "Row", row + 1);
    SetOrdProp(grid, "Col", GetOrdProp(grid, "FixedCols"));
}

} // namespace

bool TfrmBaseGene::IsPageEndControl(TWinControl* control) const
{
    // A control ends its page when it is listed itself, when it is the final edit or the list of a
    // listed select panel, or when it lies inside a listed radio group.
    for (TControl* end : PageEndControls) {
        if (end == control)
            return true;
        if (IsSelectPanel(end) && (control == PanelFinalEdit(end) || control == PanelList(end)))
            return true;
        if (end->InheritsFrom("TVxRadioGroup") || end->InheritsFrom("TRadioGroup")) {
            auto* group = dynamic_cast<TWinControl*>(end);
            if (group && group != control && group->ContainsControl(control))
                return true;
        }
    }
    return false;
}

void TfrmBaseGene::HandleEnter(char& key)
{
    TWinControl* active = ActiveControl();
    if (!active)
        return;
    const bool memoKeepsEnter = IsMemo(active) && MemoCaretLine(active) < 2;
    if (IsGrid(active)) {
        // A grid that ends its page leaves the Enter key untouched, and the page does not change.
        if (!IsPageEndControl(active)) {
            key = 0;
            GridEnter(active);
        }
        return;
    }
    if (memoKeepsEnter)
        return;
    key = 0;
    if (IsPageEndControl(active)) {
        TTabSheet* next = pgOption->FindNextPage(pgOption->ActivePage(), true, true);
        // Only a next page with a higher index is selected, so Enter on the last page does not
        // wrap to the first.
        if (next && next->PageIndex() > pgOption->ActivePageIndex())
            pgOption->SelectNextPage(true);
        return;
    }
    SelectNextControl(true);
}

bool TfrmBaseGene::CallHelp()
{
    if (ProgramCode.size() < 4)
        return false;
    const char c4 = ProgramCode[3];
    AnsiString text;
    char c = c4;
    // Example: ProgramCode ABCR01 gives 1, then 2 for R, then the last two characters 01 and 0000,
    // making 12010000; ABCAB05 gives 6, 3, 05 and 0000, making 63050000. If the deciding character
    // is neither B nor R, no help is shown.
    if (c4 == 'A' || c4 == 'M') {
        text = c4 == 'A' ? "6" : "8";
        if (ProgramCode.size() < 5)
            return false;
        c = ProgramCode[4];
    } else {
        text = "1";
    }
    if (c == 'B')
        text += "3";
    else if (c == 'R')
        text += "2";
    else
        return false;
    text += ProgramCode.substr(ProgramCode.size() - 2) + "0000";
    try {
        HostApp.Call("CallHelp", {VarArrayOf({Variant(ProgramCode.substr(0, 3)), Variant(text)})});
    } catch (const std::exception& error) {
        RecordError(error.what());
    }
    // True means help was requested, even when the host call failed and was recorded.
    return true;
}

void TfrmBaseGene::OpenFileProperties()
{
    // The file's properties, shown in a dialog of the form (no shell is involved).
    struct stat info{};
    AnsiString text = ModulePath;
    // When the file cannot be read, only its path and FormVersion are shown.
    if (::stat(ModulePath.c_str(), &info) == 0)
        text += "\r" + IntToStr(static_cast<int64_t>(info.st_size)) + " bytes";
    text += "\r" + FormVersion;
    ShowText(text, mtInformation, TMsgDlgButtons{mbOK});
}

// --- Host requests and rights.

void TfrmBaseGene::ApplyHostRequest(const Variant& request)
{
    Variant x;
    // The request's second element holds the payload x: x's first element is the mode, and its
    // second is a pair of a flag and the values.
    if (request.IsArray() && request.HighBound() >= request.LowBound() + 1)
        x = request[request.LowBound() + 1];
    HostRequest = x;
    // A payload that is not an array is stored as HostRequest, and nothing else changes.
    if (!x.IsArray())
        return;
    const int mode = x[x.LowBound()].ToInt();
    // Modes 0 and 1 set ConfirmSubmit; any other mode clears it.
    ConfirmSubmit = mode == 0 || mode == 1;
    AutoRun = false;
    bool ok = false;
    if (x.HighBound() > x.LowBound() && x[x.LowBound() + 1].IsArray()) {
        const Variant& pair = x[x.LowBound() + 1];
        // The pair's flag decides whether the values name controls, checked by CheckHostControls,
        // or are values passed to ApplyHostValues.
        HostValuesAreControls = pair[pair.LowBound()].ToBool();
        const Variant values = pair.HighBound() > pair.LowBound() ? pair[pair.LowBound() + 1] : Variant();
        if (values.IsArray()) {
            ok = HostValuesAreControls ? CheckHostControls(values) : ApplyHostValues(values);
            // Example: mode 1 with accepted values sets AutoRun, and the OK button is clicked.
            // Mode 0 never runs on its own. Mode 3 with accepted values calls RunHostMode(3)
            // instead of clicking OK.
            AutoRun = ok && mode != 0;
        }
    }
    // The form is converted here if FormShow has not done it yet; on machine code page 950 the
    // title is also converted from GB to Big5.
    if (!Converted) {
        ConvertForm();
        if (MachineCodePage() == "950")
            SetTitle(VxConverter->GBToBig5(Title));
    }
    if (mode > 2 && ok)
        RunHostMode(mode);
    else if (AutoRun)
        btnOk->Click();
}

bool TfrmBaseGene::CheckHostControls(const Variant& values)
{
    bool ok = true;
    try {
        // The first element of values is the list of entries, and each entry's second element
        // names a component of the form.
        const Variant& entries = values[values.LowBound()];
        if (!entries.IsArray())
            ok = false;
        // The loop stops at the first entry that is not an array or names an unknown or unsuitable
        // component; an empty list passes.
        for (int i = ok ? entries.LowBound() : 0; ok && i <= entries.HighBound(); ++i) {
            const Variant& entry = entries[i];
            TComponent* component = entry.IsArray() ? FindComponent(entry[entry.LowBound() + 1].ToString()) : nullptr;
            // A component is accepted when it is a select panel or a combo box, or has an
            // ItemIndex, Checked, Text or Lines property.
            ok = component
                && (IsSelectPanel(component) || component->InheritsFrom("TCustomComboBox")
                    || component->InheritsFrom("TComboBox") || HasProperty(component, "ItemIndex")
                    || HasProperty(component, "Checked") || HasProperty(component, "Text")
                    || HasProperty(component, "Lines"));
        }
    } catch (const std::exception&) {
        ok = false; // an entry without a readable name names no control
    }
    if (!ok)
        ShowMessageCode("W;000014");
    return ok;
}

void TfrmBaseGene::ApplyRightsRecord(const Variant& record)
{
    // Element 1 holds up to six comma-separated tokens, and the sixth keeps the rest, commas
    // included. Example: "a,Y,N,d" gives a, Y, N, d and two empty tokens.
    AnsiString rest = TextOf(record[1]);
    AnsiString tokens[6];
    for (int i = 0; i < 6; ++i) {
        const std::size_t comma = rest.find(',');
        if (comma == AnsiString::npos || i == 5) {
            tokens[i] = rest;
            rest.clear();
        } else {
            tokens[i] = rest.substr(0, comma);
            rest.erase(0, comma + 1);
        }
    }
    RightsText1 = tokens[0];
    // Only an exact Y sets these flags; y or any other text clears them.
    RightsFlag1 = tokens[1] == "Y";
    RightsFlag2 = tokens[2] == "Y";
    RightsText4 = tokens[3];
    RightsText5 = tokens[4];
    RightsText6 = tokens[5];
    RightsText2 = TextOf(record[2]);
    RightsText3 = TextOf(record[3]);
    // Characters 7 and 8 of the fourth token set flags A and B unless they are N; a shorter token
    // clears the flag.
    RightsFlagA = RightsText4.size() >= 7 && RightsText4[6] != 'N';
    RightsFlagB = RightsText4.size() >= 8 && RightsText4[7] != 'N';

    const Variant& limits = record[5];
    // Example: record[4] L with limits 2, a, b builds L, 2, a, b, each followed by byte 3.
    AnsiString limited = TextOf(record[4]) + '\x03' + TextOf(limits[0]) + '\x03';
    // An empty or null first limit means no further limits are read.
    const int count = limits[0].IsEmptyOrNull() ? 0 : limits[0].ToInt();
    for (int i = 1; i <= count; ++i)
        limited += TextOf(limits[i]) + '\x03';
    BaseLimited = AnsiToWide(limited);
    // ApplyRights is called last, after every rights field is set, so a descendant sees the whole
    // record.
    ApplyRights();
}

} // namespace kvtr
