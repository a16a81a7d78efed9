// The periodic schedule of the option layer: the toggle btnPeriod and the schedule page, the cycle
// and range choices, the checks of the page's fields, the first run, the schedule part of the
// request and the list of the coming runs.

#include "jobs/TfrmBaseOpt.h"

#include "controls/TVxRadioButton.h"
#include "controls/TVxSpinEdit.h"
#include "infra/LibStrs.h"
#include "schedule/ScheduleArrays.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTabSheet.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace kvtr {

namespace {

constexpr int ComingRunCount = 5;

// The text of a field read as an integer, 0 when it is not one.
int IntegerOf(const TControl* control)
{
    return StrToIntDef(Trim(control->Text()), 0);
}

// The whole number a text holds: digits with an optional sign, blanks around; nothing for any
// other text. A number too long for any field reads as the largest (or smallest) there is, so
// that it is refused as too large rather than read as no number at all.
std::optional<long long> WholeNumber(const AnsiString& text)
{
    const AnsiString trimmed = Trim(text);
    const std::size_t from = !trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    if (from == trimmed.size())
        return std::nullopt;
    if (!std::all_of(trimmed.begin() + from, trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    const auto [stop, error] = std::from_chars(trimmed.data() + from, trimmed.data() + trimmed.size(), value);
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<long long>::max();
    return trimmed[0] == '-' ? -value : value;
}

// The captions before and after each number field of the schedule page: a message names the
// field by them, with N in the field's place ("每 N 天").
struct FieldCaptions {
    const char* field;
    const char* before;
    const char* after;
};
const FieldCaptions NumberFieldCaptions[] = {
    {"sePeriodHour", "lblRunTime", "lblPeriodHour"},   {"sePeriodMin", "lblRunTime", "lblPeriodMin"},
    {"meDay", "lblDayEvery", "lblDays"},               {"meWeek", "lblWeekEvery", "lblWeeksOn"},
    {"meMonth_M1", "rdomonth_1", "lblMonthsOn1"},      {"meMonth_D", "rdoEveryMonth", "lblMonthDay"},
    {"meMonth_M2", "rdomonth_2", "lblMonthsOn2"},      {"meCycleRang_2", "rbCycleRang_2", "lblTimesExit"},
    {"seDay1", "edChangeDate", "cboDay1"},             {"seDay2", "edChangeDate", "lblDayUnit1"},
    {"seDay_B1", "spChangeDate_B", "cboDay_B1"},       {"seDay_B2", "spChangeDate_B", "lblDayUnit_B1"},
    {"seDay_E1", "spChangeDate_E", "cboDay_E1"},       {"seDay_E2", "spChangeDate_E", "lblDayUnit_E1"},
    {"edEveryHour", "lblHourEvery", "lblHoursOnce"},
};

AnsiString CaptionOf(const TComponent& form, const char* name)
{
    const auto* control = dynamic_cast<const TControl*>(form.FindComponent(name));
    return control ? Trim(control->Caption()) : AnsiString();
}

AnsiString NumberFieldName(const TComponent& form, const TControl* field)
{
    for (const FieldCaptions& c : NumberFieldCaptions) {
        if (field->Name() != c.field)
            continue;
        AnsiString name = CaptionOf(form, c.before);
        name += name.empty() ? "N" : " N";
        if (const AnsiString after = CaptionOf(form, c.after); !after.empty())
            name += " " + after;
        return name;
    }
    return field->Name();
}

RunMoment NowMoment()
{
    const TDateTime now = Now();
    return RunMoment{FormatDateTime("yyyymmdd", now), StrToInt(FormatDateTime("h", now)),
                     StrToInt(FormatDateTime("n", now))};
}

AnsiString IsoDate(const std::string& digits)
{
    if (digits.size() == 6)
        return digits.substr(0, 4) + "-" + digits.substr(4, 2);
    if (digits.size() != 8)
        return digits;
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

AnsiString TwoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

// The run time as the schedule array carries it, "hh:mm".
AnsiString RunTimeText(const TVxSpinEdit* hour, const TVxSpinEdit* minute)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d", std::clamp(IntegerOf(hour), 0, 23), std::clamp(IntegerOf(minute), 0, 59));
    return text;
}

} // namespace

void TfrmBaseOpt::HookSchedulePage()
{
    pgOption->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::pgOptionChange));
    tsPeriodOption->SetOnShow(TNotifyEvent(this, &TfrmBaseOpt::tsPeriodOptionShow));
    const struct { TVxRadioButton* button; void (TfrmBaseOpt::*handler)(TObject*); } clicks[] = {
        {rdoEveryday, &TfrmBaseOpt::rdoEverydayClick},     {rdoEveryWeek, &TfrmBaseOpt::rdoEveryWeekClick},
        {rdoEveryMonth, &TfrmBaseOpt::rdoEveryMonthClick}, {rbEveryHour, &TfrmBaseOpt::rbEveryHourClick},
        {rdomonth_1, &TfrmBaseOpt::rdomonth_1Click},       {rdomonth_2, &TfrmBaseOpt::rdomonth_2Click},
        {rbCycleRang_1, &TfrmBaseOpt::rbCycleRang_1Click}, {rbCycleRang_2, &TfrmBaseOpt::rbCycleRang_2Click},
        {rbCycleRang_3, &TfrmBaseOpt::rbCycleRang_3Click},
    };
    for (const auto& c : clicks)
        if (c.button)
            c.button->SetOnClick(TNotifyEvent(this, c.handler));
    for (TVxSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_M2, meCycleRang_2})
        count->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::meDayExit));
    meMonth_D->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::meMonth_DExit));
    for (TVxSpinEdit* time : {sePeriodHour, sePeriodMin})
        time->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::sePeriodHourExit));
    meEndDate->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::meEndDateExit));
    if (edEveryHour) {
        edEveryHour->SetOnExit(TNotifyEvent(this, &TfrmBaseOpt::edEveryHourExit));
        edEveryHour->SetOnKeyPress(TKeyPressEvent(this, &TfrmBaseOpt::edEveryHourKeyPress));
    }
    meCycleRang_2->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::meCycleRang_2Change));
    meEndDate->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::meEndDateChange));
    for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{sePeriodHour, sePeriodMin, meDay, meWeek, meMonth_M1,
                                                                 meMonth_D, meMonth_M2, edEveryHour, meStartDate})
        if (edit)
            edit->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::ScheduleChange));
    for (TComboBox* combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2})
        combo->SetOnChange(TNotifyEvent(this, &TfrmBaseOpt::ScheduleChange));
    HookDateRuleControls();
    // The page checks its numbers itself and refuses what does not fit: a number moved silently
    // to the field's bound would go out as a schedule the person never set.
    for (TVxSpinEdit* field : {sePeriodHour, sePeriodMin, meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2,
                               meCycleRang_2, seDay1, seDay2, seDay_B1, seDay_B2, seDay_E1, seDay_E2})
        field->SetOutOfRange(TOutOfRange::Keep);
}

void TfrmBaseOpt::CreateComingRuns()
{
    gbComingRuns = Make<TGroupBox>(this, tsPeriodOption, "gbComingRuns");
    gbComingRuns->SetCaption("预计运行");
    gbComingRuns->SetBounds(8, 394, 420, 114);
    memComingRuns = Make<TMemo>(this, gbComingRuns, "memComingRuns");
    memComingRuns->SetBounds(8, 16, 404, 90);
    memComingRuns->SetReadOnly(true);
    memComingRuns->SetTabStop(false);
}

// --- Switching the schedule.

void TfrmBaseOpt::btnPeriodClick(TObject*)
{
    try {
        pnEdit->Hide();
        if (Panel1->CanFocus())
            Panel1->SetFocus();
        const bool down = btnPeriod->Down();
        tsPeriodOption->SetTabVisible(down);
        if (down) {
            if (FirstPeriodic) {
                SavedRequired = RequiredList;
                for (TPanel* panel : {pnDay, pnWeek, pnMonth})
                    panel->SetBounds(110, 13, panel->Width(), panel->Height());
                // The panels share one place: only the chosen cycle's may show there.
                pnDay->SetVisible(rdoEveryday->Checked());
                pnWeek->SetVisible(rdoEveryWeek->Checked());
                pnMonth->SetVisible(rdoEveryMonth->Checked());
                if (pnEveryHour)
                    pnEveryHour->SetVisible(rbEveryHour->Checked());
            }
            BuildDateRules();
            pgOption->SetActivePage(tsPeriodOption);
            grpGenTime->SetEnabled(false);
            rdoExceptTime->SetChecked(true);
            edDate->SetEditMask(DateMask());
            edDate->SetText(meStartDate->Text());
            UpdateScheduleRequired(false);
            RefreshComingRuns();
        } else {
            pgOption->SetActivePageIndex(0);
            grpGenTime->SetEnabled(true);
            rdoQueue->SetChecked(true);
            rdoQueueClick(rdoQueue);
            UpdatingRequired = true;
            SetRequiredControls(TimeField);
            UpdatingRequired = false;
        }
    } catch (const std::exception& error) {
        // The toggle itself has happened; a page that could not be prepared is recorded, and OK
        // checks the schedule's fields before anything is sent.
        UpdatingRequired = false;
        RecordError(error.what());
    }
}

void TfrmBaseOpt::SetPageDefaults()
{
    if (FirstPeriodic) {
        for (TComboBox* combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2})
            combo->SetItemIndex(0);
        for (TVxSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
            count->SetText("1");
    }
    meStartDate->SetEditMask(DateMask());
    meStartDate->SetText(FormatDate(SysDateKind, DateSeparatorText, Date()));
    CycleFields = "meDay,meStartDate";
    if (FirstPeriodic)
        return;
    if (rdoEveryday->Checked())
        rdoEverydayClick(rdoEveryday);
    else if (rdoEveryWeek->Checked())
        rdoEveryWeekClick(rdoEveryWeek);
    else if (rdoEveryMonth->Checked())
        rdoEveryMonthClick(rdoEveryMonth);
    else if (HourlyChosen())
        // The hour count, not the day count, is what an hourly schedule requires.
        rbEveryHourClick(rbEveryHour);
}

void TfrmBaseOpt::UpdateScheduleRequired(bool withSaved)
{
    AnsiString text;
    for (const AnsiString* piece : {withSaved ? &SavedRequired : nullptr, &CycleFields, &RangeFields, &TimeField}) {
        if (!piece || piece->empty())
            continue;
        if (!text.empty())
            text += ",";
        text += *piece;
    }
    UpdatingRequired = true;
    SetRequiredControls(text);
    UpdatingRequired = false;
}

// --- Cycle and range.

void TfrmBaseOpt::ChooseCycle(TPanel* panel, const AnsiString& fields)
{
    for (TPanel* each : {pnDay, pnWeek, pnMonth, pnEveryHour})
        if (each)
            each->SetVisible(each == panel);
    // Every cycle's settings stand in the same place, on the first row beside the choices.
    panel->SetBounds(110, 13, panel->Width(), panel->Height());
    CycleFields = fields;
    UpdateScheduleRequired(true);
    RefreshComingRuns();
}

bool TfrmBaseOpt::HourlyChosen() const
{
    return rbEveryHour && rbEveryHour->Checked();
}

void TfrmBaseOpt::rdoEverydayClick(TObject*)
{
    ChooseCycle(pnDay, "meDay,meStartDate");
}

void TfrmBaseOpt::rdoEveryWeekClick(TObject*)
{
    ChooseCycle(pnWeek, "meWeek,meStartDate");
}

void TfrmBaseOpt::rdoEveryMonthClick(TObject*)
{
    ChooseCycle(pnMonth, rdomonth_2->Checked() ? "meMonth_M2,meStartDate" : "meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rbEveryHourClick(TObject*)
{
    ChooseCycle(pnEveryHour, "edEveryHour,meStartDate");
}

void TfrmBaseOpt::rdomonth_1Click(TObject*)
{
    CycleFields = "meMonth_M1,meMonth_D,meStartDate";
    UpdateScheduleRequired(true);
    RefreshComingRuns();
}

void TfrmBaseOpt::rdomonth_2Click(TObject*)
{
    CycleFields = "meMonth_M2,meStartDate";
    UpdateScheduleRequired(true);
    RefreshComingRuns();
}

void TfrmBaseOpt::ChooseRange(const AnsiString& fields)
{
    RangeFields = fields;
    UpdateScheduleRequired(true);
    RefreshComingRuns();
}

void TfrmBaseOpt::rbCycleRang_1Click(TObject*)
{
    ChooseRange("");
}

void TfrmBaseOpt::rbCycleRang_2Click(TObject*)
{
    ChooseRange("meCycleRang_2");
}

void TfrmBaseOpt::rbCycleRang_3Click(TObject*)
{
    ChooseRange("meEndDate");
}

void TfrmBaseOpt::meCycleRang_2Change(TObject* sender)
{
    rbCycleRang_2->SetChecked(true);
    ScheduleChange(sender);
}

void TfrmBaseOpt::meEndDateChange(TObject* sender)
{
    rbCycleRang_3->SetChecked(true);
    ScheduleChange(sender);
}

// --- Fields left by the user.

bool TfrmBaseOpt::NumberOutOfRange(const AnsiString& text, const TVxSpinEdit* field)
{
    const std::optional<long long> number = WholeNumber(text);
    // No number, and 0, stand for the field's default.
    return number && *number != 0 && (*number < field->MinValue() || *number > field->MaxValue());
}

void TfrmBaseOpt::RefuseNumber(TVxSpinEdit* field)
{
    ShowMessageCode("E;000039;" + NumberFieldName(*this, field) + ";" + IntToStr(field->MinValue()) + ";"
                    + IntToStr(field->MaxValue()));
    if (field->CanFocus())
        field->SetFocus();
    // Set last: moving the focus back runs the exit checks of the field left, which clear it.
    ExitFailed = true;
}

bool TfrmBaseOpt::NormaliseNumber(TVxSpinEdit* field, const char* empty)
{
    const std::optional<long long> number = WholeNumber(field->Text());
    if (!number || *number == 0) {
        if (field->Text() != empty)
            field->SetText(empty);
        return true;
    }
    if (NumberOutOfRange(field->Text(), field))
        return false;
    if (field->Text() != IntToStr(static_cast<int>(*number)))
        field->SetText(IntToStr(static_cast<int>(*number)));
    return true;
}

void TfrmBaseOpt::LeaveNumberField(TObject* sender, const char* empty)
{
    ExitFailed = false;
    auto* field = dynamic_cast<TVxSpinEdit*>(sender);
    if (!field)
        return;
    const AnsiString typed = Trim(field->Text());
    if (!NormaliseNumber(field, empty)) {
        RefuseNumber(field);
        return;
    }
    // A count typed as 0 (or no number at all) describes no cycle: it became the field's default,
    // and the person is told. Nothing typed, or the same number written otherwise, says nothing.
    if (!typed.empty() && WholeNumber(typed) != WholeNumber(field->Text()))
        SayNumberChanged(field, typed);
}

void TfrmBaseOpt::SayNumberChanged(TControl* field, const AnsiString& typed)
{
    ShowMessageCode("I;000041;" + NumberFieldName(*this, field) + ";" + typed + ";" + field->Text());
}

void TfrmBaseOpt::meDayExit(TObject* sender)
{
    // No count at all, or 0, would describe no cycle: it becomes one.
    LeaveNumberField(sender, "1");
}

void TfrmBaseOpt::meMonth_DExit(TObject* sender)
{
    LeaveNumberField(sender, "1");
}

void TfrmBaseOpt::sePeriodHourExit(TObject* sender)
{
    LeaveNumberField(sender, "0");
}

void TfrmBaseOpt::edEveryHourExit(TObject*)
{
    const AnsiString typed = Trim(edEveryHour->Text());
    const double hours = StrToFloatDef(typed, 0);
    if (hours > 0)
        return;
    edEveryHour->SetText("1");
    // Nothing typed stands for one hour; a number that is no count of hours is named.
    if (!typed.empty())
        SayNumberChanged(edEveryHour, typed);
}

void TfrmBaseOpt::edEveryHourKeyPress(TObject*, char& key)
{
    if ((key >= '0' && key <= '9') || key == '\b')
        return;
    const AnsiString text = edEveryHour->Text();
    if (key == '.' && !text.empty() && text.find('.') == AnsiString::npos)
        return;
    key = 0;
}

std::vector<TVxSpinEdit*> TfrmBaseOpt::NumbersInUse() const
{
    std::vector<TVxSpinEdit*> fields = {sePeriodHour, sePeriodMin};
    if (rdoEveryday->Checked())
        fields.push_back(meDay);
    else if (rdoEveryWeek->Checked())
        fields.push_back(meWeek);
    else if (rdoEveryMonth->Checked() && rdomonth_1->Checked())
        fields.insert(fields.end(), {meMonth_M1, meMonth_D});
    else if (rdoEveryMonth->Checked())
        fields.push_back(meMonth_M2);
    if (rbCycleRang_2->Checked())
        fields.push_back(meCycleRang_2);
    return fields;
}

bool TfrmBaseOpt::CheckScheduleNumbers()
{
    for (TVxSpinEdit* field : NumbersInUse()) {
        if (!NumberOutOfRange(field->Text(), field))
            continue;
        pgOption->SetActivePage(tsPeriodOption);
        RefuseNumber(field);
        return false;
    }
    return CheckRuleNumbers();
}

void TfrmBaseOpt::NormaliseCounts()
{
    // Only the fields the schedule uses: setting a field's text runs its change, and a change of
    // the run count would choose the range that ends after it.
    for (TVxSpinEdit* field : NumbersInUse())
        NormaliseNumber(field, field == sePeriodHour || field == sePeriodMin ? "0" : "1");
    if (HourlyChosen())
        edEveryHourExit(edEveryHour);
    for (TVxSpinEdit* count : {seDay1, seDay2, seDay_B1, seDay_B2, seDay_E1, seDay_E2})
        NormaliseNumber(count, "0");
}

void TfrmBaseOpt::meEndDateExit(TObject*)
{
    ExitFailed = false;
    // Leaving the end date for another way of ending the schedule drops the date: nothing to check.
    if (!rbCycleRang_3->Checked() || ActiveControl() == rbCycleRang_1 || ActiveControl() == rbCycleRang_2)
        return;
    // The dates are compared as dates: their display texts do not sort by date in every date kind.
    const AnsiString end = DateTextToDigits(meEndDate->Text());
    const AnsiString start = DateTextToDigits(meStartDate->Text());
    if (end.empty() || start.empty() || end >= start)
        return;
    ShowMessageCode("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
    if (meEndDate->CanFocus())
        meEndDate->SetFocus();
    // Set last: moving the focus back runs the exit checks of the field left, which clear it.
    ExitFailed = true;
}

bool TfrmBaseOpt::CheckScheduleDates()
{
    for (TMaskEdit* field : {meStartDate, rbCycleRang_3->Checked() ? meEndDate : nullptr}) {
        if (!field)
            continue;
        const AnsiString digits = DateTextToDigits(field->Text());
        if (digits.empty() || !IsValidDigitsDate(digits)) {
            ShowMessageCode("E;000005");
            if (field->CanFocus())
                field->SetFocus();
            return false;
        }
    }
    meEndDateExit(meEndDate);
    return !ExitFailed;
}

// --- Pages.

void TfrmBaseOpt::tsPeriodOptionShow(TObject*)
{
    if (Height() < 424)
        SetHeight(424);
    if (Width() < 538)
        SetWidth(538);
    // Tall enough for the coming runs below the page's groups.
    const int missing = gbComingRuns->Top() + gbComingRuns->Height() + 4 - tsPeriodOption->ClientHeight();
    if (missing > 0)
        SetHeight(Height() + missing);
}

void TfrmBaseOpt::pgOptionChange(TObject* sender)
{
    TfrmBaseGene::pgOptionChange(sender);
    if (!btnPeriod->Down())
        return;
    const PeriodicSchedule schedule = ScheduleOnPage();
    edDate->SetEditMask(DateMask());
    const RunMoment now = NowMoment();
    const AnsiString first = kvtr::FirstRunDate(schedule.Range.Start, schedule.Cycle);
    if (schedule.Cycle.Kind != CycleKind::Hours) {
        edDate->SetText(FormatDate(SysDateKind, DateSeparatorText, DigitsToDate(first)));
        edHour->SetText(sePeriodHour->Text());
        edMin->SetText(sePeriodMin->Text());
    } else {
        edDate->SetText(FormatDate(SysDateKind, DateSeparatorText, Date()));
        edHour->SetText(TwoDigits(now.Hour));
        edMin->SetText(TwoDigits(now.Minute));
    }
    RefreshComingRuns();
}

void TfrmBaseOpt::ScheduleChange(TObject*)
{
    RefreshComingRuns();
}

// --- The schedule's arrays.

void TfrmBaseOpt::BuildSchedule()
{
    VariantArray cycle(0, 1);
    try {
        if (rdoEveryday->Checked()) {
            cycle[0] = static_cast<int>(CycleKind::Days);
            cycle[1] = meDay->Text();
        } else if (rdoEveryWeek->Checked()) {
            cycle[0] = static_cast<int>(CycleKind::Weeks);
            cycle[1] = VarArrayOf({Variant(meWeek->Text()), Variant(cboDayofWeek->ItemIndex())});
        } else if (rdoEveryMonth->Checked()) {
            cycle[0] = static_cast<int>(CycleKind::Months);
            cycle[1] = rdomonth_1->Checked()
                ? VarArrayOf({Variant(0), Variant(meMonth_M1->Text()), Variant(meMonth_D->Text())})
                : VarArrayOf({Variant(1), Variant(meMonth_M2->Text()), Variant(cbo1Month_M2->ItemIndex()),
                              Variant(cbo2Month_M2->ItemIndex())});
        } else if (rbEveryHour) {
            // Any other choice is the hourly cycle, in a build that has one.
            cycle[0] = static_cast<int>(CycleKind::Hours);
            cycle[1] = StrToFloat(Trim(edEveryHour->Text()));
        }
    } catch (const std::exception&) {
        // An hour count that is not a number leaves the count out; OK reads the fields as left
        // by the user before it builds the cycle it sends.
    }
    Cycle = Variant(std::move(cycle));
}

Variant TfrmBaseOpt::RangeArray() const
{
    const AnsiString start = DateTextToDigits(meStartDate->Text());
    if (rbCycleRang_2->Checked())
        return VarArrayOf({Variant(start), Variant(1), Variant(meCycleRang_2->Text())});
    if (rbCycleRang_3->Checked())
        return VarArrayOf({Variant(start), Variant(2), Variant(DateTextToDigits(meEndDate->Text()))});
    return VarArrayOf({Variant(start), Variant(0)});
}

PeriodicSchedule TfrmBaseOpt::ScheduleOnPage()
{
    BuildSchedule();
    return ScheduleFromArrays(RunTimeText(sePeriodHour, sePeriodMin), Cycle, RangeArray());
}

std::optional<RunMoment> TfrmBaseOpt::PackFirstRun()
{
    NormaliseCounts();
    const PeriodicSchedule schedule = ScheduleOnPage();
    const std::optional<RunMoment> first = FirstRun(schedule, NowMoment());
    FirstRunDate = first && schedule.Cycle.Kind != CycleKind::Hours ? first->Date : std::string();
    m_firstRunDay = first ? first->Date : std::string();
    edHour->SetText(sePeriodHour->Text());
    edMin->SetText(sePeriodMin->Text());
    edSec->SetText("00");
    return first;
}

void TfrmBaseOpt::AppendSchedule()
{
    const Variant schedule = VarArrayOf({Variant("Y"), Variant(RunTimeText(sePeriodHour, sePeriodMin)), Cycle,
                                         Variant(RangeArray())});
    // What the rule panel shows is what goes: a choice made without a change event (a list set
    // from code) is taken as well.
    StoreDateRule();
    const Variant rules = DateRuleArray(Request[1]);
    RewriteFirstRunValues(Request[2], rules);
    VariantArray request(0, 4);
    for (int i = 0; i <= 2; ++i)
        request[i] = std::move(Request[i]);
    request[3] = schedule;
    request[4] = rules;
    Request = Variant(std::move(request));
}

// --- The coming runs.

std::vector<AnsiString> TfrmBaseOpt::ComingRunLines(int count)
{
    std::vector<AnsiString> lines;
    std::vector<std::pair<AnsiString, MovingDateRule>> moving;
    for (std::size_t i = 0; i < DateRules.size(); ++i)
        if (const auto rule = ParseMovingDateRule(DateRules[i]); rule && (rule->Start.Moves || (rule->Panel && rule->End.Moves)))
            moving.emplace_back(cbocondition->Items()->Get(static_cast<int>(i)), *rule);
    for (const RunMoment& run : ComingRuns(ScheduleOnPage(), NowMoment(), count)) {
        AnsiString line = IsoDate(run.Date) + " " + TwoDigits(run.Hour) + ":" + TwoDigits(run.Minute);
        for (const auto& [caption, rule] : moving) {
            AnsiString value;
            try {
                const MovingValue moved = MovingDateValue(rule, run.Date);
                value = rule.Panel ? (moved.Start ? IsoDate(*moved.Start) : AnsiString("不变")) + " ~ "
                            + (moved.End ? IsoDate(*moved.End) : AnsiString("不变"))
                                   : IsoDate(moved.Start.value_or(""));
            } catch (const std::exception&) {
                value = "?";
            }
            line += " — " + caption + " = " + value;
        }
        lines.push_back(line);
    }
    return lines;
}

void TfrmBaseOpt::RefreshComingRuns()
{
    if (!btnPeriod->Down() || !memComingRuns)
        return;
    TStrings* shown = memComingRuns->Lines();
    shown->Clear();
    try {
        for (const AnsiString& line : ComingRunLines(ComingRunCount))
            shown->Add(line);
    } catch (const std::exception& error) {
        // The list is a preview: a page still being edited may not describe a schedule yet.
        RecordError(error.what());
    }
}

} // namespace kvtr
