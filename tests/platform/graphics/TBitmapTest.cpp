/*
 * Tests bitmaps: how the transparent colour is chosen, that Assign copies, that resizing keeps
 * pixels, that drawing skips the transparent colour, and that a saved file loads back.
 */
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"

#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace kvtr;

// Until a colour is set, the transparent colour is the bottom-left pixel, (0, 2) on this 3-high
// bitmap, so painting (0, 0) changes nothing. An empty bitmap reports clNone.
TEST(TBitmap, TransparentColourIsTheBottomLeftPixelUnlessFixed)
{
    TBitmap bitmap(4, 3);
    bitmap.Canvas()->Brush()->SetColor(clFuchsia);
    bitmap.Canvas()->FillRect(Rect(0, 0, 4, 3));
    bitmap.SetPixel(0, 0, clRed);
    EXPECT_EQ(bitmap.TransparentColor(), clFuchsia);
    bitmap.SetPixel(0, 2, clLime);
    EXPECT_EQ(bitmap.TransparentColor(), clLime);
    bitmap.SetTransparentColor(clBlue);
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);
    EXPECT_EQ(TBitmap().TransparentColor(), clNone);
}

// The copy does not follow later changes to the source. Widening keeps the old pixels and fills
// the new columns with white.
TEST(TBitmap, AssignCopiesAndResizeKeepsThePixels)
{
    TBitmap source(2, 2);
    source.SetPixel(1, 1, clNavy);
    TBitmap copy;
    copy.Assign(&source);
    source.SetPixel(1, 1, clRed);
    EXPECT_EQ(copy.Pixel(1, 1), clNavy);

    copy.SetWidth(4);
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.Height(), 2);
    EXPECT_EQ(copy.Pixel(1, 1), clNavy);
    EXPECT_EQ(copy.Pixel(3, 1), clWhite);
}

// The glyph's fuchsia pixel is left out, so the target's silver shows through there.
TEST(TBitmap, DrawLeavesTheTransparentColourOut)
{
    TBitmap glyph(2, 1);
    glyph.SetPixel(0, 0, clBlack);
    glyph.SetPixel(1, 0, clFuchsia);
    glyph.SetTransparentColor(clFuchsia);
    glyph.SetTransparent(true);
    TBitmap target(2, 1);
    target.Canvas()->Brush()->SetColor(clSilver);
    target.Canvas()->FillRect(Rect(0, 0, 2, 1));
    target.Canvas()->Draw(0, 0, &glyph);
    EXPECT_EQ(target.Pixel(0, 0), clBlack);
    EXPECT_EQ(target.Pixel(1, 0), clSilver);
}

TEST(TBitmap, SavedPictureLoadsBack)
{
    test::EnsureApplication();
    test::TempDir dir;
    TBitmap bitmap(3, 2);
    bitmap.SetPixel(2, 1, clTeal);
    bitmap.SaveToFile(dir.File("glyph.bmp"));
    TBitmap loaded;
    loaded.LoadFromFile(dir.File("glyph.bmp"));
    EXPECT_EQ(loaded.Width(), 3);
    EXPECT_EQ(loaded.Pixel(2, 1), clTeal);
    // A file that does not exist raises EInOutError rather than leaving an empty bitmap.
    EXPECT_THROW(loaded.LoadFromFile(dir.File("missing.png")), EInOutError);
}
