#include "support/QtApp.h"

#include <platform/graphics/Graphics.h>
#include <platform/graphics/TBitmap.h>
#include <platform/graphics/TCanvas.h>
#include <platform/graphics/TImageList.h>

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

/// A list of 4 x 4 images and a picture of two cells on fuchsia: the first with a blue pixel at
/// (1, 1), the second with a red one at (2, 2).
class TImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        List.SetWidth(4);
        List.SetHeight(4);
        Picture.SetSize(8, 4);
        Picture.Image().fill(QColor(255, 0, 255));
        Picture.Image().setPixel(1, 1, qRgb(0, 0, 255));
        Picture.Image().setPixel(6, 2, qRgb(255, 0, 0));
    }

    /// What cell index of the list looks like drawn on white.
    QImage Drawn(int index) const
    {
        TBitmap target(4, 4);
        target.Image().fill(Qt::white);
        List.Draw(target.Canvas(), 0, 0, index);
        return target.Image();
    }

    TImageList List{nullptr};
    TBitmap Picture;
};

} // namespace

TEST_F(TImageListTest, MaskedPicturesDrawTheirPixelsAndLeaveTheMaskColourOut)
{
    ASSERT_EQ(List.AddMasked(&Picture, clFuchsia), 0);
    ASSERT_EQ(List.Count(), 2);

    const QImage first = Drawn(0);
    EXPECT_EQ(first.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(first.pixel(0, 0), qRgb(255, 255, 255)) << "the mask colour is not drawn";
    const QImage second = Drawn(1);
    EXPECT_EQ(second.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(second.pixel(3, 3), qRgb(255, 255, 255));
}

TEST_F(TImageListTest, AMaskPictureDrawsItsBlackPixelsOnly)
{
    TBitmap mask;
    mask.SetSize(8, 4);
    mask.Image().fill(Qt::white);
    mask.Image().setPixel(1, 1, qRgb(0, 0, 0));
    ASSERT_EQ(List.Add(&Picture, &mask), 0);

    const QImage first = Drawn(0);
    EXPECT_EQ(first.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(first.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(Drawn(1).pixel(2, 2), qRgb(255, 255, 255)) << "the second cell's mask is all white";
}
