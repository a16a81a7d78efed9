/*
 * Tests TWinControl behaviour on a borderless 300 x 200 form: converting between bytes and screen
 * text by font charset and the machine code page, font inheritance, alignment, anchors, size
 * constraints, hints, z-order, clicks and freeing. The form owns every child, so freeing it in
 * TearDown frees them all.
 */
#include "platform/runtime/CodePage.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/classes/TypInfo.h"

#include "support/QtApp.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

class TControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        form = CreateComponent<TForm>(nullptr);
        // With no border, the client area equals the 300 x 200 bounds, which is why an alTop child
        // gets width 300.
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 200);
    }
    void TearDown() override { form->Free(); }

    // The bounds are set before the align, so an aligned child keeps its given size across the
    // aligned edge, for example height 30 for alTop.
    TWinControl* Child(TWinControl* parent, TAlign align, int w, int h)
    {
        auto* c = new TWinControl(form);
        c->SetParent(parent);
        c->SetBounds(0, 0, w, h);
        c->SetAlign(align);
        return c;
    }

    TForm* form = nullptr;
};

// Narrow literals are GB bytes here, so screen texts are written as UTF-16 literals.
QString Screen16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST_F(TControlTest, SameBytesShowDifferentCharactersUnderGbAndBig5)
{
    // "\xA4\xA4\xA4\xE5" is "中文" in Big5 and two other characters in GB.
    const AnsiString bytes = "\xA4\xA4\xA4\xE5";
    auto* label = new TWinControl(form);
    label->Font()->SetCharset(GB2312_CHARSET);
    // The same bytes go through the font charset twice: first GB2312, then Big5. The GB result
    // must equal a plain code page 936 conversion.
    const QString gb = label->ToScreenText(bytes);
    label->Font()->SetCharset(CHINESEBIG5_CHARSET);
    const QString big5 = label->ToScreenText(bytes);

    EXPECT_EQ(big5, Screen16(u"中文"));
    EXPECT_NE(gb, big5);
    const WideString gbWide = MultiByteToWide(936, bytes);
    EXPECT_EQ(gb, QString::fromUtf16(gbWide.data(), static_cast<qsizetype>(gbWide.size())));
    // Typed text goes back to bytes of the same charset.
    EXPECT_EQ(label->FromScreenText(Screen16(u"中文")), bytes);
}

// SetAnsiCodePage changes a process-wide value. Only EXPECTs come before the restore, so the
// restore line runs even when a check fails.
TEST_F(TControlTest, DefaultCharsetFollowsTheMachineCodePage)
{
    const int saved = AnsiCodePage();
    auto* label = new TWinControl(form);
    label->Font()->SetCharset(DEFAULT_CHARSET);
    SetAnsiCodePage(950);
    EXPECT_EQ(label->ToScreenText("\xA4\xA4\xA4\xE5"), Screen16(u"中文"));
    SetAnsiCodePage(936);
    EXPECT_EQ(label->ToScreenText("\xD6\xD0\xCE\xC4"), Screen16(u"中文"));
    SetAnsiCodePage(saved);
    EXPECT_EQ(CharsetToCodePage(ANSI_CHARSET), 1252);
    EXPECT_EQ(CharsetToCodePage(GB2312_CHARSET), 936);
    EXPECT_EQ(CharsetToCodePage(CHINESEBIG5_CHARSET), 950);
}

TEST_F(TControlTest, FormCaptionIsDecodedByItsFontCharset)
{
    // The caption is set before the charset. The window title is decoded again when the charset
    // changes after Show.
    form->SetCaption("\xA4\xA4\xA4\xE5");
    form->Font()->SetCharset(CHINESEBIG5_CHARSET);
    form->Show();
    EXPECT_EQ(form->Widget()->windowTitle(), Screen16(u"中文"));
    form->Font()->SetCharset(GB2312_CHARSET);
    EXPECT_EQ(form->Widget()->windowTitle(), form->ToScreenText("\xA4\xA4\xA4\xE5"));
}

TEST_F(TControlTest, FontChangesReachChildrenThatFollowTheirParent)
{
    auto* panel = Child(form, alNone, 100, 100);
    auto* follower = Child(panel, alNone, 10, 10);
    auto* own = Child(panel, alNone, 10, 10);
    own->Font()->SetName("Tahoma");
    EXPECT_FALSE(own->ParentFont());

    // Setting the charset through the "Font.Charset" property path reaches the follower, like a
    // direct setter would. own keeps DEFAULT_CHARSET because setting its font name turned
    // ParentFont off.
    SetOrdProp(form, "Font.Charset", CHINESEBIG5_CHARSET);
    form->Font()->SetHeight(-13);
    EXPECT_EQ(follower->Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(follower->Font()->Height(), -13);
    EXPECT_TRUE(follower->ParentFont());
    EXPECT_EQ(own->Font()->Charset(), DEFAULT_CHARSET);

    // Following again takes the parent's font at once.
    own->SetParentFont(true);
    // Following the parent again copies the whole font, the name included.
    EXPECT_EQ(own->Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(own->Font()->Name(), form->Font()->Name());
}

TEST_F(TControlTest, AlignedChildrenShareTheClientArea)
{
    auto* top = Child(form, alTop, 50, 30);
    auto* bottom = Child(form, alBottom, 50, 20);
    auto* left = Child(form, alLeft, 60, 10);
    auto* right = Child(form, alRight, 40, 10);
    auto* client = Child(form, alClient, 1, 1);
    auto* fixed = Child(form, alNone, 121, 21);
    fixed->SetBounds(8, 12, 121, 21);

    // Trace: top takes 0..30 at full width, and bottom takes 200 - 20 = 180. Left and right share
    // the remaining 150 in height, with right at 300 - 40 = 260. client fills 60..260, so width
    // 200. The alNone child is not moved.
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 30));
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 180, 300, 20));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 30, 60, 150));
    EXPECT_EQ(right->BoundsRect(), Bounds(260, 30, 40, 150));
    EXPECT_EQ(client->BoundsRect(), Bounds(60, 30, 200, 150));
    EXPECT_EQ(fixed->BoundsRect(), Bounds(8, 12, 121, 21));

    // Resizing the container and hiding a side realigns the rest.
    form->SetBounds(0, 0, 400, 200);
    bottom->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), Bounds(60, 30, 300, 170));
    form->Show();
    EXPECT_EQ(client->Widget()->geometry(), QRect(60, 30, 300, 170));
}

TEST_F(TControlTest, AnchoredChildrenKeepTheirDistancesWhenTheParentIsResized)
{
    // The parent grows by 40 x 20 from its size when the child was placed at (100, 50) 60 x 30.
    struct AnchorCase { TAnchors anchors; TRect expect; };
    // The parent grows from 200 x 100 to 240 x 120, a growth of 40 x 20. akRight alone moves the
    // left edge to 100 + 40 = 140. Left and right stretch the width to 100; adding bottom
    // stretches the height to 50. akBottom alone moves the top to 70. With no anchors, the child
    // moves by half the growth: (120, 60).
    const AnchorCase cases[] = {
        {TAnchors{akLeft, akTop}, Bounds(100, 50, 60, 30)},
        {TAnchors{akTop, akRight}, Bounds(140, 50, 60, 30)},
        {TAnchors{akLeft, akTop, akRight}, Bounds(100, 50, 100, 30)},
        {TAnchors{akLeft, akTop, akRight, akBottom}, Bounds(100, 50, 100, 50)},
        {TAnchors{akLeft, akBottom}, Bounds(100, 70, 60, 30)},
        {TAnchors{}, Bounds(120, 60, 60, 30)},
    };
    for (const auto& c : cases) {
        // Each case gets a new panel and child, so no anchor state carries over between cases.
        auto* panel = Child(form, alNone, 200, 100);
        auto* child = Child(panel, alNone, 60, 30);
        child->SetBounds(100, 50, 60, 30);
        child->SetAnchors(c.anchors);
        panel->SetBounds(0, 0, 240, 120);
        EXPECT_EQ(child->BoundsRect(), c.expect) << c.anchors.ToInt();
        // Back to the first size, the child is back where it was placed.
        panel->SetBounds(0, 0, 200, 100);
        EXPECT_EQ(child->BoundsRect(), Bounds(100, 50, 60, 30)) << c.anchors.ToInt();
    }
}

TEST_F(TControlTest, ChildOfAnAlignedPanelFollowsTheFormsRightEdge)
{
    auto* bottom = Child(form, alBottom, 10, 40);
    auto* button = Child(bottom, alNone, 75, 25);
    button->SetBounds(210, 8, 75, 25);
    button->SetAnchors(TAnchors{akTop, akRight});
    form->SetBounds(0, 0, 420, 200);
    // Widening the form by 120 widens the bottom panel by 120, so the right-anchored button moves
    // from 210 to 330.
    EXPECT_EQ(button->BoundsRect(), Bounds(330, 8, 75, 25));
}

TEST_F(TControlTest, ConstraintsHoldTheSizeOfTheControlAndOfTheWindow)
{
    form->Constraints()->SetMinWidth(250);
    form->Constraints()->SetMinHeight(150);
    form->Constraints()->SetMaxWidth(500);
    // 100 x 80 is raised to the minimum 250 x 150. Then 900 x 400 is cut to width 500, and the
    // height stays 400 because it has no maximum.
    form->SetBounds(0, 0, 100, 80);
    EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, 250, 150));
    form->SetBounds(0, 0, 900, 400);
    EXPECT_EQ(form->BoundsRect(), Bounds(0, 0, 500, 400));

    // A new limit applies at once; the window system is given the same limits.
    form->Constraints()->SetMinWidth(520);
    EXPECT_EQ(form->Width(), 520);
    form->Show();
    EXPECT_EQ(form->Widget()->minimumSize(), QSize(520, 150));
    // A resize below the limits made directly through Qt doesn't stick once messages are
    // processed.
    form->Widget()->resize(200, 100);
    Application->ProcessMessages();
    EXPECT_GE(form->Width(), 520);
    EXPECT_GE(form->Height(), 150);
}

TEST_F(TControlTest, HintShowsOnlyWithShowHintAndTheApplicationSwitch)
{
    auto* edit = Child(form, alNone, 10, 10);
    // Only the text before '|' becomes the tooltip. The edit takes ShowHint from the form, and
    // either switch off clears the tooltip.
    edit->SetHint("\xB2\xE2\xCA\xD4|long text");
    form->SetShowHint(true);
    EXPECT_TRUE(edit->ShowHint());
    form->Show();
    EXPECT_EQ(edit->Widget()->toolTip(), Screen16(u"测试"));
    Application->SetShowHint(false);
    EXPECT_TRUE(edit->Widget()->toolTip().isEmpty());
    Application->SetShowHint(true);
    edit->SetShowHint(false);
    EXPECT_TRUE(edit->Widget()->toolTip().isEmpty());
}

TEST_F(TControlTest, ChildrenAreKeptInZOrder)
{
    auto* a = Child(form, alNone, 10, 10);
    auto* b = Child(form, alNone, 10, 10);
    // Controls(0) is the back-most control. BringToFront moves a to the last index, and SendToBack
    // moves it back to 0.
    EXPECT_EQ(form->Controls(0), a);
    a->BringToFront();
    EXPECT_EQ(form->Controls(0), b);
    EXPECT_EQ(form->Controls(1), a);
    a->SendToBack();
    EXPECT_EQ(form->Controls(0), a);
}

TEST_F(TControlTest, PressAndReleaseInsideIsAClick)
{
    auto* panel = Child(form, alNone, 50, 50);
    int clicks = 0;
    panel->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    // MakeLParam packs x and y into the message parameter.
    panel->Perform(WM_LBUTTONDOWN, 0, MakeLParam(5, 5));
    panel->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 5));
    EXPECT_EQ(clicks, 1);
    // A release without a press (the message a dialog posts after closing) is not a click.
    panel->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 5));
    panel->Perform(WM_LBUTTONDOWN, 0, MakeLParam(5, 5));
    // The release at x 80 is outside the 50 x 50 panel, so this pair is not a click either.
    panel->Perform(WM_LBUTTONUP, 0, MakeLParam(80, 5));
    EXPECT_EQ(clicks, 1);
}

TEST_F(TControlTest, PopupMenuReferenceIsClearedWhenTheMenuIsFreed)
{
    auto* edit = Child(form, alNone, 10, 10);
    // A plain TComponent works as the menu. Freeing it sets the edit's reference to null.
    auto* menu = new TComponent(form);
    edit->SetPopupMenuComponent(menu);
    EXPECT_EQ(edit->PopupMenuComponent(), menu);
    menu->Free();
    EXPECT_EQ(edit->PopupMenuComponent(), nullptr);
}

TEST_F(TControlTest, FreeingAContainerFreesItsChildren)
{
    auto* panel = Child(form, alNone, 50, 50);
    auto* inner = Child(panel, alNone, 10, 10);
    inner->SetName("inner");
    // The guard turns false once inner is freed. The form owns inner, yet inner is freed with its
    // parent panel and FindComponent no longer finds it.
    TComponentGuard<TWinControl> guard(inner);
    form->Show();
    panel->Free();
    EXPECT_FALSE(guard);
    EXPECT_EQ(form->FindComponent("inner"), nullptr);
    EXPECT_EQ(form->ControlCount(), 0);
}
