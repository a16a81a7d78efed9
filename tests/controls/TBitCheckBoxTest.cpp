/*
 * Checks TBitCheckBox's default size and layout, the states that Click steps through, and how
 * Checked maps to State. It also checks how image counts follow assigned pictures, which cell a
 * disabled box paints, and how an accelerator differs from the space bar. NewBox creates each box
 * on the shared form and wires its OnClick to the fixture's Clicks counter. This lets a test tell
 * a state change that ran OnClick from one that did not.
 */
#include "ControlsTestSupport.h"

#include <controls/TBitCheckBox.h>

#include <platform/graphics/TBitmap.h>

#include <QImage>
#include <QWidget>

#include <vector>

using namespace kvtr;

class TBitCheckBoxTest : public test::ControlsTest {
protected:
    TBitCheckBox* NewBox(const AnsiString& caption = "Box")
    {
        auto* box = new TBitCheckBox(Form);
        box->SetParent(Form);
        box->SetCaption(caption);
        // All boxes share this one counter, so a test with several boxes resets it or counts them
        // together.
        box->SetOnClick(TNotifyEvent([this](TObject*) { ++Clicks; }));
        return box;
    }
    int Clicks = 0;
};

TEST_F(TBitCheckBoxTest, NewBoxIsUncheckedWithItsPictureAtTheLeftAndTheCaptionAfterIt)
{
    TBitCheckBox* box = NewBox();
    // In the default layout, the 19 by 14 glyph sits at x 0, one pixel down. The caption begins at
    // 23, four pixels past the glyph's width.
    EXPECT_EQ(box->Width(), 97);
    EXPECT_EQ(box->Height(), 17);
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_TRUE(box->TabStop());
    EXPECT_EQ(box->UncheckedGlyph()->Width(), 19);
    EXPECT_EQ(box->UncheckedGlyph()->Height(), 14);
    EXPECT_EQ(box->UncheckedGlyph()->TransparentColor(), clOlive);
    EXPECT_EQ(box->GlyphRect(), Bounds(0, 1, 19, 14));
    EXPECT_EQ(box->CaptionRect().Left, 23);

    // Left justification moves the glyph to the right edge, 97 - 19 = 78, and starts the caption
    // at 1.
    box->SetAlignment(taLeftJustify);
    EXPECT_EQ(box->GlyphRect().Left, 97 - 19);
    EXPECT_EQ(box->CaptionRect().Left, 1);
}

TEST_F(TBitCheckBoxTest, ClicksCycleThroughGrayedOnlyWhenAllowed)
{
    struct Case {
        bool allowGrayed;
        std::vector<TCheckBoxState> afterEachClick;
    };
    // With AllowGrayed, clicks go unchecked, grayed, checked, unchecked; without it, grayed is
    // skipped. Either way, OnClick runs once per Click.
    const Case cases[] = {
        {true, {cbGrayed, cbChecked, cbUnchecked}},
        {false, {cbChecked, cbUnchecked}},
    };
    for (const Case& c : cases) {
        TBitCheckBox* box = NewBox();
        box->SetAllowGrayed(c.allowGrayed);
        // Each case resets the counter and frees its box, so the next case starts from a fresh,
        // unchecked box.
        Clicks = 0;
        for (TCheckBoxState expected : c.afterEachClick) {
            box->Click();
            EXPECT_EQ(box->State(), expected) << "AllowGrayed " << c.allowGrayed;
        }
        EXPECT_EQ(Clicks, static_cast<int>(c.afterEachClick.size()));
        box->Free();
    }
}

TEST_F(TBitCheckBoxTest, CheckedReadsTrueOnlyInTheCheckedState)
{
    TBitCheckBox* box = NewBox();
    // Grayed reads as not checked, and SetChecked sets only the checked or unchecked state.
    box->SetState(cbGrayed);
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);
    EXPECT_EQ(box->State(), cbChecked);
    box->SetChecked(false);
    EXPECT_EQ(box->State(), cbUnchecked);
}

TEST_F(TBitCheckBoxTest, ImageCountsFollowThePictureAndAreClamped)
{
    TBitCheckBox* box = NewBox();
    // A 28 by 14 picture is exactly two heights wide, giving 2 cells. A 38 by 14 one is not a
    // whole multiple, so the count stays at 2. Once 1 is set by hand, assigning that picture again
    // keeps 1.
    TBitmap square(28, 14);
    box->SetCheckedGlyph(&square);
    EXPECT_EQ(box->CheckedNumGlyphs(), 2);
    TBitmap wide(38, 14);
    box->SetCheckedGlyph(&wide);
    EXPECT_EQ(box->CheckedNumGlyphs(), 2) << "a width that is no multiple of the height leaves the count";
    box->SetCheckedNumGlyphs(1);
    box->SetCheckedGlyph(&wide);
    EXPECT_EQ(box->CheckedNumGlyphs(), 1);

    // For the built-in 19 by 14 unchecked picture, a request of 5 reads back as 2 and a request of
    // 0 as 1.
    box->SetUncheckedNumGlyphs(5);
    EXPECT_EQ(box->UncheckedNumGlyphs(), 2);
    box->SetUncheckedNumGlyphs(0);
    EXPECT_EQ(box->UncheckedNumGlyphs(), 1);

    // 10 is not a multiple of 7, so the count stays at 1; assigning nullptr restores the built-in
    // 19 by 14 picture.
    TBitmap odd(10, 7);
    box->SetGrayedGlyph(&odd);
    EXPECT_EQ(box->GrayedGlyph()->Width(), 10);
    EXPECT_EQ(box->GrayedNumGlyphs(), 1) << "a width that is no multiple of the height leaves the count";
    box->SetGrayedGlyph(nullptr);
    EXPECT_EQ(box->GrayedGlyph()->Width(), 19) << "no picture brings back the module's own";
    EXPECT_EQ(box->GrayedGlyph()->Height(), 14);
}

TEST_F(TBitCheckBoxTest, DisabledBoxWithTwoImagesPaintsTheSecondCell)
{
    TBitCheckBox* box = NewBox("");
    // A 38 by 14 strip: red in columns 0 to 18, lime from 19 on, with each cell's bottom-left
    // pixel set to clOlive. Enabled, the box paints cell 0, so (5,8) is red; disabled, it paints
    // cell 1, so (5,8) is lime. Control pixel (0,14) is picture pixel (0,13) because the glyph
    // sits one pixel down. That pixel is transparent, so the white control colour shows.
    TBitmap strip(38, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 38; ++x)
            strip.SetPixel(x, y, x < 19 ? clRed : clLime);
    strip.SetPixel(0, 13, clOlive);
    strip.SetPixel(19, 13, clOlive);
    box->SetCheckedGlyph(&strip);
    box->SetCheckedNumGlyphs(2);
    box->SetChecked(true);
    box->SetColor(clWhite);
    ShowForm();

    // Each call grabs a fresh image, so a change made between calls shows up.
    auto pixelAt = [&](int x, int y) { return box->Widget()->grab().toImage().pixelColor(x, y); };
    EXPECT_EQ(pixelAt(5, 8), QColor(255, 0, 0));
    box->SetEnabled(false);
    EXPECT_EQ(pixelAt(5, 8), QColor(0, 255, 0));
    EXPECT_EQ(pixelAt(0, 14), QColor(255, 255, 255)) << "the transparent colour shows the control's colour";
}

TEST_F(TBitCheckBoxTest, AcceleratorChecksWithoutOnClickAndSpaceRunsOnClick)
{
    TBitCheckBox* other = NewBox("Other");
    TBitCheckBox* box = NewBox("&Apply");
    ShowForm();
    // Focus starts on the other box, so the Focused check proves the accelerator moved it.
    Form->SetActiveControl(other);

    // Only the marked letter is accepted. It checks and focuses the box without running OnClick,
    // while the space bar sent through the form toggles the focused box and runs OnClick once.
    EXPECT_FALSE(box->DialogChar('x'));
    EXPECT_TRUE(box->DialogChar('A'));
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->Focused());
    EXPECT_EQ(Clicks, 0);

    Form->SimulateChar(' ');
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(Clicks, 1);

    // Once the box is disabled, DialogChar no longer accepts a key.
    box->SetEnabled(false);
    EXPECT_FALSE(box->DialogChar('a'));
}
