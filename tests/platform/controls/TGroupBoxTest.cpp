/*
 * Checks where TGroupBox draws its frame line relative to the caption and where its content area
 * begins. The fixture makes a borderless 300×200 form with a 200×100 box at (10,10). Pixel tests
 * grab the box's widget and compare the pixels with its palette's Dark colour and its
 * background-role colour.
 */
#include "support/QtApp.h"

#include <platform/controls/TButton.h>
#include <platform/controls/TGroupBox.h>
#include <platform/forms/TForm.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>

using namespace kvtr;

namespace {

class TGroupBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        form = CreateComponent<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 200);
        box = Make<TGroupBox>(form, form, "box", 10, 10, 200, 100);
    }
    void TearDown() override { form->Free(); }

    TForm* form = nullptr;
    TGroupBox* box = nullptr;
};

} // namespace

TEST_F(TGroupBoxTest, FrameLineRunsThroughTheMiddleOfTheCaption)
{
    // A caption of blanks shows only what is behind it: the face colour, over the frame line.
    box->SetCaption("        ");
    form->Show();
    const QImage image = box->Widget()->grab().toImage();
    // FrameTop turns the caption height into the row of the top frame line, and CaptionLeft is
    // where the caption band starts.
    const int line = TGroupBox::FrameTop(box->CaptionHeight());
    const QColor frame = box->Widget()->palette().color(QPalette::Dark);
    const QColor face = box->Widget()->palette().color(box->Widget()->backgroundRole());
    EXPECT_EQ(image.pixelColor(box->Width() - 20, line).rgb(), frame.rgb()) << "the top line beside the caption";
    EXPECT_EQ(image.pixelColor(0, box->Height() / 2).rgb(), frame.rgb()) << "the left line";
    // At the frame row, the caption band paints the face colour over the line.
    EXPECT_EQ(image.pixelColor(TGroupBox::CaptionLeft + 4, line).rgb(), face.rgb()) << "the caption covers the line";
    // Two rows below the caption and right of it, there is face colour only, so the top line is
    // drawn at FrameTop and nowhere else.
    EXPECT_EQ(image.pixelColor(box->Width() - 20, box->CaptionHeight() + 2).rgb(), face.rgb()) << "nothing below the caption";
}

TEST_F(TGroupBoxTest, ContentAreaStartsBelowTheCaption)
{
    box->SetCaption("Box");
    const TRect area = box->DisplayRect();
    EXPECT_EQ(area.Top, box->CaptionHeight());
    // The area starts at the caption height, below the frame line, so children never overlap the
    // line.
    EXPECT_GT(area.Top, TGroupBox::FrameTop(box->CaptionHeight()));
    EXPECT_LT(area.Right, box->Width());
    EXPECT_LT(area.Bottom, box->Height());

    // Aligned children share that area.
    auto* top = Make<TButton>(form, box, "top", 0, 0, 50, 20);
    // An alTop child is moved to the top of the display rect, not to the box's row 0.
    top->SetAlign(alTop);
    EXPECT_EQ(top->Top(), box->CaptionHeight());
}
