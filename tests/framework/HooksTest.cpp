/*
 * Tests the form's hook machinery: THandlerStore keeps one handler per control and event name,
 * SetRequiredControls colours the listed controls and makes the Ok click fail while one of them is
 * empty, and every way of changing page first checks the date field that has the focus. The
 * HooksTest fixture initialises the form and replaces btnOk's click handler with a counter. Each
 * test reads OkRuns to tell whether a click reached the button's own handler. Dialogs records what
 * would be shown, so the tests assert on message codes rather than on a window.
 */
#include "FrameworkTestSupport.h"

#include "framework/THandlerStore.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TPageControl.h"

#include <QMouseEvent>
#include <QTabBar>

#include <functional>

using namespace kvtr;
using namespace kvtr::test;

namespace {
// The colour a control must have while it is on the required list; Color() is compared with it to
// see that colouring took effect, and in the restore test to see that it was undone.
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
    // Same control name in other case: this Save is ignored, and the lookup below with "onexit"
    // still finds the first handler, so both names compare without regard to case.
    store.Save("ME01", "OnExit", b.ToMethod());
    // Saving an empty TMethod leaves nothing that Find reports, as the OnEnter check at the end
    // shows.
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
        // Set after Init so that OkRuns counts only runs of the button's own handler, whatever the
        // form puts in front of it.
        frm->btnOk->SetOnClick(TNotifyEvent([this](TObject*) { ++OkRuns; }));
    }
    int OkRuns = 0;
};

TEST_F(HooksTest, AnEmptyRequiredControlBlocksOkAndIsShown)
{
    ShowForm();
    // The list is a comma-separated string of control names, and a space after the comma is
    // accepted.
    frm->SetRequiredControls("ed02, edPrintDate");
    EXPECT_EQ(frm->ed02->Color(), Required);
    EXPECT_EQ(frm->edPrintDate->Color(), Required);

    // ed02 now has text, so edPrintDate with its date mask and no text is the only empty required
    // control, and the click below must fail on it.
    frm->ed02->SetText("x");
    frm->edPrintDate->SetEditMask(frm->DateMask());
    frm->edPrintDate->SetText("");
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 0);
    EXPECT_TRUE(frm->ExitFailed);
    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(Dialogs->Last().Text, "E000037");
    EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsOption2) << "the page of the empty control is shown";
    // Besides switching to the page, the form puts the focus into the empty control.
    EXPECT_EQ(frm->ActiveControl(), frm->edPrintDate);

    // Once the date is filled in, the same click passes the check and reaches the counting handler
    // exactly once.
    frm->edPrintDate->SetText("2004/05/07");
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 1);
    EXPECT_FALSE(frm->ExitFailed);
}

TEST_F(HooksTest, NotRequiredFlagsAndUnknownNamesAreSkipped)
{
    // 'ed02;N' and 'me01;5;0' carry fields after the name that mark them not required, and a name
    // that matches no control is ignored. The click below therefore passes with both controls
    // empty.
    frm->SetRequiredControls("ed02;N, me01;5;0, noSuchControl");
    EXPECT_EQ(frm->ed02->Color(), Required) << "colouring ignores the flag";
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 1);
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(HooksTest, SettingTheListAgainRestoresColoursAndHandlers)
{
    const TColor designed = frm->ed02->Color();
    // Setting a second list undoes the first: ed02 gets back its designed colour and loses its
    // check, so only me01 is required afterwards.
    frm->SetRequiredControls("ed02");
    frm->SetRequiredControls("me01");
    EXPECT_EQ(frm->ed02->Color(), designed);
    EXPECT_EQ(frm->me01->Color(), Required);
    // Filling me01 satisfies the only required control, so the click must reach the handler.
    frm->me01->SetText("2004/05/07");
    frm->btnOk->Click();
    EXPECT_EQ(OkRuns, 1) << "the button's own handler runs once, not through a chain of hooks";
}

TEST_F(HooksTest, EveryWayOfChangingPageChecksTheActiveDateFieldFirst)
{
    ShowForm();
    // Clicks a tab by sending a real press and release at the centre of its rectangle to the page
    // control's QTabBar, so the path a mouse takes is exercised rather than SetActivePageIndex.
    auto clickTab = [this](int tab) {
        QTabBar* bar = frm->pgOption->Widget()->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        const QPoint at = bar->tabRect(tab).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &press);
        QCoreApplication::sendEvent(bar, &release);
    };
    struct Way {
        const char* name;
        std::function<void()> change;
    };
    // Each entry is one way of leaving the first page for the second. The loop runs the same
    // bad-date and good-date checks for all four.
    const Way ways[] = {
        {"Ctrl+Tab", [this] { frm->SimulateKey(VK_TAB, TShiftState{ssCtrl}); }},
        {"Ctrl+PageDown", [this] { frm->SimulateKey(VK_NEXT, TShiftState{ssCtrl}); }},
        {"Enter on the page's last control", [this] { frm->SimulateKey(VK_RETURN); }},
        {"tab click", [&] { clickTab(1); }},
    };
    // Registering me01 as the last control of its page is what makes Enter on it change page,
    // which the third way depends on.
    frm->PageEndControls.push_back(frm->me01);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each round starts on page 0 with the focus in me01 and a date whose month is 13, so the
        // check must refuse it and keep both the page and the focus.
        frm->pgOption->SetActivePageIndex(0);
        frm->me01->SetFocus();
        ASSERT_EQ(frm->ActiveControl(), frm->me01);
        frm->me01->SetText("2004/13/01");
        Dialogs->Clear();
        way.change();
        EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsOption1) << "a bad date keeps the page";
        EXPECT_EQ(frm->ActiveControl(), frm->me01);
        EXPECT_EQ(Shown(), std::vector<std::string>{"E000005"}) << "the error shows once, in quiet mode too";
        EXPECT_FALSE(frm->QuietMode);

        // A valid date lets the same action reach tsOption2, where the focus lands in edPrintDate,
        // with no dialog.
        frm->me01->SetText("2004/12/01");
        Dialogs->Clear();
        way.change();
        EXPECT_EQ(frm->pgOption->ActivePage(), frm->tsOption2) << "a good date lets the page change";
        EXPECT_EQ(frm->ActiveControl(), frm->edPrintDate);
        EXPECT_TRUE(Dialogs->Records().empty());
    }
}
