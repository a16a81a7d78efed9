/*
 * Tests TPageControl with three TTabSheets: hidden tabs, which page is active and visible, the
 * OnChanging/OnChange pair around tab clicks, focus blocking a tab change, and owner-drawn tabs.
 * Sheets join in the order One, Two, Three and are kept in Sheets by page index. Bar() finds the
 * QTabBar inside the control. Tab indexes count only visible tabs, while page indexes count every
 * page.
 */
#include "support/QtApp.h"

#include <platform/controls/TEdit.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TPageControl.h>
#include <platform/controls/TTabSheet.h>

#include <gtest/gtest.h>

#include <QTabBar>

using namespace kvtr;

namespace {

class TPageControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Pages = new TPageControl(Form);
        Pages->SetParent(Form);
        for (const char* caption : {"One", "Two", "Three"}) {
            auto* sheet = new TTabSheet(Form);
            sheet->SetPageControl(Pages);
            sheet->SetCaption(caption);
            Sheets.push_back(sheet);
        }
        Form->Show();
    }
    void TearDown() override { FreeAndNil(Form); }

    QTabBar* Bar() const { return Pages->Widget()->findChild<QTabBar*>(); }

    TForm* Form = nullptr;
    TPageControl* Pages = nullptr;
    std::vector<TTabSheet*> Sheets;
};

} // namespace

TEST_F(TPageControlTest, HiddenTabsAreSkippedButThePagesStay)
{
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    // Hiding page 1's tab leaves three pages but only two tabs. Tab 1 now maps to page 2, and the
    // hidden page has TabIndex -1.
    Sheets[1]->SetTabVisible(false);
    EXPECT_EQ(Pages->PageCount(), 3);
    EXPECT_EQ(Bar()->count(), 2);
    EXPECT_EQ(Bar()->tabText(1), QStringLiteral("Three"));
    EXPECT_EQ(Pages->PageForTab(1), Sheets[2]);
    EXPECT_EQ(Sheets[2]->TabIndex(), 1);
    EXPECT_EQ(Sheets[1]->TabIndex(), -1);
    EXPECT_EQ(Sheets[2]->PageIndex(), 2);
}

TEST_F(TPageControlTest, ActivePageShowsOnlyThatPage)
{
    Pages->SetActivePageIndex(2);
    EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
    // Only the active sheet is visible.
    EXPECT_TRUE(Sheets[2]->Visible());
    EXPECT_FALSE(Sheets[0]->Visible());
    EXPECT_EQ(Bar()->currentIndex(), 2);
    // Hiding the active page's tab activates the page whose tab takes its place.
    Sheets[2]->SetTabVisible(false);
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    // Removing the active page moves to the next one.
    Sheets[1]->Free();
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    // Two pages remain, since the page whose tab is hidden still counts.
    EXPECT_EQ(Pages->PageCount(), 2);
}

TEST_F(TPageControlTest, ClickingATabAsksOnChangingWhichMayRefuse)
{
    std::string log;
    bool allow = false;
    Pages->SetOnChanging(TTabChangingEvent([&](TObject*, bool& ok) { log += "changing "; ok = allow; }));
    Pages->SetOnChange(TNotifyEvent([&](TObject*) { log += "change "; }));
    // TabClicked stands for a person's click. Once OnChanging refuses, OnChange does not run and
    // the page does not change.
    Pages->TabClicked(1);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
    EXPECT_EQ(log, "changing ");
    allow = true;
    log.clear();
    Pages->TabClicked(1);
    EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
    EXPECT_EQ(log, "changing change ");
    log.clear();
    Pages->SetActivePage(Sheets[2]); // code runs neither event
    EXPECT_EQ(log, "");
}

TEST_F(TPageControlTest, TabClickIsRefusedWhenTheFocusCannotLeaveThePage)
{
    auto* edit = new TEdit(Form);
    edit->SetParent(Sheets[0]);
    Form->SetActiveControl(edit);
    // The exit handler takes the focus back, so the focus cannot leave page 0 and the tab change
    // is refused.
    edit->SetOnExit(TNotifyEvent([edit](TObject*) { edit->SetFocus(); }));
    Pages->TabClicked(1);
    EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
}

TEST_F(TPageControlTest, OwnerDrawCallsOnDrawTabPerTab)
{
    std::vector<std::pair<int, bool>> drawn;
    Pages->SetOnDrawTab(TDrawTabEvent([&](TPageControl*, int tab, const TRect&, bool active) { drawn.emplace_back(tab, active); }));
    // Turning OwnerDraw on, then repainting and grabbing the bar, forces painting. Each tab is
    // reported with its index and whether it is active; painting may repeat, so only the first two
    // calls are checked.
    Pages->SetOwnerDraw(true);
    Bar()->repaint();
    Bar()->grab();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], std::make_pair(0, true));
    EXPECT_EQ(drawn[1], std::make_pair(1, false));
}
