/*
 * Tests TF2Button, a flat button bound to an edit through F2Control, and the numbered glyph
 * loading it shares with TGSpeedButton. The fixture replaces the default form with a LookupForm
 * that records every WM_LOOKUPREQUEST. A test can therefore see whether a click asked the form for
 * a lookup and which edit it named. Glyphs load from the library folder set in SetUp. Load
 * problems show as a number caption or as a record in the scripted dialog driver.
 */
#include "ControlsTestSupport.h"

#include <controls/GlyphRes.h>
#include <controls/LookupRequest.h>
#include <controls/TF2Button.h>
#include <controls/TGSpeedButton.h>

#include <platform/runtime/SysUtils.h>
#include <platform/graphics/TBitmap.h>
#include <platform/controls/TEdit.h>
#include <platform/controls/TGroupBox.h>

#include <vector>

using namespace kvtr;

namespace {

// A form that records the lookup requests it receives.
class LookupForm : public TForm {
public:
    using TForm::TForm;
    void WndProc(TMessage& message) override
    {
        // The message is recorded and then still passed on to TForm, with LParam naming the
        // control.
        if (message.Msg == WM_LOOKUPREQUEST)
            Requests.push_back({message.WParam, reinterpret_cast<TWinControl*>(message.LParam)});
        TForm::WndProc(message);
    }
    std::vector<std::pair<WPARAM, TWinControl*>> Requests;
};

} // namespace

class TF2ButtonTest : public test::ControlsTest {
protected:
    void SetUp() override
    {
        test::ControlsTest::SetUp();
        // Frees the plain form made by the base SetUp and stores the LookupForm in Form, so
        // TearDown frees it the same way.
        FreeAndNil(Form);
        Lookup = CreateComponent<LookupForm>(nullptr);
        Lookup->SetBounds(0, 0, 400, 300);
        Form = Lookup;
    }
    TEdit* NewEdit(TWinControl* parent, int left = 100, int top = 8, int width = 85, int height = 21)
    {
        auto* edit = new TEdit(Form);
        edit->SetParent(parent);
        edit->SetBounds(left, top, width, height);
        return edit;
    }
    TF2Button* NewButton(TComponent* owner, TWinControl* parent)
    {
        auto* button = new TF2Button(owner);
        button->SetParent(parent);
        return button;
    }
    LookupForm* Lookup = nullptr;
};

TEST_F(TF2ButtonTest, NewButtonIsFlatWithTheLookupPicture)
{
    TF2Button* button = NewButton(Form, Form);
    EXPECT_TRUE(button->Flat());
    EXPECT_TRUE(button->AutoAlign());
    EXPECT_EQ(button->Gap(), 2);
    // Glyph 8 loads as a 16 by 16 picture with no caption and no dialog.
    EXPECT_EQ(button->GlyphIndex(), 8);
    EXPECT_EQ(button->Caption(), "");
    EXPECT_EQ(button->Glyph()->Width(), 16);
    EXPECT_EQ(button->Glyph()->Height(), 16);
    EXPECT_EQ(Dialogs->Records().size(), 0u);
}

TEST_F(TF2ButtonTest, GlyphNumbersOfTheFormsLoadAsStripsOfSquareCells)
{
    struct Case {
        int glyph;
        int cells;
    };
    // Glyph 4 is a strip of two 16-pixel cells, 32 wide; the others are one cell. One button is
    // reused, so each load replaces the last.
    const Case cases[] = {{4, 2}, {8, 1}, {9, 1}, {39, 1}, {47, 1}, {68, 1}, {81, 1}};
    auto* button = new TGSpeedButton(Form);
    for (const Case& c : cases) {
        button->SetGlyphIndex(c.glyph);
        EXPECT_EQ(button->Caption(), "") << c.glyph;
        EXPECT_EQ(button->Glyph()->Width(), 16 * c.cells) << c.glyph;
        EXPECT_EQ(button->Glyph()->Height(), 16) << c.glyph;
        EXPECT_EQ(button->NumGlyphs(), c.cells) << c.glyph;
        EXPECT_EQ(button->Glyph()->TransparentColor(), clOlive) << c.glyph;
    }
    EXPECT_EQ(Dialogs->Records().size(), 0u);
}

TEST_F(TF2ButtonTest, NumberWithoutPictureShowsTheNumberAsCaption)
{
    auto* button = new TGSpeedButton(Form);
    button->SetGlyphIndex(9);
    // Above GetMaxBmpID, the picture is cleared and the number becomes the caption. Number 5 shows
    // as its caption but keeps the previous picture, and 0 clears it.
    button->SetGlyphIndex(GetMaxBmpID() + 1);
    EXPECT_TRUE(button->Glyph()->Empty());
    EXPECT_EQ(button->Caption(), IntToStr(GetMaxBmpID() + 1));

    button->SetGlyphIndex(9);
    button->SetGlyphIndex(5); // within the range, but the library has no picture 5
    EXPECT_EQ(button->Caption(), "5");
    EXPECT_EQ(button->Glyph()->Width(), 16) << "the previous picture stays";

    button->SetGlyphIndex(0);
    EXPECT_TRUE(button->Glyph()->Empty());
    EXPECT_EQ(button->Caption(), "0");
    EXPECT_EQ(Dialogs->Records().size(), 0u);
}

TEST_F(TF2ButtonTest, MissingGlyphLibraryShowsTheErrorDialog)
{
    // The folder is restored right after the load, before any ASSERT can end the test. The index
    // is still stored, and its number becomes the caption.
    SetGlyphLibraryFolder("/nonexistent-glyph-folder");
    auto* button = new TGSpeedButton(Form);
    button->SetGlyphIndex(9);
    SetGlyphLibraryFolder(test::GlyphFolder());

    ASSERT_EQ(Dialogs->Records().size(), 1u);
    const auto& shown = Dialogs->Last();
    EXPECT_TRUE(shown.IsMessage);
    EXPECT_EQ(shown.Type, mtError);
    EXPECT_EQ(shown.Text, "读取 BMP 发生错误");
    ASSERT_EQ(shown.Buttons.size(), 1u);
    EXPECT_EQ(shown.Buttons[0].Name, "OK");
    EXPECT_EQ(button->GlyphIndex(), 9);
    EXPECT_EQ(button->Caption(), "9");
}

TEST_F(TF2ButtonTest, BoundButtonSitsSquareAtTheRightOfTheEdit)
{
    TEdit* edit = NewEdit(Form);
    TF2Button* button = NewButton(Form, Form);
    button->SetF2Control(edit);
    // The edit is 85 wide at x 100, so with a gap of 2 the button goes at x = 100 + 85 + 2 = 187.
    // It is as high and wide as the edit, 21, and a gap of 10 gives 195.
    EXPECT_EQ(button->BoundsRect(), Bounds(187, 8, 21, 21));
    button->SetGap(10);
    EXPECT_EQ(button->Left(), 195);

    TF2Button* manual = NewButton(Form, Form);
    manual->SetAutoAlign(false);
    manual->SetBounds(5, 40, 30, 25);
    manual->SetF2Control(NewEdit(Form, 100, 60));
    // With AutoAlign off, binding leaves the hand-set bounds alone.
    EXPECT_EQ(manual->BoundsRect(), Bounds(5, 40, 30, 25));
}

TEST_F(TF2ButtonTest, SecondButtonOnTheSameEditIsRefusedWhenTheParentOwnsBoth)
{
    auto* panel = new TGroupBox(Form);
    panel->SetParent(Form);
    TEdit* edit = NewEdit(panel);
    // Owner and parent are both the panel, which is the case the duplicate check covers.
    TF2Button* first = NewButton(panel, panel);
    TF2Button* second = NewButton(panel, panel);
    first->SetF2Control(edit);
    second->SetF2Control(edit);

    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_EQ(Dialogs->Last().Text, "不能同时有两个 F2Button 指到同一个 Edit.");
    EXPECT_EQ(Dialogs->Last().Type, mtError);
    EXPECT_EQ(second->F2Control(), nullptr);
    EXPECT_EQ(first->F2Control(), edit);

    first->SetF2Control(edit);
    EXPECT_EQ(Dialogs->Records().size(), 1u) << "binding again to the same edit says nothing";
    EXPECT_EQ(first->F2Control(), edit);
}

TEST_F(TF2ButtonTest, ButtonsOwnedByTheFormInsideAPanelAreNotChecked)
{
    auto* panel = new TGroupBox(Form);
    panel->SetParent(Form);
    TEdit* edit = NewEdit(panel);
    // Owner is the form and parent the panel, so no check runs and both buttons bind.
    TF2Button* first = NewButton(Form, panel);
    TF2Button* second = NewButton(Form, panel);
    first->SetF2Control(edit);
    second->SetF2Control(edit);
    EXPECT_EQ(Dialogs->Records().size(), 0u);
    EXPECT_EQ(first->F2Control(), edit);
    EXPECT_EQ(second->F2Control(), edit);
}

TEST_F(TF2ButtonTest, ClickAsksTheFormForTheLookupOnlyWhenTheEditHoldsTheFocus)
{
    TEdit* edit = NewEdit(Form);
    TEdit* other = NewEdit(Form, 10, 100);
    TF2Button* button = NewButton(Form, Form);
    button->SetF2Control(edit);
    int clicks = 0;
    button->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    ShowForm();
    // Focus starts on another edit, so each click must move it to the bound edit.
    Form->SetActiveControl(other);

    // A disabled edit cannot take focus, so no request is sent. An OnEnter that moves focus away
    // also stops it. OnClick still runs for all three clicks.
    edit->SetEnabled(false);
    button->Click();
    EXPECT_TRUE(Lookup->Requests.empty());
    EXPECT_TRUE(other->Focused());

    edit->SetEnabled(true);
    edit->SetOnEnter(TNotifyEvent([&](TObject*) { other->SetFocus(); }));
    button->Click();
    EXPECT_TRUE(Lookup->Requests.empty()) << "the edit gave the focus away on entering";

    edit->SetOnEnter(nullptr);
    button->Click();
    EXPECT_TRUE(edit->Focused());
    ASSERT_EQ(Lookup->Requests.size(), 1u);
    // The request carries WParam 0 and the edit in LParam.
    EXPECT_EQ(Lookup->Requests[0].first, 0u);
    EXPECT_EQ(Lookup->Requests[0].second, edit);
    EXPECT_EQ(clicks, 3);
}

TEST_F(TF2ButtonTest, ButtonForgetsAFreedEdit)
{
    TEdit* edit = NewEdit(Form);
    TF2Button* button = NewButton(Form, Form);
    button->SetF2Control(edit);
    ShowForm();
    // Freeing the edit clears F2Control, and a later click sends no request.
    edit->Free();
    EXPECT_EQ(button->F2Control(), nullptr);
    button->Click();
    EXPECT_TRUE(Lookup->Requests.empty());
}
