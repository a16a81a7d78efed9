/*
 * Builds a form with three check boxes (checked, grayed and disabled), a two-column radio group
 * and a page control with one hidden tab. It shows the form, grabs its widget into an image and
 * checks colours inside each control's glyph, caption and tab rectangles. Before counting, Offset
 * moves each rectangle from the control's client coordinates into the form's. The three counting
 * helpers clip their loops to the image, so a rectangle partly outside it counts only the pixels
 * inside. The screenshot is saved to a file before any colour check runs.
 */
#include "ControlsTestSupport.h"

#include <support/TempDir.h>

#include <controls/TBitCheckBox.h>
#include <controls/TExtPageControl.h>
#include <controls/TVxGroupButton.h>
#include <controls/TVxRadioGroup.h>

#include <platform/controls/TTabSheet.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

using namespace kvtr;

namespace {

// How many pixels of rect in image have exactly colour.
int CountColour(const QImage& image, const TRect& rect, const QColor& colour)
{
    int count = 0;
    // Top and Left are raised to 0, and Bottom and Right are lowered to the image size; Bottom and
    // Right are exclusive. A rect from x 0 to 19 and y 1 to 15 scans 19 columns and 14 rows, and
    // an empty or inverted rect gives 0.
    for (int y = std::max(0, rect.Top); y < std::min(image.height(), rect.Bottom); ++y)
        for (int x = std::max(0, rect.Left); x < std::min(image.width(), rect.Right); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// Pixels within a small distance of colour (antialiased text has few exact ones).
int CountNear(const QImage& image, const TRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = std::max(0, rect.Top); y < std::min(image.height(), rect.Bottom); ++y)
        for (int x = std::max(0, rect.Left); x < std::min(image.width(), rect.Right); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Sums the distances of the three channels and ignores alpha. Against a reference of
            // (128,128,128), a pixel of (120,120,120) scores 24 and counts, while (150,150,150)
            // scores 66 and does not.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// Pixels clearly darker than the background: text.
int CountDark(const QImage& image, const TRect& rect)
{
    int count = 0;
    for (int y = std::max(0, rect.Top); y < std::min(image.height(), rect.Bottom); ++y)
        for (int x = std::max(0, rect.Left); x < std::min(image.width(), rect.Right); ++x)
            if (image.pixelColor(x, y).lightness() < 100)
                ++count;
    return count;
}

TRect Offset(const TRect& r, const TControl* control)
{
    // The grab is of the whole form, but GlyphRect and CaptionRect are relative to the control. If
    // the client origin lands at (10,33), a glyph rect of 0,1,19,15 becomes 10,34,29,48.
    const TPoint p = control->ClientToParentForm(Point(0, 0));
    return Rect(r.Left + p.X, r.Top + p.Y, r.Right + p.X, r.Bottom + p.Y);
}

} // namespace

class ControlsScreenshotTest : public test::ControlsTest {
protected:
    // Each box is 200 by 17 at x 10, and the font settings go on the box's own font rather than
    // relying on the form's.
    TBitCheckBox* NewBox(int top, const char* caption)
    {
        auto* box = new TBitCheckBox(Form);
        box->SetParent(Form);
        box->SetBounds(10, top, 200, 17);
        box->SetCaption(caption);
        box->Font()->SetCharset(134);
        box->Font()->SetHeight(-12);
        return box;
    }
};

TEST_F(ControlsScreenshotTest, ConditionControlsPaintAsDesigned)
{
    Form->SetClientWidth(360);
    Form->SetClientHeight(260);
    Form->Font()->SetCharset(134);
    TBitCheckBox* checked = NewBox(10, "计算损耗率");
    checked->SetChecked(true);
    TBitCheckBox* grayed = NewBox(32, "仅打印纳入标准成本元件品号");
    grayed->SetAllowGrayed(true);
    grayed->SetState(cbGrayed);
    TBitCheckBox* disabled = NewBox(54, "不同主件品号分页");
    disabled->SetEnabled(false);

    auto* group = new TVxRadioGroup(Form);
    group->SetParent(Form);
    group->SetBounds(10, 80, 208, 47);
    group->SetCaption("呈现方式");
    // With two columns and two items, both buttons share one row; item 0 is the selected one.
    group->SetColumns(2);
    group->Items()->Add("标准批量");
    group->Items()->Add("单一数量");
    group->SetItemIndex(0);

    auto* pages = new TExtPageControl(Form);
    pages->SetParent(Form);
    pages->SetBounds(10, 140, 330, 110);
    for (const char* caption : {"基本选项", "隐藏页", "系统选项"}) {
        auto* sheet = new TTabSheet(Form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
    }
    // Hiding sheet 1's tab leaves two visible tabs, with sheet 0 active.
    pages->Pages(1)->SetTabVisible(false);
    pages->SetActivePageIndex(0);

    // ShowForm processes pending events, so the controls are laid out and painted before the grab.
    ShowForm();
    const QImage shot = Form->Widget()->grab().toImage();
    test::TempDir dir;
    // If the save fails, ASSERT ends the test here; the second copy to a fixed path is not
    // checked.
    ASSERT_TRUE(shot.save(QString::fromStdString(dir.File("controls.png"))));
    shot.save("/tmp/kvtr-controls.png");

    const QColor blue(0, 0, 255);
    // The checked and grayed glyphs must hold more than ten pure blue pixels, and the disabled one
    // none at all.
    EXPECT_GT(CountColour(shot, Offset(checked->GlyphRect(), checked), blue), 10) << "the tick";
    EXPECT_GT(CountColour(shot, Offset(grayed->GlyphRect(), grayed), blue), 10) << "the question mark";
    EXPECT_EQ(CountColour(shot, Offset(disabled->GlyphRect(), disabled), blue), 0);
    // The enabled caption needs over 20 dark pixels. The disabled caption needs none, but over 20
    // pixels within distance 40 of clGrayText.
    EXPECT_GT(CountDark(shot, Offset(checked->CaptionRect(), checked)), 20) << "caption in the font colour";
    EXPECT_EQ(CountDark(shot, Offset(disabled->CaptionRect(), disabled)), 0) << "disabled caption is grey";
    EXPECT_GT(CountNear(shot, Offset(disabled->CaptionRect(), disabled), ToQColor(clGrayText)), 20);

    // Guards the indexing of buttons 0 and 1 below.
    ASSERT_EQ(group->ButtonCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TVxGroupButton* button = group->Buttons(i);
        EXPECT_GT(CountDark(shot, Offset(button->CaptionRect(), button)), 20) << "caption of button " << i;
    }

    // The tab row runs the full control width from its top down to TabHeight. It must hold over 50
    // pixels of the active-caption colour for tab 0 and over 50 of the inactive one for the other
    // visible tab.
    const TRect tabRow = Offset(Rect(0, 0, pages->Width(), pages->TabHeight()), pages);
    EXPECT_GT(CountColour(shot, tabRow, ToQColor(clActiveCaption)), 50) << "active tab";
    EXPECT_GT(CountColour(shot, tabRow, ToQColor(clInactiveCaption)), 50) << "the other tab";
}
