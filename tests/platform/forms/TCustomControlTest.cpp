/*
 * Checks that a Paint override on TCustomControl or TGraphicControl draws onto its Qt widget
 * through TCanvas, and that TCanvas measures text by font charset. TPainted counts its paints and
 * draws a fixed pattern. ExpectPaintedThroughTheCanvas puts the control on a form, grabs the
 * widget image and checks pixel colours.
 */
#include "platform/forms/TCustomControl.h"
#include "platform/forms/TForm.h"
#include "platform/graphics/TBitmap.h"
#include "platform/forms/TGraphicControl.h"

#include "support/QtApp.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

// Fills its left half red and frames itself in blue, through the canvas.
template <typename Base>
class TPainted : public Base {
public:
    using Base::Base;
    int Paints = 0;

protected:
    // It paints white, then red over the left half. The brush is cleared so that Rectangle draws
    // only the blue outline.
    void Paint() override
    {
        ++Paints;
        TCanvas* canvas = this->Canvas();
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(this->ClientRect());
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(Rect(0, 0, this->Width() / 2, this->Height()));
        canvas->Pen()->SetColor(clBlue);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(this->ClientRect());
    }
};

template <typename Control>
void ExpectPaintedThroughTheCanvas()
{
    test::EnsureApplication();
    auto* form = CreateComponent<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    auto* control = new Control(form);
    control->SetParent(form);
    control->SetBounds(10, 10, 40, 20);
    form->Show();
    const QImage image = control->Widget()->grab().toImage();
    EXPECT_GT(control->Paints, 0);
    // On the 40 x 20 control, red covers x 0..19, so (30, 10) stays white. The outline covers (0,
    // 0) and (39, 19).
    EXPECT_EQ(QColor(image.pixel(5, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(30, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(39, 19)), QColor(Qt::blue));
    form->Free();
}

} // namespace

TEST(TCustomControl, PaintDrawsOnTheWidgetThroughTheCanvas)
{
    ExpectPaintedThroughTheCanvas<TPainted<TCustomControl>>();
}

TEST(TGraphicControl, PaintDrawsOnTheWidgetThroughTheCanvas)
{
    ExpectPaintedThroughTheCanvas<TPainted<TGraphicControl>>();
}

TEST(TCanvas, TextIsMeasuredAndDrawnByTheFontCharset)
{
    test::EnsureApplication();
    TBitmap bitmap(80, 20);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font()->SetCharset(GB2312_CHARSET);
    const int gbWidth = canvas->TextWidth("\xD6\xD0");
    canvas->Font()->SetCharset(ANSI_CHARSET);
    // Under 1252 the same two bytes are two characters, under GB one.
    const int latinWidth = canvas->TextWidth("\xD6\xD0");
    EXPECT_GT(gbWidth, 0);
    EXPECT_NE(gbWidth, latinWidth);
    canvas->TextOut(2, 2, "Ab");
    // TextOut leaves the pen at the text's end, the start x plus its measured width.
    EXPECT_EQ(canvas->PenPos().X, 2 + canvas->TextWidth("Ab"));
}
