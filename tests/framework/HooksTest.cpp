#include "FrameworkTestSupport.h"

#include "framework/THandlerStore.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TPageControl.h"

using namespace kvtr;
using namespace kvtr::test;

namespace {
constexpr TColor Required = 0xAFFFFF;
}

TEST(THandlerStore, TheFirstSavedHandlerStays)
{
    int first = 0;
    int second = 0;
    const TNotifyEvent a([&](TObject*) { ++first; });
    const TNotifyEvent b([&](TObject*) { ++second; });
    THandlerStore store;
    store.Save("me01", "OnExit", a.ToMethod());
    store.Save("ME01", "OnExit", b.ToMethod());
    store.Save("me01", "OnEnter", TMethod{});
    CallNotifyEvent(store.Find("me01", "onexit"), nullptr);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(store.Find("me01", "OnEnter"));
    EXPECT_FALSE(store.Find("ed02", "OnExit"));
}

class HooksTest : public GeneFormTest {
protected:
    void SetUp() override
    {
        GeneFormTest::SetUp();
        ASSERT_TRUE(Init());
        frm->btnOk->SetOnClick(TNotifyEvent([this](TObject*) { ++OkRuns; }));
    }
    int OkRuns = 0;
};

TEST_F(HooksTest, AnEmptyRequiredControlBlocksOkAndIsShown)
{
    ShowForm();
    frm->SetRequiredControls("ed02, edPrintDate");
    EXPECT_EQ(frm->ed02->Color(), Required);
    EXPECT_EQ(frm->edPrintDate->Color(), Required);

    frm->ed02->SetText("x");
    frm->edPrintDate->SetEditMask(frm->DateMask());
    frm->edPrintDate->SetText("");
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 0);
    EXPECT_TRUE(frm->ExitFailed);
    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(Dialogs->Last().Text, "E000037");
    EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsOption2) << "the page of the empty control is shown";
    EXPECT_EQ(frm->ActiveControl(), frm->edPrintDate);

    frm->edPrintDate->SetText("2004/05/07");
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 1);
    EXPECT_FALSE(frm->ExitFailed);
}

TEST_F(HooksTest, NotRequiredFlagsAndUnknownNamesAreSkipped)
{
    frm->SetRequiredControls("ed02;N, me01;5;0, noSuchControl");
    EXPECT_EQ(frm->ed02->Color(), Required) << "colouring ignores the flag";
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 1);
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(HooksTest, SettingTheListAgainRestoresColoursAndHandlers)
{
    const TColor designed = frm->ed02->Color();
    frm->SetRequiredControls("ed02");
    frm->SetRequiredControls("me01");
    EXPECT_EQ(frm->ed02->Color(), designed);
    EXPECT_EQ(frm->me01->Color(), Required);
    frm->me01->SetText("2004/05/07");
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 1) << "the button's own handler runs once, not through a chain of hooks";
}

TEST_F(HooksTest, PageChangeIsRefusedWhileTheActiveDateFieldIsBad)
{
    ShowForm();
    ASSERT_EQ(frm->ActiveControl(), frm->me01);
    frm->me01->SetText("2004/13/01");
    frm->QuietMode = true;
    bool allow = true;
    frm->pgOptionChanging(frm->pgOption, allow);
    EXPECT_FALSE(allow);
    EXPECT_FALSE(frm->QuietMode);
    EXPECT_EQ(Dialogs->Last().Text, "E000005") << "errors still show in quiet mode";

    frm->me01->SetText("2004/12/01");
    frm->QuietMode = true;
    allow = true;
    frm->pgOptionChanging(frm->pgOption, allow);
    EXPECT_TRUE(allow);
}
