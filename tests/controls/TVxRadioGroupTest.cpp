/*
 * Tests TVxRadioButton and TVxRadioGroup. They cover the caption offset table, how checking one
 * button unchecks only its TVxRadioButton siblings, and clicks made through the underlying widget.
 * For the group they cover the grid layout, the clamped ItemIndex, keyboard and caption
 * navigation, deferred loading and the enabled state. NewGroup builds a group at (10,10) whose
 * OnClick counts into GroupClicks, so tests can check how many clicks a change reports.
 */
#include "ControlsTestSupport.h"

#include <controls/TVxGroupButton.h>
#include <controls/TVxRadioButton.h>
#include <controls/TVxRadioGroup.h>

#include <platform/forms/Keys.h>
#include <platform/graphics/TCanvas.h>
#include <platform/controls/TGroupBox.h>
#include <platform/controls/TRadioButton.h>

#include <QAbstractButton>
#include <QMouseEvent>

using namespace kvtr;

class TVxRadioTest : public test::ControlsTest {
protected:
    TVxRadioGroup* NewGroup(int columns, std::initializer_list<const char*> items, int width = 208, int height = 47)
    {
        auto* group = new TVxRadioGroup(Form);
        group->SetParent(Form);
        group->SetBounds(10, 10, width, height);
        group->SetColumns(columns);
        for (const char* item : items)
            group->Items()->Add(item);
        group->SetOnClick(TNotifyEvent([this](TObject*) { ++GroupClicks; }));
        return group;
    }
    int GroupClicks = 0;
};

TEST_F(TVxRadioTest, CaptionOffsetFollowsTheFontSize)
{
    // CaptionOffset maps point sizes to offsets in bands: 1–8 give 17, 9–15 give 19, and so on up
    // to 61–80, which give 39. Sizes of 0 or below and above 80 give 44. The pairs sit at both
    // ends of each band to pin its edges.
    const std::pair<int, int> cases[] = {
        {1, 17}, {8, 17}, {9, 19}, {15, 19}, {16, 20}, {17, 20}, {18, 21}, {23, 21}, {24, 23}, {29, 23}, {30, 25},
        {35, 25}, {36, 27}, {41, 27}, {42, 29}, {43, 29}, {44, 31}, {60, 31}, {61, 39}, {80, 39}, {0, 44}, {-2, 44}, {81, 44},
    };
    for (const auto& [size, offset] : cases)
        EXPECT_EQ(TVxRadioButton::CaptionOffset(size), offset) << size << " pt";

    // A new button at 9 points has its caption 19 pixels in, matching the table, and a default
    // size of 113×17.
    auto* radio = new TVxRadioButton(Form);
    radio->Font()->SetSize(9);
    EXPECT_EQ(radio->CaptionRect().Left, 19);
    EXPECT_EQ(radio->Width(), 113);
    EXPECT_EQ(radio->Height(), 17);
}

// Checking a TVxRadioButton unchecks only TVxRadioButton siblings under the same parent. A plain
// TRadioButton beside it and one on another parent stay checked. TabStop moves with Checked, and
// OnClick fires once for the newly checked button.
TEST_F(TVxRadioTest, CheckingUnchecksOnlyTheSameClassSiblingsAndTabStopFollows)
{
    auto* box = new TGroupBox(Form);
    box->SetParent(Form);
    auto* plain = new TRadioButton(Form);
    plain->SetParent(box);
    auto* first = new TVxRadioButton(Form);
    first->SetParent(box);
    auto* second = new TVxRadioButton(Form);
    second->SetParent(box);
    auto* elsewhere = new TVxRadioButton(Form);
    elsewhere->SetParent(Form);
    int clicks = 0;
    second->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));

    plain->SetChecked(true);
    first->SetChecked(true);
    elsewhere->SetChecked(true);
    EXPECT_TRUE(first->TabStop());
    second->SetChecked(true);

    EXPECT_TRUE(second->Checked());
    EXPECT_TRUE(second->TabStop());
    EXPECT_FALSE(first->Checked());
    EXPECT_FALSE(first->TabStop());
    EXPECT_TRUE(plain->Checked());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_EQ(clicks, 1);
}

// A second click on an already checked button leaves both the control and the widget checked
// instead of toggling it off.
TEST_F(TVxRadioTest, PersonsClickOnACheckedButtonKeepsItChecked)
{
    auto* radio = new TVxRadioButton(Form);
    radio->SetParent(Form);
    ShowForm();
    auto* widget = static_cast<QAbstractButton*>(radio->Widget());
    widget->click();
    EXPECT_TRUE(radio->Checked());
    widget->click();
    EXPECT_TRUE(radio->Checked());
    EXPECT_TRUE(widget->isChecked());
}

// Width 208 leaves 198 for two 99-pixel columns starting at x 8. Buttons start one pixel below the
// caption line and are inner = 47 - lineHeight - 5 high.
TEST_F(TVxRadioTest, TwoColumnGroupPlacesItsButtonsSideBySide)
{
    TVxRadioGroup* group = NewGroup(2, {"标准批量", "单一数量"});
    ASSERT_EQ(group->ButtonCount(), 2);
    TCanvas canvas;
    canvas.Font()->Assign(group->Font());
    const int lineHeight = canvas.TextHeight("0");
    const int inner = 47 - lineHeight - 5;

    EXPECT_EQ(group->Buttons(0)->BoundsRect(), Bounds(8, lineHeight + 1, 99, inner));
    EXPECT_EQ(group->Buttons(1)->BoundsRect(), Bounds(107, lineHeight + 1, 99, inner));
    EXPECT_EQ(group->Buttons(1)->Caption(), "单一数量");
    EXPECT_TRUE(group->Buttons(0)->Visible());
    EXPECT_EQ(group->ItemIndex(), -1);
}

// With three items in two columns, the first column gets two rows of inner / 2 each, half of the
// leftover inner % 2 goes above them, and the columns are (110 - 10) / 2 = 50 wide. Columns is
// clamped to 1..16.
TEST_F(TVxRadioTest, ButtonsFillColumnsTopDownWithTheRemainderSplitAroundThem)
{
    TVxRadioGroup* group = NewGroup(2, {"a", "b", "c"}, 110, 60);
    TCanvas canvas;
    canvas.Font()->Assign(group->Font());
    const int lineHeight = canvas.TextHeight("0");
    const int inner = 60 - lineHeight - 5;
    const int margin = lineHeight + 1 + (inner % 2) / 2;
    EXPECT_EQ(group->Buttons(0)->BoundsRect(), Bounds(8, margin, 50, inner / 2));
    EXPECT_EQ(group->Buttons(1)->BoundsRect(), Bounds(8, margin + inner / 2, 50, inner / 2));
    EXPECT_EQ(group->Buttons(2)->BoundsRect(), Bounds(58, margin, 50, inner / 2));

    group->SetColumns(40);
    EXPECT_EQ(group->Columns(), 16);
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
}

// ItemIndex writes are clamped to -1..last, so 5 becomes 2 and -7 becomes -1. Deleting items moves
// the index down so it stays on an existing item, and clearing resets it to -1.
TEST_F(TVxRadioTest, ItemIndexIsClampedAndFollowsDeletedItems)
{
    TVxRadioGroup* group = NewGroup(1, {"a", "b", "c"});
    group->SetItemIndex(5);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(group->Buttons(2)->Checked());
    group->SetItemIndex(-7);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons(2)->Checked());

    group->SetItemIndex(2);
    group->Items()->Delete(2);
    group->Items()->Delete(1);
    EXPECT_EQ(group->ButtonCount(), 1);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(group->Buttons(0)->Checked());
    EXPECT_EQ(group->Buttons(0)->Caption(), "a");

    group->Items()->Clear();
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->ButtonCount(), 0);
}

// A person's click sets ItemIndex, unchecks the old button and raises the group's OnClick once.
// Rebuilding on Add raises none.
TEST_F(TVxRadioTest, PersonsClickChoosesTheButtonAndRunsTheGroupsClick)
{
    TVxRadioGroup* group = NewGroup(2, {"a", "b"});
    group->SetItemIndex(0);
    GroupClicks = 0;
    ShowForm();
    static_cast<QAbstractButton*>(group->Buttons(1)->Widget())->click();
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_FALSE(group->Buttons(0)->Checked());
    EXPECT_EQ(GroupClicks, 1);

    group->Items()->Add("c");
    EXPECT_EQ(GroupClicks, 1) << "rebuilding the buttons reports no click";
}

// A press and release on the caption area choose the button just as a click would. Arrow keys then
// step through the items in index order and wrap around. From 1, Down and Right move forward to 2
// and then 0, and Up and Left move back to 2 and then 1. Each step moves focus and raises OnClick,
// which with the caption click makes five.
TEST_F(TVxRadioTest, AClickOnTheCaptionAndTheArrowKeysChooseAButton)
{
    TVxRadioGroup* group = NewGroup(2, {"a", "b", "c"}, 300, 47);
    group->SetItemIndex(0);
    ShowForm();
    group->Buttons(0)->SetFocus();
    GroupClicks = 0;

    // A person's click lands on the caption, well right of the circle.
    QWidget* second = group->Buttons(1)->Widget();
    // The point lies 10 pixels in from the widget's right edge, on the caption and away from the
    // circle.
    const QPointF onCaption(second->width() - 10, second->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, onCaption, second->mapToGlobal(onCaption), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, onCaption, second->mapToGlobal(onCaption), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(second, &press);
    QApplication::sendEvent(second, &release);
    EXPECT_EQ(group->ItemIndex(), 1) << "caption click";
    EXPECT_EQ(GroupClicks, 1);

    group->Buttons(1)->SetFocus();
    struct Step {
        Word key;
        int index;
    };
    const Step steps[] = {{VK_DOWN, 2}, {VK_RIGHT, 0}, {VK_UP, 2}, {VK_LEFT, 1}};
    for (const Step& step : steps) {
        Form->SimulateKey(step.key);
        EXPECT_EQ(group->ItemIndex(), step.index) << "key " << step.key;
        EXPECT_EQ(Form->ActiveControl(), group->Buttons(step.index)) << "key " << step.key;
    }
    EXPECT_EQ(GroupClicks, 5);
}

// Between BeginLoading and Loaded, item and index writes are only stored: no buttons exist yet and
// ItemIndex reads back 4. Loaded builds both buttons and then clamps the stored index to 1.
TEST_F(TVxRadioTest, WhileReadingItemsAndIndexWaitForTheEndOfReading)
{
    auto* group = new TVxRadioGroup(Form);
    group->SetParent(Form);
    group->SetBounds(0, 0, 200, 60);
    group->BeginLoading();
    group->Items()->Add("a");
    group->Items()->Add("b");
    group->SetItemIndex(4);
    EXPECT_EQ(group->ButtonCount(), 0);
    EXPECT_EQ(group->ItemIndex(), 4);
    group->Loaded();
    EXPECT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
}

// A disabled group disables its buttons, including ones created later by Add, and re-enabling the
// group reaches them too.
TEST_F(TVxRadioTest, EnablingTheGroupEnablesItsButtons)
{
    TVxRadioGroup* group = NewGroup(1, {"a", "b"});
    group->SetEnabled(false);
    EXPECT_FALSE(group->Buttons(0)->Enabled());
    EXPECT_FALSE(group->Buttons(1)->Enabled());
    group->Items()->Add("c");
    EXPECT_FALSE(group->Buttons(2)->Enabled());
    group->SetEnabled(true);
    EXPECT_TRUE(group->Buttons(2)->Enabled());
}
