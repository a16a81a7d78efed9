#include "jobs/JobsTestSupport.h"

#include "controls/TSelectPanel.h"
#include "controls/TYenMaskEdit.h"
#include "controls/TVxEdit.h"
#include "controls/TVxRadioButton.h"
#include "controls/TVxSpinEdit.h"
#include "framework/PanelValues.h"
#include "infra/LibStrs.h"
#include "jobs/TfrmBaseOpt.h"
#include "platform/controls/TCheckBox.h"
#include "platform/controls/TComboBox.h"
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

const AnsiString S(1, '\x03');

/// An option form with three conditions: an item edit, a date (me09) and a date range (sp09).
class TfrmKvtDates : public TfrmBaseOpt {
public:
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
    void SetupForm() override
    {
        TfrmBaseOpt::SetupForm();
        RegisterDateFields("me09,sp09");
        SetConditionCount(3);
    }
    bool FillConditionTexts(Variant& texts, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionTexts(texts, offset))
            return false;
        texts[1] = VarArrayOf({Variant("Item"), Variant("ed01")});
        texts[2] = VarArrayOf({Variant("Run day"), Variant("me09")});
        texts[3] = VarArrayOf({Variant("Period"), Variant("sp09")});
        return true;
    }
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

class ScheduleTest : public JobFormTest<TfrmKvtDates> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
    void SetUp() override
    {
        JobFormTest::SetUp();
        Host->Messages["I000004"] = "Job %s";
        Host->Messages["E000005"] = "Bad date";
        Host->Messages["E100082"] = "%s is before %s";
        ASSERT_TRUE(Open());
        frm->Show();
        Application->ProcessMessages();
        frm->ed01->SetText("A-1");
        frm->me09->SetText("2024/01/10");
        frm->sp09->BeginEdit()->SetText("2024/01/01");
        frm->sp09->FinalEdit()->SetText("2024/01/31");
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
    bool Submit()
    {
        const std::size_t before = Server->Requests.size();
        // "Stay after processing", so that one form can submit again.
        frm->miOKNoExit->Click();
        return Server->Requests.size() > before;
    }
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

Variant Texts(std::initializer_list<Variant> items)
{
    return VarArrayOf(items);
}

// The conversion for the server, reached from a class of its own so that no form is needed.
struct ServerText : TfrmBaseOpt {
    using TfrmBaseOpt::RequestToServerText;
};

AnsiString Digits(AnsiString display)
{
    display.erase(std::remove(display.begin(), display.end(), '/'), display.end());
    return display;
}

} // namespace

TEST_F(ScheduleTest, PeriodToggleShowsThePageChoosesASetTimeAndComesBack)
{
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

TEST_F(ScheduleTest, EachCycleSendsItsArraysAndItsFirstRun)
{
    struct Case {
        const char* what;
        const char* start;
        std::function<void(TfrmKvtDates&)> choose;
        Variant cycle;
        const char* first;
    };
    auto week = [](const char* count, int day) {
        return [=](TfrmKvtDates& f) {
            f.rdoEveryWeek->ButtonClicked();
            f.meWeek->SetText(count);
            f.cboDayofWeek->SelectByUser(day);
        };
    };
    const Case cases[] = {
        {"every 3 days", "2024/05/01",
         [](TfrmKvtDates& f) {
             f.rdoEveryday->ButtonClicked();
             f.meDay->SetText("3");
         },
         VarArrayOf({Variant(0), Variant("3")}), "20240501"},
        {"every week on Friday", "2024/05/01", week("1", 5), VarArrayOf({Variant(1), Texts({Variant("1"), Variant(5)})}),
         "20240503"},
        {"every week on Monday", "2024/05/01", week("1", 1), VarArrayOf({Variant(1), Texts({Variant("1"), Variant(1)})}),
         "20240506"},
        {"every two weeks on Friday", "2024/05/01", week("2", 5),
         VarArrayOf({Variant(1), Texts({Variant("2"), Variant(5)})}), "20240510"},
        {"every month on day 31", "2024/06/20",
         [](TfrmKvtDates& f) {
             f.rdoEveryMonth->ButtonClicked();
             f.rdomonth_1->ButtonClicked();
             f.meMonth_D->SetText("31");
         },
         VarArrayOf({Variant(2), Texts({Variant(0), Variant("1"), Variant("31")})}), "20240630"},
        {"every month on the last Friday", "2024/05/20",
         [](TfrmKvtDates& f) {
             f.rdoEveryMonth->ButtonClicked();
             f.rdomonth_2->ButtonClicked();
             f.cbo1Month_M2->SelectByUser(4);
             f.cbo2Month_M2->SelectByUser(5);
         },
         VarArrayOf({Variant(2), Texts({Variant(1), Variant("1"), Variant(4), Variant(5)})}), "20240531"},
        {"every month on the first Monday", "2024/05/20",
         [](TfrmKvtDates& f) {
             f.rdoEveryMonth->ButtonClicked();
             f.rdomonth_2->ButtonClicked();
             f.cbo1Month_M2->SelectByUser(0);
             f.cbo2Month_M2->SelectByUser(1);
         },
         VarArrayOf({Variant(2), Texts({Variant(1), Variant("1"), Variant(0), Variant(1)})}), "20240603"},
    };
    for (const auto& c : cases) {
        Periodic(c.start);
        c.choose(*frm);
        ASSERT_TRUE(Submit()) << c.what << ": " << testing::PrintToString(Shown());
        const Variant& request = Sent();
        ASSERT_EQ(request.HighBound(), 4) << c.what;
        EXPECT_EQ(request[0][10], Variant(2)) << c.what;
        EXPECT_EQ(request[0][11], Variant::FromDate(DigitsToDate(c.first) + EncodeTime(8, 5, 0, 0)))
            << c.what << ": first run " << c.first;
        const Variant schedule = VarArrayOf({Variant("Y"), Variant("08:05"), c.cycle,
                                             VarArrayOf({Variant(Digits(c.start)), Variant(0)})});
        EXPECT_EQ(request[3], ServerText::RequestToServerText(schedule)) << c.what;
        EXPECT_EQ(frm->FirstRunDate, c.first) << c.what;
    }
}
