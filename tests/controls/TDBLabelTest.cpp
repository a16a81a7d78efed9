/*
 * Tests TDBLabel, a label attached to a focus control and placed beside it. Covered are its
 * defaults, the position for each side with clamping at the parent's edge, realignment when Pos or
 * Gap change, and refusal of a second label on one control. NewLabel turns AutoSize off and fixes
 * the label at 40 by 13, so expected positions depend only on the control's bounds and the gap.
 * Refusals appear as records in the scripted dialog driver.
 */
#include "ControlsTestSupport.h"

#include <controls/TDBLabel.h>

#include <platform/controls/TEdit.h>
#include <platform/controls/TGroupBox.h>

using namespace kvtr;

class TDBLabelTest : public test::ControlsTest {
protected:
    TDBLabel* NewLabel(TComponent* owner, TWinControl* parent)
    {
        auto* label = new TDBLabel(owner);
        label->SetParent(parent);
        label->SetAutoSize(false);
        label->SetBounds(0, 0, 40, 13);
        return label;
    }
    TEdit* NewEdit(TWinControl* parent, int left, int top, int width = 80, int height = 21)
    {
        auto* edit = new TEdit(Form);
        edit->SetParent(parent);
        edit->SetBounds(left, top, width, height);
        return edit;
    }
};

TEST_F(TDBLabelTest, NewLabelHasItsDefaults)
{
    auto* label = new TDBLabel(Form);
    EXPECT_EQ(label->Caption(), "挂靠标签");
    EXPECT_TRUE(label->AutoAlign());
    EXPECT_TRUE(label->AutoCaption());
    EXPECT_EQ(label->Pos(), psLeft);
    EXPECT_EQ(label->Gap(), 4);
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(TDBLabelTest, LabelIsPlacedOnTheChosenSideWithoutGoingPastTheParentsEdge)
{
    struct Case {
        TPos pos;
        TRect control;
        TPoint expected;
    };
    // With a gap of 4, an 80 by 21 control at (100,50) is the base case. Left gives x = 100 - 4 -
    // 40 = 56 and y = 50 + (21 - 13) / 2 = 54. Right gives x = 184, top gives y = 33, and bottom
    // gives y = 75. At top 5, y = 5 - 4 - 13 = -12 is clamped to 0, and at left 10, x = -34 is
    // clamped to 0. A 5-high control at top 2 gives y = -2, clamped to 0.
    const Case cases[] = {
        {psLeft, Bounds(100, 50, 80, 21), {56, 54}},
        {psRight, Bounds(100, 50, 80, 21), {184, 54}},
        {psTop, Bounds(100, 50, 80, 21), {100, 33}},
        {psBottom, Bounds(100, 50, 80, 21), {100, 75}},
        {psTop, Bounds(100, 5, 80, 21), {100, 0}},
        {psLeft, Bounds(10, 50, 80, 21), {0, 54}},
        {psLeft, Bounds(100, 50, 80, 13), {56, 50}},
        {psLeft, Bounds(100, 2, 80, 5), {56, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets its own edit, so no two labels share a control.
        TEdit* edit = NewEdit(Form, c.control.Left, c.control.Top, c.control.Width(), c.control.Height());
        TDBLabel* label = NewLabel(Form, Form);
        label->SetPos(c.pos);
        label->SetFocusControl(edit);
        EXPECT_EQ(Point(label->Left(), label->Top()), c.expected) << "pos " << c.pos << " control top " << c.control.Top;
    }
}

TEST_F(TDBLabelTest, ChangesOfPosAndGapRealignUnlessAutoAlignIsOff)
{
    TEdit* edit = NewEdit(Form, 100, 50);
    TDBLabel* label = NewLabel(Form, Form);
    label->SetFocusControl(edit);
    // A gap of 10 gives x = 100 - 10 - 40 = 50, and bottom then gives y = 50 + 21 + 10 = 81. With
    // AutoAlign off, a change of Pos leaves the label where it was.
    label->SetGap(10);
    EXPECT_EQ(label->Left(), 50);
    label->SetPos(psBottom);
    EXPECT_EQ(Point(label->Left(), label->Top()), Point(100, 81));
    label->SetAutoAlign(false);
    label->SetPos(psTop);
    EXPECT_EQ(Point(label->Left(), label->Top()), Point(100, 81));
}

TEST_F(TDBLabelTest, SecondLabelOnTheSameControlIsRefused)
{
    auto* panel = new TGroupBox(Form);
    panel->SetParent(Form);
    TEdit* edit = NewEdit(panel, 100, 50);
    // Both labels are owned by and placed in the panel, so the duplicate check applies. The
    // refused label is left without a control, and binding the first one again raises no dialog.
    TDBLabel* first = NewLabel(panel, panel);
    TDBLabel* second = NewLabel(panel, panel);
    first->SetFocusControl(edit);
    second->SetFocusControl(edit);

    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(Dialogs->Last().Text, "不能同时有两个 DBLabel 指到同一个 Control.");
    EXPECT_EQ(Dialogs->Last().Type, mtError);
    EXPECT_EQ(second->FocusControl(), nullptr);
    EXPECT_EQ(first->FocusControl(), edit);

    first->SetFocusControl(edit);
    EXPECT_EQ(Dialogs->Records().size(), 1u);

    // Labels owned by the form but placed in the panel are not checked against each other.
    TEdit* other = NewEdit(panel, 100, 100);
    // These labels are owned by the form but placed in the panel, so both may point at the same
    // control without a dialog.
    NewLabel(Form, panel)->SetFocusControl(other);
    TDBLabel* again = NewLabel(Form, panel);
    again->SetFocusControl(other);
    EXPECT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(again->FocusControl(), other);
}
