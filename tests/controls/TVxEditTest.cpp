/*
 * Tests the labelled edit TVxEdit and its button variant TVxBtnDBEdit. They cover where the label
 * goes by position and spacing, how label and button follow the edit's bounds, parent, visibility
 * and enabled state, and how a button click either calls OnDialog or asks the form for a lookup.
 * The whole fixture is skipped when Edition::HasVxEdit is false.
 */
#include "ControlsTestSupport.h"

#include <controls/LookupRequest.h>
#include <controls/TGSpeedButton.h>
#include <controls/TVxBtnDBEdit.h>
#include <controls/TVxEdit.h>
#include <infra/Edition.h>

#include <platform/controls/TGroupBox.h>

using namespace kvtr;

class TVxEditTest : public test::ControlsTest {
protected:
    void SetUp() override
    {
        if constexpr (!Edition::HasVxEdit)
            GTEST_SKIP() << "the earlier build has no TVxEdit family";
        ControlsTest::SetUp();
    }
    // Fixes the label at 40×13 with autosize off, so its placement is plain arithmetic, then calls
    // PlaceLabel to position it against the edit.
    template <typename E>
    E* NewEdit(int left, int top, int width, int height)
    {
        auto* edit = new E(Form);
        edit->SetParent(Form);
        edit->SetBounds(left, top, width, height);
        edit->SetCaption("Label");
        edit->EditLabel()->SetAutoSize(false);
        edit->EditLabel()->SetBounds(0, 0, 40, 13);
        edit->PlaceLabel();
        return edit;
    }
};

// With the edit at (100,50) sized 120×21 and spacing 4: left puts the label at x 100 - 40 - 4 = 56
// and right at 100 + 120 + 4 = 224. Above puts it at y 50 - 13 - 4 = 33 and below at 50 + 21 + 4 =
// 75. Side labels are centred at 50 + (21 - 13) / 2 = 54.
TEST_F(TVxEditTest, LabelIsPlacedByPositionAndSpacing)
{
    struct Case {
        TLabelPosition position;
        TPoint expected;
    };
    const Case cases[] = {
        {lpLeft, {56, 54}},
        {lpRight, {224, 54}},
        {lpAbove, {100, 33}},
        {lpBelow, {100, 75}},
    };
    auto* edit = NewEdit<TVxEdit>(100, 50, 120, 21);
    EXPECT_EQ(edit->LabelPosition(), lpLeft);
    EXPECT_EQ(edit->LabelSpacing(), 4);
    EXPECT_EQ(edit->EditLabel()->Name(), "EditLabel");
    EXPECT_EQ(edit->EditLabel()->FocusControl(), edit);
    for (const Case& c : cases) {
        edit->SetLabelPosition(c.position);
        EXPECT_EQ(Point(edit->EditLabel()->Left(), edit->EditLabel()->Top()), c.expected) << c.position;
        EXPECT_EQ(edit->EditLabel()->Width(), 40);
    }
}

// A negative spacing is refused. Spacing 10 moves the label to 100 - 40 - 10 = 50, and moving the
// edit to (200,80) carries the label to (150,84).
TEST_F(TVxEditTest, LabelFollowsTheEditAndRefusesNegativeSpacing)
{
    auto* edit = NewEdit<TVxEdit>(100, 50, 120, 21);
    edit->SetLabelSpacing(-1);
    EXPECT_EQ(edit->LabelSpacing(), 4);
    edit->SetLabelSpacing(10);
    EXPECT_EQ(edit->EditLabel()->Left(), 50);

    edit->SetBounds(200, 80, 120, 21);
    EXPECT_EQ(Point(edit->EditLabel()->Left(), edit->EditLabel()->Top()), Point(150, 84));

    edit->SetCaption("Another");
    EXPECT_EQ(edit->Caption(), "Another");
    EXPECT_EQ(edit->Text(), "") << "the caption is the label's, not the edit's text";
}

// The button is a square as high as the edit, placed after a default 2-pixel gap: 10 + 100 + 2 =
// 112. Spacing 5 moves it to 115.
TEST_F(TVxEditTest, ButtonEditKeepsItsSquareButtonAtTheRight)
{
    auto* edit = NewEdit<TVxBtnDBEdit>(10, 30, 100, 21);
    TGSpeedButton* button = edit->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Name(), "F2Button");
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(button->GlyphIndex(), 8);
    EXPECT_EQ(button->BoundsRect(), Bounds(112, 30, 21, 21));

    edit->SetButtonSpacing(5);
    EXPECT_EQ(button->Left(), 115);
    edit->SetGlyphIndex(9);
    EXPECT_EQ(button->GlyphIndex(), 9);
    edit->SetButtonHint("Pick");
    EXPECT_EQ(button->Hint(), "Pick");
}

// Button and label are siblings of the edit on its parent, so they follow Hide, Show, Enabled and
// a change of parent. Disabling leaves them visible.
TEST_F(TVxEditTest, ButtonAndLabelFollowParentVisibilityAndEnabledState)
{
    auto* edit = NewEdit<TVxBtnDBEdit>(10, 30, 100, 21);
    TGSpeedButton* button = edit->Button();
    TLabel* label = edit->EditLabel();
    EXPECT_EQ(button->Parent(), Form);
    EXPECT_EQ(label->Parent(), Form);

    edit->Hide();
    EXPECT_FALSE(button->Visible());
    EXPECT_FALSE(label->Visible());
    edit->Show();
    edit->SetEnabled(false);
    EXPECT_TRUE(button->Visible());
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(label->Enabled());

    auto* box = new TGroupBox(Form);
    box->SetParent(Form);
    edit->SetParent(box);
    EXPECT_EQ(button->Parent(), box);
    EXPECT_EQ(label->Parent(), box);
}

// With OnDialog set, a click calls it with the edit as sender and sends no message. Without it,
// the edit is focused and WM_LOOKUPREQUEST carries the edit, as a TWinControl pointer, in LParam.
TEST_F(TVxEditTest, ButtonClickCallsOnDialogOrAsksTheFormForTheLookup)
{
    auto* edit = NewEdit<TVxBtnDBEdit>(10, 30, 100, 21);
    std::vector<LPARAM> requests;
    Form->SetMessageHandler(WM_LOOKUPREQUEST, [&](TMessage& message) { requests.push_back(message.LParam); });
    ShowForm();

    TObject* dialogSender = nullptr;
    edit->SetOnDialog(TNotifyEvent([&](TObject* sender) { dialogSender = sender; }));
    edit->Button()->Click();
    EXPECT_EQ(dialogSender, edit);
    EXPECT_TRUE(requests.empty());

    edit->SetOnDialog(nullptr);
    edit->Button()->Click();
    EXPECT_TRUE(edit->Focused());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], reinterpret_cast<LPARAM>(static_cast<TWinControl*>(edit)));
}
