/*
 * Drives a job option form through its schedule page and checks both what the form shows and the
 * request it sends to the server. TfrmKvtDates adds an item edit, a single date (me09) and a date
 * range (sp09) to TfrmBaseOpt, and registers the two dates as conditions that can carry
 * moving-date rules. ScheduleTest opens that form against KvtTestC with year/month/day dates and
 * fills valid values, so each test starts from a form that would submit. Most tests then switch
 * the schedule on with Periodic, change one setting, submit with Submit and read the request
 * through Sent. Some also read the dialogs raised through Shown.
 */
#include "jobs/JobsTestSupport.h"

#include "controls/TSelectPanel.h"
#include "controls/TYenMaskEdit.h"
#include "controls/TVxRadioButton.h"
#include "controls/TVxSpinEdit.h"
#include "framework/PanelValues.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "schedule/ScheduleArrays.h"
#include "jobs/TfrmBaseOpt.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/controls/TTabSheet.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TMenuItem.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <functional>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// One-character separator between the fields of a moving-date rule string; the tests build
// expected rules with it and use NthField with it to pick one field out of a sent rule.
const AnsiString S(1, '\x03');

/// An option form with three conditions: an item edit, a date (me09) and a date range (sp09).
class TfrmKvtDates : public TfrmBaseOpt {
public:
    // Lays the three condition controls onto the first option sheet. sp09 gets the range style,
    // which gives it the BeginEdit and FinalEdit boxes that SetUp fills.
    explicit TfrmKvtDates(TComponent* owner)
        : TfrmBaseOpt(owner)
    {
        SetName("frmKvtDates");
        ed01 = Make<TEdit>(this, tsOption1, "ed01", 60, 8, 85, 21);
        me09 = Make<TMaskEdit>(this, tsOption1, "me09", 60, 34, 85, 21);
        sp09 = Make<TSelectPanel>(this, tsOption1, "sp09", 8, 60, 398, 70);
        sp09->SetCaption("Period");
        sp09->SetStyle(sp_Range);
    }
    // The base setup runs first. Registering me09 and sp09 is what makes cbocondition list "Run
    // day" and "Period" and lets rules be attached to them. The count of 3 matches indices 1 to 3,
    // which the two Fill methods below write.
    void SetupForm() override
    {
        TfrmBaseOpt::SetupForm();
        RegisterDateFields("me09,sp09");
        SetConditionCount(3);
    }
    // A base failure is passed on before anything is written. Each entry pairs the caption with
    // the control's name; the captions are the names that cbocondition lists and that range
    // messages use, such as "Run day must be from ...".
    bool FillConditionTexts(Variant& texts, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionTexts(texts, offset))
            return false;
        texts[1] = VarArrayOf({Variant("Item"), Variant("ed01")});
        texts[2] = VarArrayOf({Variant("Run day"), Variant("me09")});
        texts[3] = VarArrayOf({Variant("Period"), Variant("sp09")});
        return true;
    }
    // Index 2 turns me09's display text into digits, so the request's values[2] holds eight
    // digits. PutPanelValue stores sp09's two ends at index 3, which the tests read back as an
    // array ([3][1], [3][2]).
    bool FillConditionValues(Variant& values, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionValues(values, offset))
            return false;
        values[1] = ed01->Text();
        values[2] = DateTextToDigits(me09->Text());
        PutPanelValue(sp09, values, 3);
        return true;
    }
    TEdit* ed01 = nullptr;
    TMaskEdit* me09 = nullptr;
    TSelectPanel* sp09 = nullptr;
};

// Fixture for the date form, loading the test module under program KVTTEST.
class ScheduleTest : public JobFormTest<TfrmKvtDates> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
    /// The installation's date kind: 1 year/month/day, 2 month/day/year.
    virtual const char* DateKind() const { return "1"; }
    // Sys001 is rewritten before Open, so the form reads the date kind as it opens; after that,
    // changing it would come too late. If no Sys001 entry exists, the loop changes nothing.
    void SetUp() override
    {
        JobFormTest::SetUp();
        // Format texts for the message codes these tests expect; dialogs substitute the %s parts.
        // Tests that need more codes add them.
        Host->Messages["I000004"] = "Job %s";
        Host->Messages["E000005"] = "Bad date";
        Host->Messages["E100082"] = "%s is before %s";
        for (auto& [name, value] : Host->Counter->SysInfo)
            if (name == "Sys001")
                value = DateKind();
        ASSERT_TRUE(Open());
        frm->Show();
        // Lets the show-time handlers run before the fields are filled, so they cannot overwrite
        // the values set below.
        Application->ProcessMessages();
        // Every condition starts valid: me09 lies inside sp09's range, and all three are set, so a
        // refused Submit always comes from what the test changed.
        frm->ed01->SetText("A-1");
        frm->me09->SetText("2052/01/10");
        frm->sp09->BeginEdit()->SetText("2052/01/01");
        frm->sp09->FinalEdit()->SetText("2052/01/31");
    }
    /// Clicks btnPeriod as a person does: it goes down, or up again.
    void PressPeriod()
    {
        frm->btnPeriod->MouseDown(mbLeft, {}, 5, 5);
        frm->btnPeriod->MouseUp(mbLeft, {}, 5, 5);
    }
    /// Types text into field and leaves it for other.
    void Enter(TWinControl* field, const char* text, TWinControl* other = nullptr)
    {
        field->SetFocus();
        field->SetText(text);
        (other ? other : frm->meStartDate)->SetFocus();
    }
    /// The schedule on, starting on start.
    void Periodic(const char* start)
    {
        if (frm->btnPeriod->Down())
            PressPeriod();
        PressPeriod();
        ASSERT_TRUE(frm->btnPeriod->Down());
        frm->meStartDate->SetText(start);
        frm->sePeriodHour->SetText("8");
        frm->sePeriodMin->SetText("5");
    }
    // Returns true only when the click added at least one request. A refused OK raises a dialog
    // and sends nothing, so the count is how refusal is told apart from success.
    bool Submit()
    {
        const std::size_t before = Server->Requests.size();
        // "Stay after processing", so that one form can submit again.
        frm->miOKNoExit->Click();
        return Server->Requests.size() > before;
    }
    // Reads a comma-separated list in which each entry may carry ";"-separated extras. Only the
    // trimmed text before the first ";" is kept, blanks are dropped, and the result is sorted so
    // comparisons ignore order. For example, "meDay;x, edDate" gives {"edDate", "meDay"}.
    static std::vector<std::string> Names(const AnsiString& list)
    {
        std::vector<std::string> names;
        AnsiString rest = list;
        while (!rest.empty()) {
            AnsiString entry = CutField(rest, ",");
            if (const AnsiString name = Trim(CutField(entry, ";")); !name.empty())
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Uses a form with a single edit and no registered date conditions. Its test opens the form
// itself, since SetUp is not overridden.
class NoDatesTest : public JobFormTest<TfrmKvtOneEdit> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
};

// Same fixture with date kind 2, so every date is typed month/day/year.
class ScheduleMonthDayYearTest : public ScheduleTest {
protected:
    const char* DateKind() const override { return "2"; }
};

// Builds a nested array; it only makes the expected cycle arrays easier to read.
Variant Texts(std::initializer_list<Variant> items)
{
    return VarArrayOf(items);
}

// The conversion for the server, reached from a class of its own so that no form is needed.
struct ServerText : TfrmBaseOpt {
    using TfrmBaseOpt::RequestToServerText;
};

// Removes the slashes from a year/month/day display, so "yyyy/mm/dd" becomes "yyyymmdd". It is
// right only for date kind 1, which is the only kind where it is used.
AnsiString Digits(AnsiString display)
{
    display.erase(std::remove(display.begin(), display.end(), '/'), display.end());
    return display;
}

} // namespace

// Switching on shows the period page, disables the set-time group and fills the start and set-time
// dates with today. Choosing monthly, the second monthly mode and an end date changes the required
// fields to match. Switching off restores everything, and the request then has only elements 0 to
// 2, with schedule flag 0.
TEST_F(ScheduleTest, PeriodToggleShowsThePageChoosesASetTimeAndComesBack)
{
    // Today in kind-1 display form, which the two date fields are expected to hold.
    const AnsiString today = FormatDate(1, "/", Date());
    PressPeriod();
    EXPECT_TRUE(frm->btnPeriod->Down());
    EXPECT_TRUE(frm->tsPeriodOption->TabVisible());
    EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsPeriodOption);
    EXPECT_FALSE(frm->grpGenTime->Enabled());
    EXPECT_TRUE(frm->rdoExceptTime->Checked());
    EXPECT_EQ(frm->meStartDate->Text(), today);
    EXPECT_EQ(frm->edDate->Text(), today);
    EXPECT_EQ(Names(frm->RequiredList), (std::vector<std::string>{"edDate", "meDay", "meStartDate"}));
    EXPECT_GE(frm->Height(), 424);
    EXPECT_GE(frm->Width(), 538);

    // Monthly cycle, second monthly mode and the end-date range: required fields become edDate,
    // meEndDate, meMonth_M2 and meStartDate.
    frm->rdoEveryMonth->ButtonClicked();
    frm->rdomonth_2->ButtonClicked();
    frm->rbCycleRang_3->ButtonClicked();
    EXPECT_EQ(Names(frm->RequiredList), (std::vector<std::string>{"edDate", "meEndDate", "meMonth_M2", "meStartDate"}));
    EXPECT_TRUE(frm->pnMonth->Visible());
    EXPECT_FALSE(frm->pnDay->Visible());

    PressPeriod();
    EXPECT_FALSE(frm->btnPeriod->Down());
    EXPECT_FALSE(frm->tsPeriodOption->TabVisible());
    EXPECT_EQ(frm->pgOption->ActivePageIndex(), 0);
    EXPECT_TRUE(frm->grpGenTime->Enabled());
    EXPECT_TRUE(frm->rdoQueue->Checked());
    EXPECT_TRUE(Names(frm->RequiredList).empty());
    ASSERT_TRUE(Submit());
    EXPECT_EQ(Sent().HighBound(), 2) << "no schedule once switched off";
    EXPECT_EQ(Sent()[0][10], Variant(0));
}

// Each cycle's panel replaces the daily one at the same spot rather than stacking below it. A null
// panel, where the hourly cycle is absent, is skipped.
TEST_F(ScheduleTest, OnlyTheChosenCyclesSettingsShowAndAllInOnePlace)
{
    PressPeriod();
    ASSERT_TRUE(frm->rdoEveryday->Checked());
    EXPECT_TRUE(frm->pnDay->Visible()) << "the page opens on the daily settings";
    // The earlier build has no hourly cycle.
    for (TPanel* other : {frm->pnWeek, frm->pnMonth, frm->pnEveryHour}) {
        if (other) {
            EXPECT_FALSE(other->Visible()) << other->Name();
        }
    }
    frm->rdoEveryMonth->ButtonClicked();
    EXPECT_TRUE(frm->pnMonth->Visible());
    EXPECT_FALSE(frm->pnDay->Visible());
    EXPECT_EQ(frm->pnMonth->Top(), frm->pnDay->Top()) << "not on its own row";
    EXPECT_EQ(frm->pnMonth->Left(), frm->pnDay->Left());
}

TEST_F(ScheduleTest, HourlySettingsShowInTheSamePlace)
{
    // Compile-time switch: without the hourly cycle the test is skipped before any control is
    // touched.
    if constexpr (!Edition::HasHourlySchedule)
        GTEST_SKIP() << "the earlier build has no hourly cycle";
    PressPeriod();
    EXPECT_FALSE(frm->pnEveryHour->Visible());
    frm->rbEveryHour->ButtonClicked();
    EXPECT_TRUE(frm->pnEveryHour->Visible());
    EXPECT_FALSE(frm->pnDay->Visible());
    EXPECT_EQ(frm->pnEveryHour->Top(), frm->pnDay->Top()) << "not on the monthly row";
    EXPECT_EQ(frm->pnEveryHour->Left(), frm->pnDay->Left());
}

// A weekly cycle on Friday from a Wednesday start first runs two days later. An end date one day
// after the start therefore admits no run, and OK is refused with E000040.
TEST_F(ScheduleTest, ScheduleThatEndsBeforeItsFirstRunSaysSo)
{
    Host->Messages["E000040"] = "The schedule ends before its first run";
    Periodic("2052/05/01");
    frm->rdoEveryWeek->ButtonClicked();
    frm->cboDayofWeek->SetItemIndex(5); // Friday: the first run would be 2052/05/03
    frm->meEndDate->SetText("2052/05/02");
    EXPECT_FALSE(Submit());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"The schedule ends before its first run"}));
}

// For each cycle kind, one submission must carry five elements. Element 0 holds flag 2 at [10] and
// the first run at [11]. Element 3 is the schedule array: "Y", the run time, the cycle array and
// the range array (start digits, 0 for no end). The cycle array begins with 0 for daily, 1 for
// weekly and 2 for monthly.
TEST_F(ScheduleTest, EachCycleSendsItsArraysAndItsFirstRun)
{
    struct Case {
        const char* what;
        const char* start;
        std::function<void(TfrmKvtDates&)> choose;
        Variant cycle;
        const char* first;
    };
    // Returns a chooser that picks the weekly cycle with the given week count and weekday index;
    // both are captured by value, so each case keeps its own.
    auto week = [](const char* count, int day) {
        return [=](TfrmKvtDates& f) {
            f.rdoEveryWeek->ButtonClicked();
            f.meWeek->SetText(count);
            f.cboDayofWeek->SelectByUser(day);
        };
    };
    // Worked first runs: Friday from a Wednesday start is two days on, and Monday is five. Every
    // two weeks pushes Friday a week further. Day 31 in June falls back to the 30th. From the
    // 20th, the last Friday is still ahead in the same month, but the first Monday has passed, so
    // it moves to the next month.
    const Case cases[] = {
        {"every 3 days", "2052/05/01",
         [](TfrmKvtDates& f) {
             f.rdoEveryday->ButtonClicked();
             f.meDay->SetText("3");
         },
         VarArrayOf({Variant(0), Variant("3")}), "20520501"},
        {"every week on Friday", "2052/05/01", week("1", 5), VarArrayOf({Variant(1), Texts({Variant("1"), Variant(5)})}),
         "20520503"},
        {"every week on Monday", "2052/05/01", week("1", 1), VarArrayOf({Variant(1), Texts({Variant("1"), Variant(1)})}),
         "20520506"},
        {"every two weeks on Friday", "2052/05/01", week("2", 5),
         VarArrayOf({Variant(1), Texts({Variant("2"), Variant(5)})}), "20520510"},
        {"every month on day 31", "2052/06/20",
         [](TfrmKvtDates& f) {
             f.rdoEveryMonth->ButtonClicked();
             f.rdomonth_1->ButtonClicked();
             f.meMonth_D->SetText("31");
         },
         VarArrayOf({Variant(2), Texts({Variant(0), Variant("1"), Variant("31")})}), "20520630"},
        {"every month on the last Friday", "2052/05/20",
         [](TfrmKvtDates& f) {
             f.rdoEveryMonth->ButtonClicked();
             f.rdomonth_2->ButtonClicked();
             f.cbo1Month_M2->SelectByUser(4);
             f.cbo2Month_M2->SelectByUser(5);
         },
         VarArrayOf({Variant(2), Texts({Variant(1), Variant("1"), Variant(4), Variant(5)})}), "20520531"},
        {"every month on the first Monday", "2052/05/20",
         [](TfrmKvtDates& f) {
             f.rdoEveryMonth->ButtonClicked();
             f.rdomonth_2->ButtonClicked();
             f.cbo1Month_M2->SelectByUser(0);
             f.cbo2Month_M2->SelectByUser(1);
         },
         VarArrayOf({Variant(2), Texts({Variant(1), Variant("1"), Variant(0), Variant(1)})}), "20520603"},
    };
    // Periodic resets the page on each pass, so a case does not inherit another case's cycle.
    for (const auto& c : cases) {
        Periodic(c.start);
        c.choose(*frm);
        ASSERT_TRUE(Submit()) << c.what << ": " << testing::PrintToString(Shown());
        const Variant& request = Sent();
        ASSERT_EQ(request.HighBound(), 4) << c.what;
        EXPECT_EQ(request[0][10], Variant(2)) << c.what;
        // The first run is sent as a date-time: the calendar day plus the 08:05 run time set by
        // Periodic.
        EXPECT_EQ(request[0][11], Variant::FromDate(DigitsToDate(c.first) + EncodeTime(8, 5, 0, 0)))
            << c.what << ": first run " << c.first;
        const Variant schedule = VarArrayOf({Variant("Y"), Variant("08:05"), c.cycle,
                                             VarArrayOf({Variant(Digits(c.start)), Variant(0)})});
        // Compared in the server's text form, so the expectation goes through the same conversion
        // as the form's request.
        EXPECT_EQ(request[3], ServerText::RequestToServerText(schedule)) << c.what;
        // FirstRunDate keeps the first run as eight digits.
        EXPECT_EQ(frm->FirstRunDate, c.first) << c.what;
    }
}

// The range array is the start digits followed by 0 for no end, 1 with a run count, or 2 with an
// end date. Typing into the count or end field is enough to choose its range kind.
TEST_F(ScheduleTest, EachRangeKindSendsItsRangeArray)
{
    struct Case { const char* what; std::function<void(TfrmKvtDates&)> choose; Variant range; };
    const Case cases[] = {
        {"no end", [](TfrmKvtDates& f) { f.rbCycleRang_1->ButtonClicked(); },
         VarArrayOf({Variant("20520501"), Variant(0)})},
        {"after four runs", [](TfrmKvtDates& f) { f.meCycleRang_2->SetText("4"); },
         VarArrayOf({Variant("20520501"), Variant(1), Variant("4")})},
        {"end date", [](TfrmKvtDates& f) { f.meEndDate->SetText("2052/12/31"); },
         VarArrayOf({Variant("20520501"), Variant(2), Variant("20521231")})},
    };
    for (const auto& c : cases) {
        Periodic("2052/05/01");
        c.choose(*frm);
        ASSERT_TRUE(Submit()) << c.what << ": " << testing::PrintToString(Shown());
        EXPECT_EQ(Sent()[3][3], ServerText::RequestToServerText(c.range)) << c.what;
    }
}

// The hourly cycle is code 3 with a numeric count. Unreadable or zero counts go out as 1, and
// decimals are kept. The first run is the moment of sending, checked to within one second before
// the click up to now, and FirstRunDate stays empty. A blank count refuses OK with one message.
TEST_F(ScheduleTest, HourlyCycleRunsFromTheMomentOfPackingAndNeverSendsAGarbageCount)
{
    if constexpr (!Edition::HasHourlySchedule)
        GTEST_SKIP() << "the earlier build has no hourly cycle";
    struct Case { const char* typed; double sent; };
    const Case cases[] = {{"2", 2.0}, {"1.5", 1.5}, {".", 1.0}, {"1.2.3", 1.0}, {"0", 1.0}};
    for (const auto& c : cases) {
        Periodic(FormatDate(1, "/", Date()).c_str());
        frm->rbEveryHour->ButtonClicked();
        frm->edEveryHour->SetText(c.typed);
        const TDateTime before = Now();
        ASSERT_TRUE(Submit()) << c.typed;
        const Variant& request = Sent();
        EXPECT_EQ(request[3][2], VarArrayOf({Variant(3), Variant(c.sent)})) << c.typed;
        // One second in TDateTime days, to allow for the clock's resolution.
        EXPECT_GE(request[0][11].ToDate(), before - 1.0 / 86400) << c.typed << ": the moment of packing";
        EXPECT_LE(request[0][11].ToDate(), Now()) << c.typed;
        EXPECT_EQ(frm->FirstRunDate, "") << c.typed;
    }
    frm->edEveryHour->SetText("");
    Dialogs->Clear();
    EXPECT_FALSE(Submit()) << "the hour count of an hourly schedule is required";
    EXPECT_EQ(Shown().size(), 1u);
}

// Leaving a count field corrects it and names the change through I000041: blank and non-numbers
// become 1, and padded numbers are trimmed without a word. The run-time hour and minute fall back
// to 0, since 0 is a valid time. A blank value is corrected silently, with no dialog.
TEST_F(ScheduleTest, CountsAreNormalisedWhenLeftAndAChangedNumberIsNamed)
{
    Host->Messages["I000041"] = "%s cannot be %s; it was changed to %s";
    PressPeriod();
    struct Case { TWinControl* field; const char* typed; const char* expect; const char* told; };
    const Case cases[] = {
        {frm->meDay, "0", "1", "每 N 天 cannot be 0; it was changed to 1"},
        {frm->meDay, "", "1", nullptr},
        {frm->meDay, "abc", "1", "每 N 天 cannot be abc; it was changed to 1"},
        {frm->meDay, " 07", "7", nullptr},
        {frm->meWeek, "0", "1", "重复于每 N 周的 cannot be 0; it was changed to 1"},
        {frm->meCycleRang_2, "x", "1", "在反复 N 次后退出 cannot be x; it was changed to 1"},
        {frm->meMonth_D, "31", "31", nullptr},
        {frm->meMonth_D, "0", "1", "每月 N 日 cannot be 0; it was changed to 1"},
        {frm->meMonth_D, "20", "20", nullptr},
        {frm->sePeriodHour, "x", "0", "运行时间 N 时 cannot be x; it was changed to 0"},
        {frm->sePeriodMin, "", "0", nullptr},
        {frm->sePeriodHour, "7", "7", nullptr},
        {frm->sePeriodHour, "0", "0", nullptr},
    };
    for (const auto& c : cases) {
        // The field's cycle is chosen first, so the field belongs to the active cycle when it is
        // left.
        if (c.field == frm->meMonth_D)
            frm->rdoEveryMonth->ButtonClicked();
        if (c.field == frm->meDay)
            frm->rdoEveryday->ButtonClicked();
        if (c.field == frm->meWeek)
            frm->rdoEveryWeek->ButtonClicked();
        Dialogs->Clear();
        // The exit goes to a different control than the field itself: sePeriodMin moves to the
        // hour, and every other field moves to the minute.
        Enter(c.field, c.typed, c.field == frm->sePeriodMin ? frm->sePeriodHour : frm->sePeriodMin);
        EXPECT_EQ(c.field->Text(), c.expect) << c.field->Name() << " left with '" << c.typed << "'";
        EXPECT_EQ(Shown(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{})
            << c.field->Name() << " left with '" << c.typed << "'";
    }
}

// The hour count is corrected to 1 and named when it is unreadable or zero. A blank is set to 1
// without a word, and 1.5 stays as typed.
TEST_F(ScheduleTest, HourCountIsNormalisedWhenLeftAndAChangedNumberIsNamed)
{
    if constexpr (!Edition::HasHourlySchedule)
        GTEST_SKIP() << "the earlier build has no hourly cycle";
    Host->Messages["I000041"] = "%s cannot be %s; it was changed to %s";
    PressPeriod();
    frm->rbEveryHour->ButtonClicked();
    struct Case { const char* typed; const char* expect; const char* told; };
    const Case cases[] = {
        {".", "1", "每隔 N 小时处理一次数据 cannot be .; it was changed to 1"},
        {"1.2.3", "1", "每隔 N 小时处理一次数据 cannot be 1.2.3; it was changed to 1"},
        {"0", "1", "每隔 N 小时处理一次数据 cannot be 0; it was changed to 1"},
        {"", "1", nullptr},
        {"1.5", "1.5", nullptr},
    };
    for (const auto& c : cases) {
        Dialogs->Clear();
        Enter(frm->edEveryHour, c.typed, frm->sePeriodMin);
        EXPECT_EQ(frm->edEveryHour->Text(), c.expect) << "left with '" << c.typed << "'";
        EXPECT_EQ(Shown(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{})
            << "left with '" << c.typed << "'";
    }
}

// A number beyond a field's range is refused by E000039 with the field's caption and its limits.
// The text stays as typed, focus stays on the field and ExitFailed is set. OK is refused the same
// way. The largest allowed value is then sent unchanged, and each case's sent lambda knows where
// it sits in the request.
TEST_F(ScheduleTest, NumbersAFieldCannotHoldAreRefusedByNameAndNeverSentChanged)
{
    Host->Messages["E000039"] = "%s must be from %s to %s";
    struct Case {
        const char* what;
        std::function<void(TfrmKvtDates&)> choose;
        // Pointer to member: the cases are built before they are tied to frm, so the field is
        // picked from the live form only in the loop.
        TVxSpinEdit* TfrmKvtDates::*field;
        const char* typed;
        const char* message;
        const char* largest;
        std::function<AnsiString(const Variant& request)> sent;
    };
    const Case cases[] = {
        {"99,999,999,999 runs", [](TfrmKvtDates&) {}, &TfrmKvtDates::meCycleRang_2, "99999999999",
         "在反复 N 次后退出 must be from 1 to 999", "999", [](const Variant& r) { return r[3][3][2].ToString(); }},
        {"every 2,147,483,648 days", [](TfrmKvtDates& f) { f.rdoEveryday->ButtonClicked(); }, &TfrmKvtDates::meDay,
         "2147483648", "每 N 天 must be from 1 to 999", "999", [](const Variant& r) { return r[3][2][1].ToString(); }},
        {"every 999,999,999 weeks", [](TfrmKvtDates& f) { f.rdoEveryWeek->ButtonClicked(); }, &TfrmKvtDates::meWeek,
         "999999999", "重复于每 N 周的 must be from 1 to 99", "99",
         [](const Variant& r) { return r[3][2][1][0].ToString(); }},
        {"every -4 days", [](TfrmKvtDates& f) { f.rdoEveryday->ButtonClicked(); }, &TfrmKvtDates::meDay, "-4",
         "每 N 天 must be from 1 to 999", "999", [](const Variant& r) { return r[3][2][1].ToString(); }},
        {"day 45 of every month", [](TfrmKvtDates& f) { f.rdoEveryMonth->ButtonClicked(); }, &TfrmKvtDates::meMonth_D,
         "45", "每月 N 日 must be from 1 to 31", "31", [](const Variant& r) { return r[3][2][1][2].ToString(); }},
        {"hour 25", [](TfrmKvtDates&) {}, &TfrmKvtDates::sePeriodHour, "25", "运行时间 N 时 must be from 0 to 23", "23",
         [](const Variant& r) { return r[3][1].ToString().substr(0, 2); }},
        {"a rule 500 weeks on",
         [](TfrmKvtDates& f) {
             f.cbocondition->SelectByUser(0);
             // Rule state survives Periodic, so the checkbox is toggled only if it is not already
             // on; a plain Toggle would switch it off on a later pass.
             if (!f.edChangeDate->Checked())
                 f.edChangeDate->Toggle();
         },
         &TfrmKvtDates::seDay1, "500", "变动日期 N 周 must be from -99 to 99", "99",
         [](const Variant& r) { return NthField(r[4][1].ToString(), S, 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Periodic("2052/05/01");
        c.choose(*frm);
        TVxSpinEdit* field = frm->*c.field;
        Dialogs->Clear();
        // The cast gives both branches of the conditional the same type.
        Enter(field, c.typed, field == frm->sePeriodHour ? static_cast<TWinControl*>(frm->sePeriodMin) : frm->meStartDate);
        EXPECT_EQ(field->Text(), c.typed) << "the number stays as typed";
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(frm->ActiveControl(), field);
        EXPECT_TRUE(frm->ExitFailed);

        // OK refuses it as well: nothing is sent with a number the person did not set.
        Dialogs->Clear();
        EXPECT_FALSE(Submit());
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(field->Text(), c.typed);

        // The largest number the field holds goes out as it is.
        field->SetText(c.largest);
        ASSERT_TRUE(Submit()) << testing::PrintToString(Shown());
        EXPECT_EQ(c.sent(Sent()), c.largest);
    }
}

// With the daily cycle chosen, an out-of-range week count and a blank run count do not block OK.
// The blank count also does not move the range away from "no end". Both fields keep their text
// after sending.
TEST_F(ScheduleTest, FieldsTheScheduleDoesNotUseAreLeftAsTheyAreAtOk)
{
    Periodic("2052/05/01");
    frm->rdoEveryday->ButtonClicked();
    frm->meWeek->SetText("999999999");
    frm->meCycleRang_2->SetText("");
    ASSERT_TRUE(frm->rbCycleRang_1->Checked());
    ASSERT_TRUE(Submit()) << testing::PrintToString(Shown());
    EXPECT_EQ(Sent()[3][3], ServerText::RequestToServerText(VarArrayOf({Variant("20520501"), Variant(0)})))
        << "a blank run count does not choose the range that ends after it";
    EXPECT_TRUE(frm->rbCycleRang_1->Checked());
    EXPECT_EQ(frm->meWeek->Text(), "999999999");
}

// A rule that moves a date past 9999/12/31 from the first run stops OK with a message naming the
// condition. Nothing is sent, and the period page stays in front. Switching the rule off lets the
// job go with me09 as SetUp entered it and with sp09's end still set.
TEST_F(ScheduleTest, RuleThatMovesTheFirstRunsDateOutOfTheCalendarStopsTheJob)
{
    Host->Messages["E000039"] = "%s must be from %s to %s";
    struct Case {
        const char* what;
        const char* start;
        std::function<void(TfrmKvtDates&)> rule;
        TCheckBox* TfrmKvtDates::*moves;
        const char* message;
    };
    const Case cases[] = {
        {"one month after 9999/12/15", "9999/12/15",
         [this](TfrmKvtDates& f) {
             f.cbocondition->SelectByUser(0);
             f.edChangeDate->Toggle();
             Enter(f.seDay1, "1", f.cboDay1);
             f.cboDay1->SelectByUser(1);
         },
         &TfrmKvtDates::edChangeDate, "Run day must be from 1753/01/01 to 9999/12/31"},
        {"a range ending three weeks after 9999/12/20", "9999/12/20",
         [this](TfrmKvtDates& f) {
             // Selects the range condition, then switches on the rule for its end date and sets it
             // three weeks on.
             f.cbocondition->SelectByUser(1);
             f.spChangeDate_E->SetFocus();
             f.spChangeDate_E->Toggle();
             Enter(f.seDay_E1, "3", f.seDay_E2);
         },
         &TfrmKvtDates::spChangeDate_E, "Period must be from 1753/01/01 to 9999/12/31"},
        // The first run is never before today, so no rule (at most 99 months back) reaches
        // before 1753 from it.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Periodic(c.start);
        c.rule(*frm);
        Dialogs->Clear();
        const std::size_t before = Server->Requests.size();
        EXPECT_FALSE(Submit());
        EXPECT_EQ(Server->Requests.size(), before) << "no job whose report would use the day it runs";
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsPeriodOption);

        // With the rule switched off the job goes with the dates as entered.
        (frm->*c.moves)->Toggle();
        ASSERT_TRUE(Submit()) << testing::PrintToString(Shown());
        EXPECT_EQ(Sent()[2][2].ToString(), "20520110");
        EXPECT_FALSE(Sent()[2][3][2].ToString().empty());
    }
}

// Keys typed into the hour count: a leading "." is dropped for want of a digit, "a" is dropped,
// "." after 1 is kept, 2 is kept, a second "." and "-" are dropped, which leaves "1.2".
TEST_F(ScheduleTest, HourCountTakesOnlyDigitsAndOnePointAfterADigit)
{
    if constexpr (!Edition::HasHourlySchedule)
        GTEST_SKIP() << "the earlier build has no hourly cycle";
    PressPeriod();
    frm->rbEveryHour->ButtonClicked();
    frm->edEveryHour->SetFocus();
    frm->edEveryHour->SetText("");
    for (const char ch : std::string(".1a.2.-"))
        frm->SimulateChar(ch);
    EXPECT_EQ(frm->edEveryHour->Text(), "1.2");
}

// An end date before the start is refused on leaving and again at OK. OK checks once more after
// the start is moved past an end that was already accepted. An end equal to the start is allowed.
TEST_F(ScheduleTest, EndDateBeforeStartIsRefusedWhenLeftAndAtOk)
{
    Periodic("2052/05/10");
    frm->meEndDate->SetFocus();
    frm->meEndDate->SetText("2052/05/01");
    // Typing an end date selects the end-date range on its own.
    EXPECT_TRUE(frm->rbCycleRang_3->Checked()) << "typing an end date chooses it";
    frm->meStartDate->SetFocus();
    EXPECT_TRUE(frm->ExitFailed);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"退出日期 is before 开始日期"}));
    EXPECT_EQ(frm->ActiveControl(), frm->meEndDate);

    Dialogs->Clear();
    EXPECT_FALSE(Submit());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"退出日期 is before 开始日期"}));

    // The start moved past the end after the end was left: OK still refuses.
    frm->meEndDate->SetText("2052/05/20");
    frm->meStartDate->SetFocus();
    frm->meStartDate->SetText("2052/06/01");
    Dialogs->Clear();
    EXPECT_FALSE(Submit());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"退出日期 is before 开始日期"}));
    frm->meEndDate->SetText("2052/06/01");
    EXPECT_TRUE(Submit()) << "an end on the start day is a range of one day";
}

// Leaving a bad end date for the "no end" button raises no message, so the button can be chosen
// and the form can submit without the end date.
TEST_F(ScheduleTest, ABadEndDateIsLeftForAnotherEndWithoutAWord)
{
    Periodic("2052/05/10");
    frm->meEndDate->SetFocus();
    frm->meEndDate->SetText("2052/05/01");
    Dialogs->Clear();
    // A person clicks "no end date": the focus moves to it, then it is chosen.
    frm->rbCycleRang_1->SetFocus();
    EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
    EXPECT_EQ(frm->ActiveControl(), frm->rbCycleRang_1);
    frm->rbCycleRang_1->ButtonClicked();
    EXPECT_TRUE(frm->rbCycleRang_1->Checked());
    EXPECT_TRUE(Submit()) << testing::PrintToString(Shown());
}

// A start that is not a calendar day raises E000005. A start left as the blank mask counts as
// empty, so it is refused by the required-field check, with one message.
TEST_F(ScheduleTest, UnreadableStartDateBlocksOkWithTheDateMessage)
{
    Periodic("2052/02/30");
    Dialogs->Clear();
    EXPECT_FALSE(Submit());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Bad date"}));

    Periodic("    /  /  ");
    Dialogs->Clear();
    EXPECT_FALSE(Submit()) << "an empty start is a required field left empty";
    EXPECT_EQ(Shown().size(), 1u);
}

// cbocondition lists the registered date conditions in order. The rules element is a count
// followed by one S-separated string per condition, each ending with its condition index. The form
// submits twice to show that the rules stay the same on a second send from the same form. A rule
// that does not move leaves me09's digits untouched.
TEST_F(ScheduleTest, DateConditionsGetRulesThatTravelWithTheJob)
{
    Periodic("2052/05/01");
    EXPECT_TRUE(frm->gbDynamicFields->Enabled());
    ASSERT_EQ(frm->cbocondition->Items()->Count(), 2);
    EXPECT_EQ(frm->cbocondition->Items()->Get(0), "Run day");
    EXPECT_EQ(frm->cbocondition->Items()->Get(1), "Period");
    // The condition kind comes first, then the control name and the rule fields; the range string
    // carries one group of rule fields for each end.
    const AnsiString edit = "1" + S + "me09" + S + "N" + S + "0" + S + "0" + S + "0" + S + "0" + S + "D";
    const AnsiString panel = "0" + S + "sp09" + S + "N" + S + "0" + S + "0" + S + "0" + S + "0" + S + "N" + S + "0" + S
        + "0" + S + "0" + S + "0" + S + "D";
    const Variant rules = VarArrayOf({Variant(2), Variant(edit + S + "2"), Variant(panel + S + "3")});
    for (int submission = 1; submission <= 2; ++submission) {
        ASSERT_TRUE(Submit());
        EXPECT_EQ(Sent()[4], ServerText::RequestToServerText(rules)) << "submission " << submission;
        EXPECT_EQ(Sent()[2][2], Variant(u"20520110")) << "a rule that does not move leaves the value";
    }
}

// The first run falls on the 1st of the month after the start. me09's rule (-1, with the last day
// chosen) gives the last day of the month before that run. sp09 runs from the Sunday of the run's
// week to the run day plus three days, which here starts in January and ends on the 4th.
TEST_F(ScheduleTest, FirstRunRewritesSingleAndRangeDatesByTheirRules)
{
    // Every month on day 1 from 2053-01-20: the first run is 2053-02-01.
    Periodic("2053/01/20");
    frm->rdoEveryMonth->ButtonClicked();
    frm->meMonth_D->SetText("1");
    // me09: the last day of the previous month.
    frm->cbocondition->SelectByUser(0);
    frm->edChangeDate->Toggle();
    EXPECT_TRUE(frm->seDay1->Enabled());
    Enter(frm->seDay1, "-1", frm->cboDay1);
    frm->cboDay1->SelectByUser(1);
    frm->cboDay2->SetFocus();
    frm->cboDay2->SelectByUser(2);
    EXPECT_FALSE(frm->seDay2->Enabled()) << "no day count for a last day";
    // sp09: from the Sunday of the run's week to the run day plus 3 days.
    frm->cbocondition->SelectByUser(1);
    EXPECT_TRUE(frm->pnSp->Visible());
    EXPECT_FALSE(frm->pnEdit->Visible());
    frm->spChangeDate_B->SetFocus();
    frm->spChangeDate_B->Toggle();
    frm->cboDay_B2->SetFocus();
    frm->cboDay_B2->SelectByUser(1);
    frm->spChangeDate_E->SetFocus();
    frm->spChangeDate_E->Toggle();
    Enter(frm->seDay_E2, "3", frm->seDay_E1);

    // Switching back to me09 must show its rule unchanged, so each condition keeps its own rule
    // settings.
    frm->cbocondition->SelectByUser(0);
    EXPECT_TRUE(frm->edChangeDate->Checked()) << "the rule of me09 was kept";
    EXPECT_EQ(frm->seDay1->Text(), "-1");
    EXPECT_EQ(frm->cboDay2->ItemIndex(), 2);

    ASSERT_TRUE(Submit()) << testing::PrintToString(Shown());
    const Variant& values = Sent()[2];
    EXPECT_EQ(values[1], Variant(u"A-1"));
    EXPECT_EQ(values[2], Variant(u"20530131"));
    ASSERT_TRUE(values[3].IsArray());
    EXPECT_EQ(values[3][1], Variant(u"20530126"));
    EXPECT_EQ(values[3][2], Variant(u"20530204"));
    // The third field of me09's rule string is "Y" once the rule is on.
    EXPECT_EQ(NthField(Sent()[4][1].ToString(), S, 3), "Y");
}

// The coming-runs memo lists the last Friday of each month at 08:05, next to me09 moved by its
// rule. Limiting the range to two runs shortens the list at once.
TEST_F(ScheduleTest, ComingRunsShowTheMovingDatesOfEachRun)
{
    Periodic("2053/01/20");
    frm->rdoEveryMonth->ButtonClicked();
    frm->rdomonth_2->ButtonClicked();
    frm->cbo1Month_M2->SelectByUser(4);
    frm->cbo2Month_M2->SelectByUser(5);
    frm->cbocondition->SelectByUser(0);
    frm->edChangeDate->Toggle();
    frm->cboDay1->SetFocus();
    frm->cboDay1->SelectByUser(1);
    frm->cboDay2->SelectByUser(1);
    Enter(frm->seDay1, "-1", frm->cboDay1);
    const std::vector<AnsiString> expect = {
        "2053-01-31 08:05 — Run day = 2052-12-01",
        "2053-02-28 08:05 — Run day = 2053-01-01",
        "2053-03-28 08:05 — Run day = 2053-02-01",
        "2053-04-25 08:05 — Run day = 2053-03-01",
        "2053-05-30 08:05 — Run day = 2053-04-01",
    };
    std::vector<AnsiString> shown;
    // The memo lines are copied into a vector so the whole list is compared in one step.
    for (int i = 0; i < frm->memComingRuns->Lines()->Count(); ++i)
        shown.push_back(frm->memComingRuns->Lines()->Get(i));
    EXPECT_EQ(shown, expect);

    frm->meCycleRang_2->SetText("2");
    EXPECT_EQ(frm->memComingRuns->Lines()->Count(), 2) << "the list follows the range as it is edited";
}

// In month/day/year form, an end in the next January reads as text lower than a December start.
// Comparing the dates as dates accepts it, and the range is still sent year-first as digits.
TEST_F(ScheduleMonthDayYearTest, EndDateIsComparedAsADateNotAsItsText)
{
    Periodic("12/31/2052");
    frm->meEndDate->SetFocus();
    frm->meEndDate->SetText("01/05/2053");
    frm->meStartDate->SetFocus();
    EXPECT_FALSE(frm->ExitFailed);
    EXPECT_TRUE(Shown().empty()) << testing::PrintToString(Shown());
    ASSERT_TRUE(Submit()) << testing::PrintToString(Shown());
    EXPECT_EQ(Sent()[3][3], ServerText::RequestToServerText(VarArrayOf({Variant("20521231"), Variant(2), Variant("20530105")})));
}

// Moving to the set-time tab fills it with the first run: day 15 from a start on the 20th gives
// the 15th of the next month. Hour and minute are shown without leading zeros.
TEST_F(ScheduleTest, PageChangeShowsTheFirstRunAsTheSetTime)
{
    Periodic("2052/05/20");
    frm->rdoEveryMonth->ButtonClicked();
    frm->meMonth_D->SetText("15");
    frm->pgOption->TabClicked(1);
    EXPECT_EQ(frm->edDate->Text(), "2052/06/15");
    EXPECT_EQ(frm->edHour->Text(), "8");
    EXPECT_EQ(frm->edMin->Text(), "5");
}

// For an hourly job the set-time tab shows today's date and the hour of the moment the tab is
// clicked.
TEST_F(ScheduleTest, PageChangeShowsNowAsTheSetTimeOfAnHourlyJob)
{
    if constexpr (!Edition::HasHourlySchedule)
        GTEST_SKIP() << "the earlier build has no hourly cycle";
    Periodic("2052/05/20");
    frm->rbEveryHour->ButtonClicked();
    const TDateTime now = Now();
    frm->pgOption->TabClicked(1);
    EXPECT_EQ(frm->edDate->Text(), FormatDate(1, "/", Date()));
    EXPECT_EQ(frm->edHour->Text(), FormatDateTime("hh", now)) << "an hourly job runs from now";
}

// Each cycle, each field and each text is tried in turn, without resetting in between, so settings
// pile up. A refused OK is fine. Each accepted request must parse as a schedule with a first run,
// give a positive hourly count, carry a five-character run time and carry a readable rule.
TEST_F(ScheduleTest, AnyTextInTheScheduleFieldsIsReadOrRefusedNeverSentAsGarbage)
{
    const char* const texts[] = {"", " ", "-", "+", ".", "1.2.3", "99999999999", "-2147483649", "1e9", "0x10",
                                 "\xa1\xa1", "12abc", "-0"};
    Periodic("2052/05/01");
    frm->rbCycleRang_2->ButtonClicked();
    frm->cbocondition->SelectByUser(0);
    frm->edChangeDate->Toggle();
    // Every field and cycle the build has (the earlier build has no hourly cycle).
    std::vector<TWinControl*> fields = {frm->meDay, frm->meWeek, frm->meMonth_M1, frm->meMonth_D, frm->meMonth_M2,
                                        frm->meCycleRang_2, frm->sePeriodHour, frm->sePeriodMin, frm->edEveryHour,
                                        frm->seDay1, frm->seDay2};
    std::vector<TVxRadioButton*> cycles = {frm->rdoEveryday, frm->rdoEveryWeek, frm->rdoEveryMonth, frm->rbEveryHour};
    // Removes the controls that are null in this edition, so the loops touch only real fields.
    std::erase(fields, nullptr);
    std::erase(cycles, nullptr);
    for (TVxRadioButton* cycle : cycles) {
        cycle->ButtonClicked();
        for (TWinControl* field : fields) {
            for (const char* text : texts) {
                field->SetText(text);
                // An empty required field is refused with its message.
                if (!Submit())
                    continue;
                const std::string where = field->Name() + " = '" + text + "'";
                // The schedule element is converted with VariantToCodePage before it is parsed,
                // which the parser requires.
                const PeriodicSchedule schedule = ScheduleFromArray(VariantToCodePage(Sent()[3], 936));
                EXPECT_TRUE(FirstRun(schedule, {"20520501", 0, 0})) << where;
                const Variant& cycleArray = Sent()[3][2];
                if (cycleArray[0].ToInt() == 3) {
                    EXPECT_GT(cycleArray[1].ToDouble(), 0) << where;
                }
                const std::string runTime = Sent()[3][1].ToString();
                EXPECT_EQ(runTime.size(), 5u) << where << ": " << runTime;
                EXPECT_TRUE(ParseMovingDateRule(Sent()[4][1].ToString())) << where;
            }
        }
    }
}

// Opens a form with no date conditions: the rule group is disabled, cbocondition is empty and the
// rules element is only the count 0. The item value still goes out at values[1].
TEST_F(NoDatesTest, FormWithoutDateConditionsSendsNoRules)
{
    Host->Messages["I000004"] = "Job %s";
    ASSERT_TRUE(Open());
    frm->ed01->SetText("A-1");
    frm->btnPeriod->MouseDown(mbLeft, {}, 5, 5);
    frm->btnPeriod->MouseUp(mbLeft, {}, 5, 5);
    EXPECT_FALSE(frm->gbDynamicFields->Enabled());
    EXPECT_EQ(frm->cbocondition->Items()->Count(), 0);
    frm->btnOk->Click();
    ASSERT_FALSE(Server->Requests.empty()) << testing::PrintToString(Shown());
    EXPECT_EQ(Sent()[4], VarArrayOf({Variant(0)}));
    EXPECT_EQ(Sent()[2][1], Variant(u"A-1"));
}
