// The option layer: generation time, the OK variants, the environment rows of the job, the
// submission to the report application server, rights, scheme properties and required controls.

#include "jobs/TfrmBaseOpt.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "controls/TVxEdit.h"
#include "controls/TVxRadioButton.h"
#include "controls/TVxSpinEdit.h"
#include "framework/TSocketConnection.h"
#include "framework/TfrmGeneCondition.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "infra/TCodeConverter.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TPanel.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTabSheet.h"

#include <algorithm>
#include <type_traits>

namespace kvtr {

namespace {

// A panel without caption or bevel that holds one line of controls.
TPanel* MakePlainPanel(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    auto* panel = Make<TPanel>(owner, parent, name, left, top, width, height);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    return panel;
}

TVxSpinEdit* MakeSpin(TComponent* owner, TWinControl* parent, const char* name, int low, int high, int value)
{
    auto* spin = Make<TVxSpinEdit>(owner, parent, name);
    spin->SetMinValue(low);
    spin->SetMaxValue(high);
    spin->SetValue(value);
    return spin;
}

void AddItems(TComboBox* combo, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        combo->Items()->Add(item);
}

// The count of hours is the edit with its own label where the module has that family, the
// toolkit's plain edit where it has not (the earlier build links none of the family).
using THourEdit = std::conditional_t<Edition::HasVxEdit, TVxEdit, TEdit>;

// The order of this table sets the item indexes of the combo boxes filled from it, with the first
// name at index 0.
const char* const WeekDays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

void AddWeekDays(TComboBox* combo)
{
    for (const char* day : WeekDays)
        combo->Items()->Add(day);
}

// The page of pgOption a control lies on: the ancestor directly below the page control or the form.
TWinControl* PageOf(TControl* control, const TControl* form)
{
    // Walks up from the control and stops at the first control whose parent is null, the form, or
    // a page control. For an edit on a panel on tsOption2 inside pgOption, the result is
    // tsOption2. The form itself gives nullptr.
    TWinControl* page = nullptr;
    for (TControl* c = control; c && c != form; c = c->Parent()) {
        TWinControl* parent = c->Parent();
        if (!parent || parent == form || parent->InheritsFrom("TPageControl")) {
            page = dynamic_cast<TWinControl*>(c);
            break;
        }
    }
    return page;
}

// Whether name stands in list (",a;1,b") as a whole entry.
bool HoldsEntry(const AnsiString& list, const AnsiString& name)
{
    // Each comma-separated entry is cut at its first ";" and trimmed, so with the list ",a;1,b"
    // the names "a" and "b" match and "1" does not.
    AnsiString rest = list;
    while (!rest.empty()) {
        AnsiString entry = CutField(rest, ",");
        if (Trim(CutField(entry, ";")) == name)
            return true;
    }
    return false;
}

// The scheme property of a control of the condition pages, or nothing for kinds not saved.
const char* SavedProperty(const TWinControl* control)
{
    // TMemo is tested before TCustomEdit, so a memo gives nothing even if it also counts as an
    // edit.
    if (control->InheritsFrom("TMemo"))
        return nullptr;
    if (control->InheritsFrom("TSelectPanel"))
        return ".style";
    if (control->InheritsFrom("TCustomEdit"))
        return ".text";
    if (control->InheritsFrom("TComboBox") || control->InheritsFrom("TVxRadioGroup"))
        return ".itemindex";
    if (control->InheritsFrom("TCheckBox") || control->InheritsFrom("TBitCheckBox")
        || control->InheritsFrom("TRadioButton"))
        return ".checked";
    return nullptr;
}

// Code page 936 keeps ASCII as it is, so most codes and numbers need no converter.
WideString Read936(const AnsiString& bytes)
{
    // OR-ing every byte shows whether any high bit is set. Below 0x80 the text is plain ASCII and
    // widens byte for byte, so "A12" never reaches the converter.
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80 ? WideString(bytes.begin(), bytes.end()) : CodePageToWide(bytes, 936);
}

// Re-reads the strings of value in place as code page 936 text; byte strings hold the bytes as
// typed, wide strings the machine code page's reading of them. A request can hold a list of
// many thousand rows, so the bytes are read where they are held and arrays are walked without
// copying or checking each index.
void ReadStringsAs936(Variant& value)
{
    // Walks the arrays in place at any depth. Byte strings are replaced by their reading as code
    // page 936, wide strings go through VariantFromCodePage, and numbers, dates and empty values
    // stay as they are.
    if (VariantArray* array = value.ArrayPtr()) {
        for (Variant& item : array->Items()) {
            if (const AnsiString* bytes = item.StringPtr())
                item = Variant(Read936(*bytes));
            else
                ReadStringsAs936(item);
        }
    } else if (const AnsiString* bytes = value.StringPtr()) {
        value = Variant(Read936(*bytes));
    } else if (value.IsWide()) {
        value = VariantFromCodePage(value, 936);
    }
}

} // namespace

Variant TfrmBaseOpt::RequestToServerText(Variant request)
{
    // The request is taken by value, so the caller can move it in and get the converted value
    // back.
    ReadStringsAs936(request);
    return request;
}

const PropertyTable& TfrmBaseOpt::Published()
{
    // Built once, on the first call, from the base table with no properties of its own added.
    static const PropertyTable table = PropertyTable::Derive("TfrmBaseOpt", TfrmBaseGene::Published(), {});
    return table;
}

TfrmBaseOpt::TfrmBaseOpt(TComponent* owner)
    : TfrmBaseGene(owner)
{
    SetName("frmBaseOpt");
    CreateTimeControls();
    CreateBottomControls();
    CreateSchedulePage();
    HookSchedulePage();
    // Cancel is rerouted to btnCancelClick, which runs the base handler and then sets ResultCode
    // to 2.
    btnCancel->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::btnCancelClick));
}

TfrmBaseOpt::~TfrmBaseOpt() = default;

void TfrmBaseOpt::CreateTimeControls()
{
    grpGenTime = Make<TGroupBox>(this, tsOption2, "grpGenTime");
    grpGenTime->SetCaption("生成时间");
    grpGenTime->SetBounds(8, 41, 220, 115);
    // Each entry names the field it fills, so one loop creates the three radio buttons, stacked at
    // tops 12, 28 and 43.
    const struct { TVxRadioButton** field; const char* name; const char* caption; const char* hint; int top; } radios[] = {
        {&rdoRealTime, "rdoRealTime", "实时生成信息", "信息需要立即生成", 12},
        {&rdoQueue, "rdoQueue", "放入工作队列", "排入工作队列等候运行", 28},
        {&rdoExceptTime, "rdoExceptTime", "在下列时间生成信息", "按设置时间生成报表", 43},
    };
    for (const auto& r : radios) {
        *r.field = Make<TVxRadioButton>(this, grpGenTime, r.name);
        (*r.field)->SetCaption(r.caption);
        (*r.field)->SetHint(r.hint);
        (*r.field)->SetBounds(5, r.top, 200, 16);
    }
    // The queue is the first choice, so pnlTime starts disabled to match. Real time shares the
    // queue handler, which disables the time panel again and removes edDate from the required
    // fields.
    rdoQueue->SetChecked(true);
    rdoQueue->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::rdoQueueClick));
    rdoRealTime->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::rdoQueueClick));
    rdoExceptTime->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::rdoExceptTimeClick));

    pnlTime = MakePlainPanel(this, grpGenTime, "pnlTime", 15, 60, 200, 50);
    pnlTime->SetEnabled(false);
    edDate = Make<TMaskEdit>(this, pnlTime, "edDate");
    edDate->SetHint("[F2]日期快手");
    edDate->SetBounds(1, 1, 85, 21);
    edDate->SetOnEnter(TNotifyEvent(this, &TfrmBaseOpt::edDateEnter));
    edDate->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::edDateExit));
    btnDate = Make<TF2Button>(this, pnlTime, "btnDate");
    btnDate->SetGlyphIndex(9);
    btnDate->SetF2Control(edDate);
    edHour = MakeSpin(this, pnlTime, "edHour", 0, 23, 0);
    edMin = MakeSpin(this, pnlTime, "edMin", 0, 59, 0);
    edSec = MakeSpin(this, pnlTime, "edSec", 0, 59, 0);
    // The spin edits stand 63 pixels apart, at lefts 1, 64 and 127 for hour, minute and second.
    int left = 1;
    for (TVxSpinEdit* spin : {edHour, edMin, edSec}) {
        spin->SetMaxLength(2);
        spin->SetBounds(left, 27, 34, 21);
        left += 63;
    }
    lblHour = MakeLabel(this, pnlTime, "lblHour", "时", 36, 32);
    lblMin = MakeLabel(this, pnlTime, "lblMin", "分", 100, 32);
    lblSec = MakeLabel(this, pnlTime, "lblSec", "秒", 165, 32);

    // The earlier build notifies nobody: it has neither control, and row 12 goes empty.
    if constexpr (Edition::HasCompletionNotice)
        CreateNotifyControls();

    grpAlarm = Make<TGroupBox>(this, tsOption2, "grpAlarm");
    grpAlarm->SetCaption("通知方式");
    grpAlarm->SetBounds(240, 160, 150, 45);
    // The alarm group and both of its boxes are created hidden.
    grpAlarm->SetVisible(false);
    chkAlarm = Make<TBitCheckBox>(this, grpAlarm, "chkAlarm");
    chkAlarm->SetCaption("显示讯息");
    chkAlarm->SetBounds(8, 18, 70, 17);
    chkAlarm->SetVisible(false);
    chkVxPager = Make<TBitCheckBox>(this, grpAlarm, "chkVxPager");
    chkVxPager->SetCaption("B.B.CALL");
    chkVxPager->SetBounds(80, 18, 70, 17);
    chkVxPager->SetVisible(false);
}

void TfrmBaseOpt::CreateBottomControls()
{
    btnPeriod = Make<TSpeedButton>(this, Panel1, "btnPeriod");
    btnPeriod->SetCaption("周期性");
    btnPeriod->SetHint("周期性工作设置");
    btnPeriod->SetBounds(8, 9, 75, 25);
    // A toggle: each click puts it down or up.
    btnPeriod->SetGroupIndex(1);
    btnPeriod->SetAllowAllUp(true);
    btnPeriod->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::btnPeriodClick));

    btnOk->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::btnOkClick));
    btnSpd = Make<TSpeedButton>(this, Panel1, "btnSpd");
    btnSpd->SetCaption("v");
    // btnSpd sits against btnOk's right edge with the same top, height and anchors. FormShow
    // repeats this placement after the base layout.
    btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), 13, btnOk->Height());
    btnSpd->SetAnchors(btnOk->Anchors());
    btnSpd->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::btnSpdClick));

    // The popup and its items are given an owner but no parent.
    pmOKExit = Make<TPopupMenu>(this, nullptr, "pmOKExit");
    miOKExit = Make<TMenuItem>(this, nullptr, "miOKExit");
    miOKExit->SetCaption("处理后直接退出作业(&C)");
    miOKExit->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::miOKExitClick));
    pmOKExit->Items()->Add(miOKExit);
    miOKNoExit = Make<TMenuItem>(this, nullptr, "miOKNoExit");
    miOKNoExit->SetCaption("处理后并不退出作业(&B)");
    miOKNoExit->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::miOKNoExitClick));
    pmOKExit->Items()->Add(miOKNoExit);

    // Both buttons stay hidden. btnOK02 holds the glyph that TakeOkGlyph copies to btnOk, and
    // clicking it runs the same btnOkClick.
    btnOK01 = Make<TBitBtn>(this, Panel1, "btnOK01");
    btnOK01->SetVisible(false);
    btnOK02 = Make<TBitBtn>(this, Panel1, "btnOK02");
    btnOK02->SetVisible(false);
    btnOK02->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::btnOkClick));
    TakeOkGlyph();
}

void TfrmBaseOpt::CreateSchedulePage()
{
    // The schedule page belongs to pgOption, but its tab stays hidden until InitFromHost shows it
    // according to btnPeriod.
    tsPeriodOption = Make<TTabSheet>(this, nullptr, "tsPeriodOption");
    tsPeriodOption->SetPageControl(pgOption);
    tsPeriodOption->SetCaption("周期性设置");
    tsPeriodOption->SetTabVisible(false);
    lblRunTime = MakeLabel(this, tsPeriodOption, "lblRunTime", "运行时间", 8, 12);
    sePeriodHour = MakeSpin(this, tsPeriodOption, "sePeriodHour", 0, 23, 0);
    sePeriodHour->SetBounds(64, 8, 40, 21);
    MakeLabel(this, tsPeriodOption, "lblPeriodHour", "时", 108, 12);
    sePeriodMin = MakeSpin(this, tsPeriodOption, "sePeriodMin", 0, 59, 0);
    sePeriodMin->SetBounds(126, 8, 40, 21);
    MakeLabel(this, tsPeriodOption, "lblPeriodMin", "分", 170, 12);
    CreateCycleControls();
    CreateRangeControls();
    gbDynamicFields = Make<TGroupBox>(this, tsPeriodOption, "gbDynamicFields");
    gbDynamicFields->SetCaption("变动字段");
    gbDynamicFields->SetBounds(8, 300, 420, 90);
    CreateDateRuleControls();
    CreateComingRuns();
}

void TfrmBaseOpt::CreateCycleControls()
{
    gbCycleStyle = Make<TGroupBox>(this, tsPeriodOption, "gbCycleStyle");
    gbCycleStyle->SetCaption("循环模式");
    gbCycleStyle->SetBounds(8, 36, 420, 150);
    const struct { TVxRadioButton** field; const char* name; const char* caption; int top; } kinds[] = {
        {&rdoEveryday, "rdoEveryday", "每天", 18},
        {&rdoEveryWeek, "rdoEveryWeek", "每周", 44},
        {&rdoEveryMonth, "rdoEveryMonth", "每月", 70},
    };
    for (const auto& k : kinds) {
        *k.field = Make<TVxRadioButton>(this, gbCycleStyle, k.name);
        (*k.field)->SetCaption(k.caption);
        (*k.field)->SetBounds(8, k.top, 70, 17);
    }
    rdoEveryday->SetChecked(true);

    // The three panels stand 26 pixels apart (tops 14, 40, 66), each 4 pixels above its radio
    // button, so each cycle's settings sit beside it.
    pnDay = MakePlainPanel(this, gbCycleStyle, "pnDay", 90, 14, 320, 24);
    MakeLabel(this, pnDay, "lblDayEvery", "每", 0, 4);
    meDay = MakeSpin(this, pnDay, "meDay", 1, 999, 1);
    meDay->SetBounds(18, 0, 50, 21);
    MakeLabel(this, pnDay, "lblDays", "天", 72, 4);

    pnWeek = MakePlainPanel(this, gbCycleStyle, "pnWeek", 90, 40, 320, 24);
    MakeLabel(this, pnWeek, "lblWeekEvery", " 重复于每", 0, 4);
    meWeek = MakeSpin(this, pnWeek, "meWeek", 1, 99, 1);
    meWeek->SetBounds(62, 0, 44, 21);
    MakeLabel(this, pnWeek, "lblWeeksOn", "周的", 110, 4);
    cboDayofWeek = Make<TComboBox>(this, pnWeek, "cboDayofWeek");
    cboDayofWeek->SetStyle(csDropDownList);
    cboDayofWeek->SetBounds(140, 0, 80, 21);
    AddWeekDays(cboDayofWeek);

    pnMonth = MakePlainPanel(this, gbCycleStyle, "pnMonth", 90, 66, 320, 50);
    rdomonth_1 = Make<TVxRadioButton>(this, pnMonth, "rdomonth_1");
    rdomonth_1->SetCaption("每");
    rdomonth_1->SetBounds(0, 2, 34, 17);
    rdomonth_2 = Make<TVxRadioButton>(this, pnMonth, "rdomonth_2");
    rdomonth_2->SetCaption("每");
    rdomonth_2->SetBounds(0, 28, 34, 17);
    // Within the monthly cycle, the day-of-month form (rdomonth_1) is the first choice.
    rdomonth_1->SetChecked(true);
    meMonth_M1 = MakeSpin(this, pnMonth, "meMonth_M1", 1, 99, 1);
    meMonth_M1->SetBounds(36, 0, 44, 21);
    MakeLabel(this, pnMonth, "lblMonthsOn1", "个月的", 84, 4);
    meMonth_D = MakeSpin(this, pnMonth, "meMonth_D", 1, 31, 1);
    meMonth_D->SetBounds(128, 0, 44, 21);
    MakeLabel(this, pnMonth, "lblMonthDay", "日", 176, 4);
    meMonth_M2 = MakeSpin(this, pnMonth, "meMonth_M2", 1, 99, 1);
    meMonth_M2->SetBounds(36, 26, 44, 21);
    MakeLabel(this, pnMonth, "lblMonthsOn2", "个月的", 84, 30);
    cbo1Month_M2 = Make<TComboBox>(this, pnMonth, "cbo1Month_M2");
    cbo1Month_M2->SetStyle(csDropDownList);
    cbo1Month_M2->SetBounds(128, 26, 70, 21);
    // Item indexes 0 to 3 choose an ordinal week of the month and 4 the last one.
    AddItems(cbo1Month_M2, {"第 1 个", "第 2 个", "第 3 个", "第 4 个", "最后"});
    cbo2Month_M2 = Make<TComboBox>(this, pnMonth, "cbo2Month_M2");
    cbo2Month_M2->SetStyle(csDropDownList);
    cbo2Month_M2->SetBounds(202, 26, 80, 21);
    AddWeekDays(cbo2Month_M2);

    // The earlier build repeats a job by days, weeks or months only.
    if constexpr (Edition::HasHourlySchedule)
        CreateHourlyCycle();
}

void TfrmBaseOpt::CreateHourlyCycle()
{
    rbEveryHour = Make<TVxRadioButton>(this, gbCycleStyle, "rbEveryHour");
    rbEveryHour->SetCaption("每小时");
    rbEveryHour->SetBounds(8, 122, 70, 17);
    // In the tab order the last of the cycles, before the panels of their settings.
    rbEveryHour->SetTabOrder(rdoEveryMonth->TabOrder() + 1);
    pnEveryHour = MakePlainPanel(this, gbCycleStyle, "pnEveryHour", 90, 118, 320, 24);
    MakeLabel(this, pnEveryHour, "lblHourEvery", "每隔", 0, 4);
    edEveryHour = Make<THourEdit>(this, pnEveryHour, "edEveryHour");
    edEveryHour->SetMaxLength(6);
    edEveryHour->SetBounds(32, 0, 50, 21);
    MakeLabel(this, pnEveryHour, "lblHoursOnce", "小时处理一次数据", 86, 4);
}

void TfrmBaseOpt::CreateRangeControls()
{
    gbCycleRang = Make<TGroupBox>(this, tsPeriodOption, "gbCycleRang");
    gbCycleRang->SetCaption("循环范围");
    gbCycleRang->SetBounds(8, 192, 420, 102);
    lblPeriod11 = MakeLabel(this, gbCycleRang, "lblPeriod11", "开始日期", 8, 22);
    meStartDate = Make<TMaskEdit>(this, gbCycleRang, "meStartDate");
    meStartDate->SetBounds(64, 18, 85, 21);
    btnStartDate = Make<TF2Button>(this, gbCycleRang, "btnStartDate");
    btnStartDate->SetGlyphIndex(9);
    btnStartDate->SetF2Control(meStartDate);
    rbCycleRang_1 = Make<TVxRadioButton>(this, gbCycleRang, "rbCycleRang_1");
    rbCycleRang_1->SetCaption("没有退出日期");
    rbCycleRang_1->SetBounds(190, 18, 200, 17);
    rbCycleRang_2 = Make<TVxRadioButton>(this, gbCycleRang, "rbCycleRang_2");
    rbCycleRang_2->SetCaption("在反复");
    rbCycleRang_2->SetBounds(190, 44, 64, 17);
    meCycleRang_2 = MakeSpin(this, gbCycleRang, "meCycleRang_2", 1, 999, 1);
    meCycleRang_2->SetBounds(256, 42, 50, 21);
    MakeLabel(this, gbCycleRang, "lblTimesExit", "次后退出", 310, 46);
    rbCycleRang_3 = Make<TVxRadioButton>(this, gbCycleRang, "rbCycleRang_3");
    rbCycleRang_3->SetCaption("退出日期");
    rbCycleRang_3->SetBounds(190, 70, 72, 17);
    meEndDate = Make<TMaskEdit>(this, gbCycleRang, "meEndDate");
    meEndDate->SetBounds(264, 68, 85, 21);
    btnEndDate = Make<TF2Button>(this, gbCycleRang, "btnEndDate");
    btnEndDate->SetGlyphIndex(9);
    btnEndDate->SetF2Control(meEndDate);
    // The first choice of range is no end date.
    rbCycleRang_1->SetChecked(true);
}

void TfrmBaseOpt::TakeOkGlyph()
{
    // Copies btnOK02's glyph onto btnOk; this runs after creation, in FormCreate, and from each OK
    // menu variant.
    btnOk->Glyph()->Assign(btnOK02->Glyph());
}

// --- Creation and showing.

void TfrmBaseOpt::FormCreate(TObject* sender)
{
    TfrmBaseGene::FormCreate(sender);
    // On each creation, OK closes the form after a successful submission until miOKNoExit turns
    // this off.
    ExitAfterSubmit = true;
    TakeOkGlyph();
}

void TfrmBaseOpt::FormShow(TObject* sender)
{
    TfrmBaseGene::FormShow(sender);
    // btnOk may move during the base FormShow, so btnSpd is placed beside it again and keeps its
    // own width.
    btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), btnSpd->Width(), btnOk->Height());
    btnSpd->Show();
}

// --- Hooks.

void TfrmBaseOpt::SetupForm()
{
    TfrmBaseGene::SetupForm();
    // The three date fields of this layer are registered with the framework; btnInsertClick
    // expects them, with edPrintDate, as the last four date fields.
    RegisterDateFields("edDate,meStartDate,meEndDate");
    EnvCount = 12;
    ServiceFlags = 4;
}

bool TfrmBaseOpt::InitFromHost(const Variant& params)
{
    // The server is queried and the rights are loaded only when the base initialization succeeds;
    // an exception there is recorded and makes the result false.
    bool result = TfrmBaseGene::InitFromHost(params);
    if (result) {
        try {
            edDate->SetText("");
            SqlType = Server.Call("SQLType").ToInt();
            LoadRights();
            tsPeriodOption->SetTabVisible(btnPeriod->Down());
            FirstPeriodic = true;
        } catch (const std::exception& error) {
            RecordError(error.what());
            result = false;
        }
    }
    // NotifyText is cleared in every case, so a list chosen before is not carried into this job.
    NotifyText.clear();
    return result;
}

void TfrmBaseOpt::LoadRights()
{
    // The rights key is [database, user, program code, empty], and GetPower's reply is applied as
    // a rights record.
    const Variant key = VarArrayOf({Variant(DbName), Variant(UserID), Variant(ProgramCode), Variant("")});
    ApplyRightsRecord(Server.Call("GetPower", {key}));
}

void TfrmBaseOpt::ApplyRights()
{
    TfrmBaseGene::ApplyRights();
    // SaveList is rebuilt after the base rights are applied. When no control can be saved, the
    // condition panel is hidden.
    BuildSaveList();
    if (Trim(SaveList).empty())
        pnlCondition->Hide();
}

void TfrmBaseOpt::BuildSaveList()
{
    SaveList.clear();
    // Every page except the option and schedule pages is scanned in tab order. Each named control
    // owned by the form adds "name.property;", for example "edCode.text;cboKind.itemindex;".
    for (int i = 0; i < pgOption->PageCount(); ++i) {
        TTabSheet* page = pgOption->Pages(i);
        if (page == tsOption2 || page == tsPeriodOption)
            continue;
        for (TWinControl* control : page->TabOrderList()) {
            // Children that belong to a compound control are saved through their owner.
            if (control->Name().empty() || control->Owner() != this)
                continue;
            if (const char* property = SavedProperty(control))
                SaveList += control->Name() + property + ";";
        }
    }
}

void TfrmBaseOpt::btnInsertClick(TObject* sender)
{
    TfrmBaseGene::btnInsertClick(sender);
    if (ExitFailed)
        return;
    // The last four date fields are the framework's own (edDate, meStartDate, meEndDate, edPrintDate).
    const Variant answer = RunSchemeDialog(this, DateFieldList, 4);
    // answer[0] is the scheme name and answer[2] the flag given to GetValueString. An empty name
    // leaves SaveList as it is, but the schemes are reloaded either way.
    const AnsiString name = answer[0].ToString();
    if (!name.empty())
        GetValueString(SaveList, name, answer[2].ToBool());
    ReloadSchemes();
}

void TfrmBaseOpt::ConfigureConnection(TSocketConnection* connection)
{
    TfrmBaseGene::ConfigureConnection(connection);
    // Every connection is pointed at the report counter module after the base setup.
    connection->SetServerName("ReportCounterS.dmReportCounter");
}

bool TfrmBaseOpt::RunInProcess(const AnsiString& jobID, const AnsiString& programCode, const AnsiString& extName,
                               const AnsiString& companyID, const AnsiString& userID, const AnsiString& generatorClass,
                               const AnsiString& reportKind, const AnsiString& dbName, const Variant& values, int flag,
                               const AnsiString& jobKey)
{
    return TfrmBaseGene::RunInProcess(jobID, programCode, extName, companyID, userID, generatorClass, reportKind, dbName,
                                      values, flag, jobKey);
}

void TfrmBaseOpt::DoLookup(Word key, TControl* control)
{
    TfrmBaseGene::DoLookup(key, control);
    // The date fields of this layer take their value from the date picker, which starts from their
    // current text; other controls are left to the base.
    if (control && (control == edDate || control == meStartDate || control == meEndDate))
        control->SetText(PickDate(control->Text()));
}

void TfrmBaseOpt::SetRequiredControls(const AnsiString& names)
{
    // RequiredList entries are "name" or "name;part", separated by commas. For example,
    // ",edCode;1,edDate" during an update with names "edDate" gives "edDate,edCode;1": edCode lies
    // on a report page and is carried with its part, and edDate lies on the option page and is
    // replaced.
    AnsiString carried;
    AnsiString rest = RequiredList;
    while (!rest.empty()) {
        AnsiString entry = CutField(rest, ",");
        const AnsiString name = Trim(CutField(entry, ";"));
        const AnsiString part = Trim(CutField(entry, ";"));
        // A name seen before is skipped, so each control is carried at most once.
        if (name.empty() || HoldsEntry(carried, name))
            continue;
        auto* control = dynamic_cast<TWinControl*>(FindComponent(name));
        // Names that match no windowed component of the form are dropped.
        if (!control)
            continue;
        TWinControl* page = PageOf(control, this);
        const bool optionPage = page == tsOption2 || page == tsPeriodOption;
        // During an update, report-page entries are carried with their part. Otherwise only
        // option-page names are carried, and without their part.
        if (UpdatingRequired) {
            // The option layer replaces its own entries and keeps the report's.
            if (!optionPage)
                carried += "," + name + (part.empty() ? AnsiString() : ";" + part);
        } else if (optionPage) {
            carried += "," + name;
        }
    }
    // RestoreColours runs on the form before the new list is set, and only when a list was already
    // in force.
    if (!RequiredList.empty())
        RestoreColours(this);
    TfrmBaseGene::SetRequiredControls(names + carried);
}

void TfrmBaseOpt::ArrangeSystemPage()
{
    TfrmBaseGene::ArrangeSystemPage();
    // The form grows to at least 275 by 340 so the option controls fit; it is never made smaller.
    if (Height() < 275)
        SetHeight(275);
    if (Width() < 340)
        SetWidth(340);
    // The generation-time controls get back the places and tab orders of CreateTimeControls after
    // the base layout, with the four time fields numbered 0 to 3 inside pnlTime.
    edPrintDate->SetTabOrder(0);
    grpGenTime->SetBounds(8, 41, 220, 115);
    grpGenTime->SetTabOrder(1);
    rdoRealTime->SetLeft(5);
    rdoRealTime->SetTop(12);
    rdoQueue->SetLeft(5);
    rdoQueue->SetTop(28);
    rdoExceptTime->SetLeft(5);
    rdoExceptTime->SetTop(43);
    rdoRealTime->SetTabOrder(0);
    rdoQueue->SetTabOrder(1);
    rdoExceptTime->SetTabOrder(2);
    pnlTime->SetBounds(15, 60, 200, 50);
    pnlTime->SetTabOrder(3);
    const struct { TWinControl* control; int left; int top; } fields[] = {
        {edDate, 1, 1}, {edHour, 1, 27}, {edMin, 64, 27}, {edSec, 130, 27}};
    int order = 0;
    for (const auto& f : fields) {
        f.control->SetLeft(f.left);
        f.control->SetTop(f.top);
        f.control->SetTabOrder(order++);
    }
    btnDate->AlignToControl();
    lblHour->SetLeft(36);
    lblHour->SetTop(32);
    lblMin->SetLeft(100);
    lblMin->SetTop(32);
    lblSec->SetLeft(165);
    lblSec->SetTop(32);
    // chkNotify exists only in builds with completion notices. btnNotify moves further right for
    // code page 437, the English interface.
    if (chkNotify) {
        chkNotify->SetLeft(10);
        chkNotify->SetTop(162);
        chkNotify->SetTabOrder(2);
        btnNotify->SetLeft(InterfaceCodePage() == "437" ? 160 : 108);
        btnNotify->SetTop(156);
    }
}

// --- Environment rows.

bool TfrmBaseOpt::FillEnvironment(Variant& env, int count)
{
    // The base result is returned unless the generation time fails; rows 9, 11 and 12 are set
    // here.
    const bool result = TfrmBaseGene::FillEnvironment(env, count);
    SetShortDateFormat("yyyy/mm/dd");
    // Row 9 holds the lower-case report kind only for a periodic job.
    if (btnPeriod->Down())
        env[9] = LowerCase(ReportKind);
    // Row 11 starts as the current moment, and FillGenerationTime may replace it with the
    // scheduled one.
    env[11] = Variant::FromDate(Now());
    if (!FillGenerationTime(env))
        return false;
    // Row 12 gets the notification text only when chkNotify exists and is checked; otherwise it
    // gets an empty string.
    env[12] = chkNotify && chkNotify->Checked() ? NotifyText : AnsiString();
    return result;
}

bool TfrmBaseOpt::FillGenerationTime(Variant& env)
{
    // Row 10 records the choice: 0 for the queue, 1 for real time, 2 for a set time. On any
    // failure it goes back to 0 and false is returned.
    if (rdoQueue->Checked()) {
        env[10] = 0;
        return true;
    }
    if (rdoRealTime->Checked()) {
        env[10] = 1;
        return true;
    }
    env[10] = 2;
    try {
        if (btnPeriod->Down()) {
            const std::optional<RunMoment> first = PackFirstRun();
            if (!first) {
                // Dates and times were read; it is the range that ends before the first run.
                env[10] = 0;
                ShowMessageCode("E;000040");
                return false;
            }
            // An hourly job that starts now is due at the moment of packing, to the second.
            if (Cycle[0].ToInt() != static_cast<int>(CycleKind::Hours) || first->Date != FormatDateTime("yyyymmdd", Now()))
                env[11] = Variant::FromDate(DigitsToDate(first->Date) + EncodeTime(first->Hour, first->Minute, 0, 0));
            return true;
        }
        // The date is read with the system date kind and separator. A time field that StrToInt or
        // EncodeTime rejects raises an exception and lands in the catch below.
        const double day = ParseDate(Trim(edDate->Text()), SysDateKind, DateSeparatorText);
        // An unreadable date would schedule the job at the zero date, so it counts as unusable.
        if (IsZeroDate(day))
            throw EConvertError("'" + edDate->Text() + "' is not a valid date");
        const TDateTime time = EncodeTime(StrToInt(Trim(edHour->Text())), StrToInt(Trim(edMin->Text())),
                                          StrToInt(Trim(edSec->Text())), 0);
        env[11] = Variant::FromDate(day + time);
        return true;
    } catch (const std::exception&) {
        env[10] = 0;
        // The message joins code E;000005 with two resolved information texts.
        ShowMessageCode("E;000005;" + ResolveMessage("I", "000009") + ResolveMessage("I", "000010"));
        return false;
    }
}

bool TfrmBaseOpt::BuildRequest()
{
    // A periodic job checks its dates and numbers before the base builds anything, so a bad
    // schedule stops here.
    if (btnPeriod->Down() && (!CheckScheduleDates() || !CheckScheduleNumbers()))
        return false;
    if (!TfrmBaseGene::BuildRequest())
        return false;
    if (!btnPeriod->Down())
        return true;
    // The first run is known now: a rule that moves a date out of the calendar stops the job.
    if (!CheckMovedDates()) {
        // Request is emptied here, as in the catch below, so no stale request is left to submit.
        Request = Variant();
        return false;
    }
    try {
        AppendSchedule();
        return true;
    } catch (const std::exception& error) {
        // Nothing half-built is sent: the job goes with its schedule and rules or not at all.
        Request = Variant();
        RecordError(error.what());
        ShowMessageCode("E;000030");
        return false;
    }
}

// --- Submission.

AnsiString TfrmBaseOpt::SubmitRequest(AnsiString& failure)
{
    try {
        // The strings are read again as code page 936 just before sending, and Request keeps the
        // converted form afterwards.
        Request = RequestToServerText(std::move(Request));
        const Variant reply = Server.Call("Request", {Request});
        // The reply is trimmed, so a null, empty or blank reply counts as a failure.
        const AnsiString id = reply.IsEmptyOrNull() ? AnsiString() : Trim(reply.ToString());
        // A reply without a job identifier has not queued anything the user could follow.
        if (id.empty()) {
            failure = "no job identifier";
            // "ERROR" is the failure marker, which btnOkClick compares without regard to case.
            return "ERROR";
        }
        return id;
    } catch (const std::exception& error) {
        failure = error.what();
        return "ERROR";
    }
}

void TfrmBaseOpt::btnOkClick(TObject*)
{
    if (!BuildRequest())
        return;
    AnsiString failure;
    const AnsiString reply = SubmitRequest(failure);
    if (SameText(reply, "ERROR")) {
        AnsiString description;
        try {
            // The server's own description is converted to the interface code page. If fetching it
            // raises, that exception's text is used instead.
            description = VxConverter->DataToInterface(Server.Call("ErrorDescript")).ToString();
        } catch (const std::exception& error) {
            description = error.what();
        }
        // A server that raised may have no description of its own: the error it raised is it.
        if (Trim(description).empty())
            description = failure;
        ShowMessageCode("E;000013;" + description);
        return;
    }
    // ConfirmSubmit chooses between codes I;000004 and I;-000004, and the job identifier follows.
    ShowMessageCode((ConfirmSubmit ? "I;000004;" : "I;-000004;") + reply);
    // The host gets ResultCode 1 and the job identifier; Cancel sets ResultCode 2 instead.
    ResultCode = 1;
    ResultValue = reply;
    if (ExitAfterSubmit)
        Close();
}

void TfrmBaseOpt::btnCancelClick(TObject* sender)
{
    TfrmBaseGene::btnCancelClick(sender);
    ResultCode = 2;
}

// --- Generation time.

AnsiString TfrmBaseOpt::JoinedTimeFields() const
{
    // Joins the cycle, range and time fields with commas and skips empty parts: cycle "meDay", an
    // empty range and time "edDate" give "meDay,edDate".
    AnsiString text = CycleFields;
    if (!CycleFields.empty())
        text += ",";
    text += RangeFields;
    if (!RangeFields.empty())
        text += ",";
    return text + TimeField;
}

void TfrmBaseOpt::rdoQueueClick(TObject*)
{
    pnlTime->SetEnabled(false);
    TimeField.clear();
    // While UpdatingRequired is set, SetRequiredControls replaces the option-page entries and
    // keeps the report's.
    UpdatingRequired = true;
    SetRequiredControls(JoinedTimeFields());
    UpdatingRequired = false;
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*)
{
    pnlTime->SetEnabled(true);
    TimeField = "edDate";
    UpdatingRequired = true;
    // Without a periodic job only edDate is required; with one, the cycle and range fields are
    // required as well.
    SetRequiredControls(btnPeriod->Down() ? JoinedTimeFields() : TimeField);
    UpdatingRequired = false;
}

void TfrmBaseOpt::edDateEnter(TObject*)
{
}

void TfrmBaseOpt::edDateExit(TObject*)
{
}

// --- OK variants.

void TfrmBaseOpt::btnSpdClick(TObject*)
{
    // The popup opens just below btnOk's lower-left corner, converted to screen coordinates.
    const TPoint at = btnOk->ClientToScreen(Point(0, btnOk->Height()));
    pmOKExit->SetPopupComponent(btnOk);
    pmOKExit->Popup(at.X, at.Y);
}

void TfrmBaseOpt::miOKExitClick(TObject*)
{
    ExitAfterSubmit = true;
    TakeOkGlyph();
    // Both menu variants set the exit choice and the glyph, then run the same click as OK.
    btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(TObject*)
{
    ExitAfterSubmit = false;
    TakeOkGlyph();
    btnOk->Click();
}

} // namespace kvtr
