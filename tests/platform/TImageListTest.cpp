/*
 * Checks that an image list cut into 4 x 4 cells from one 8 x 4 picture draws each cell's pixels
 * and leaves out what the mask hides, whether the mask is a transparent colour or a separate
 * bitmap. PaintCells builds the shared picture. Drawn renders one cell onto a white 4 x 4 target
 * so the test can read back which pixels came through.
 */
#include "support/QtApp.h"

#include <platform/Graphics.h>
#include <platform/TBitmap.h>
#include <platform/TCanvas.h>
#include <platform/TImageList.h>

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

/// Two 4 x 4 cells on fuchsia: the first with a blue pixel at (1, 1), the second with a red one at (2, 2).
void PaintCells(TBitmap& picture)
{
    picture.SetSize(8, 4);
    picture.Image().fill(QColor(255, 0, 255));
    picture.Image().setPixel(1, 1, qRgb(0, 0, 255));
    // Pixel (6, 2) lies in the second cell, which starts at x = 4, so it shows at (2, 2) when that
    // cell is drawn alone.
    picture.Image().setPixel(6, 2, qRgb(255, 0, 0));
}

/// What cell index of list looks like drawn on white.
QImage Drawn(const TImageList& list, int index)
{
    TBitmap target(4, 4);
    // A white background makes any pixel the list skips read back as white, which is how the tests
    // detect the mask.
    target.Image().fill(Qt::white);
    list.Draw(target.Canvas(), 0, 0, index);
    return target.Image();
}

} // namespace

TEST(TImageList, MaskedPicturesDrawTheirPixelsAndLeaveTheMaskColourOut)
{
    test::EnsureApplication();
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    TBitmap picture;
    PaintCells(picture);
    // AddMasked is expected to return the index of the first cell it added; an 8-wide picture cut
    // at width 4 gives two cells, hence a count of 2.
    ASSERT_EQ(list.AddMasked(&picture, clFuchsia), 0);
    ASSERT_EQ(list.Count(), 2);

    const QImage first = Drawn(list, 0);
    EXPECT_EQ(first.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(first.pixel(0, 0), qRgb(255, 255, 255)) << "the mask colour is not drawn";
    const QImage second = Drawn(list, 1);
    EXPECT_EQ(second.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(3, 3), qRgb(255, 255, 255));
}

TEST(TImageList, AMaskPictureDrawsItsBlackPixelsOnly)
{
    test::EnsureApplication();
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    TBitmap picture;
    PaintCells(picture);
    TBitmap mask;
    mask.SetSize(8, 4);
    mask.Image().fill(Qt::white);
    // Only (1, 1) is black, so only the first cell's blue pixel is drawn; everything else in both
    // cells stays masked out, including the red pixel at (6, 2).
    mask.Image().setPixel(1, 1, qRgb(0, 0, 0));
    ASSERT_EQ(list.Add(&picture, &mask), 0);

    const QImage first = Drawn(list, 0);
    EXPECT_EQ(first.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(first.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(Drawn(list, 1).pixel(2, 2), qRgb(255, 255, 255)) << "the second cell's mask is all white";
}
