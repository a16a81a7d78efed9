/*
 * Tests that TExtPageControl draws its own tabs and maps tab positions to pages, skipping pages
 * whose tabs are hidden. It also checks that tab drawing goes to an OnDrawTab handler reachable by
 * property name. NewPages builds a 300 by 150 control on the form with one sheet per caption.
 */
#include "ControlsTestSupport.h"

#include <controls/TExtPageControl.h>
#include <infra/PropByName.h>
#include <platform/classes/TypInfo.h>

#include <platform/controls/TTabSheet.h>

#include <vector>

using namespace kvtr;

class TExtPageControlTest : public test::ControlsTest {
protected:
    TExtPageControl* NewPages(std::initializer_list<const char*> captions)
    {
        auto* pages = new TExtPageControl(Form);
        pages->SetParent(Form);
        pages->SetBounds(10, 10, 300, 150);
        for (const char* caption : captions) {
            auto* sheet = new TTabSheet(Form);
            sheet->SetPageControl(pages);
            sheet->SetCaption(caption);
        }
        return pages;
    }
};

TEST_F(TExtPageControlTest, TabsOfHiddenPagesAreSkippedWhenFindingATabsPage)
{
    TExtPageControl* pages = NewPages({"One", "Two", "Three", "Four"});
    EXPECT_TRUE(pages->OwnerDraw());
    pages->Pages(1)->SetTabVisible(false);
    // With page 1 hidden, tabs 0, 1 and 2 map to pages 0, 2 and 3; any index past the end gives
    // the last page, and a control without pages gives nullptr.
    EXPECT_EQ(pages->TabPage(0), pages->Pages(0));
    EXPECT_EQ(pages->TabPage(1), pages->Pages(2));
    EXPECT_EQ(pages->TabPage(2), pages->Pages(3));
    EXPECT_EQ(pages->TabPage(7), pages->Pages(3)) << "past the last tab: the last page";

    pages->Pages(0)->SetTabVisible(false);
    EXPECT_EQ(pages->TabPage(0), pages->Pages(2));
    EXPECT_EQ(NewPages({})->TabPage(0), nullptr);
}

TEST_F(TExtPageControlTest, OnDrawTabDrawsInsteadOfTheControl)
{
    TExtPageControl* pages = NewPages({"One", "Two", "Three"});
    pages->Pages(1)->SetTabVisible(false);
    std::vector<std::pair<int, bool>> drawn;
    pages->SetOnDrawTab(TDrawTabEvent([&](TPageControl*, int tab, const TRect&, bool active) { drawn.push_back({tab, active}); }));
    ShowForm();
    // The list is cleared after ShowForm, so only calls made by the explicit grab count. Indices
    // are visible tab numbers: tab 1 is page 2.
    drawn.clear();
    pages->Widget()->grab();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], std::make_pair(0, true));
    EXPECT_EQ(drawn[1], std::make_pair(1, false));
}

TEST_F(TExtPageControlTest, OnDrawTabIsReachedByName)
{
    TExtPageControl* pages = NewPages({"One", "Two"});
    ASSERT_TRUE(HasProperty(pages, "OnDrawTab"));
    std::vector<int> drawn;
    const TDrawTabEvent handler([&](TPageControl*, int tab, const TRect&, bool) { drawn.push_back(tab); });
    // The name matches regardless of case, and reading it back under the exact name gives the same
    // method.
    SetEventByName(pages, "ondrawtab", handler.ToMethod());
    EXPECT_TRUE(GetEventByName(pages, "OnDrawTab") == handler.ToMethod());
    ShowForm();
    drawn.clear();
    pages->Widget()->grab();
    EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
}
