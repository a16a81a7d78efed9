// The grey disabled picture the base form gives every glyph button that has only one picture.

#include "framework/DisabledGlyph.h"
#include "framework/TVXForm.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/TBitmap.h"
#include "platform/controls/TSpeedButton.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

using namespace kvtr;

namespace {

constexpr QRgb Teal = 0xFF008080;  // the transparent colour (bottom-left pixel)
// The three colours MakeDisabledGlyph paints into the second half, as the cases below check.
constexpr QRgb Face = 0xFFC0C0C0;
constexpr QRgb Highlight = 0xFFFFFFFF;
constexpr QRgb Shadow = 0xFF808080;

/// 7 x 7 on teal: a white square from (1, 1) to (5, 5) with a black pixel at (3, 3).
QImage Square()
{
    // RGB32 so pixels compare exactly with the QRgb constants; the teal fill makes every pixel not
    // set below transparent, including the bottom-left one.
    QImage image(7, 7, QImage::Format_RGB32);
    image.fill(Teal);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 5; ++x)
            image.setPixel(x, y, 0xFFFFFFFF);
    image.setPixel(3, 3, 0xFF000000);
    return image;
}

/// A form holding a speed button with the square as its only picture, and one with two.
class TfrmGlyphs : public TVXForm {
public:
    explicit TfrmGlyphs(TComponent* owner)
        : TVXForm(owner)
    {
        // Only this button is expected to gain a disabled half when the form is made.
        Single = new TSpeedButton(this);
        Single->SetParent(this);
        Single->SetBounds(10, 10, 23, 23);
        Single->Glyph()->SetImage(Square());
        Double = new TSpeedButton(this);
        Double->SetParent(this);
        Double->SetBounds(40, 10, 23, 23);
        // 14 x 7 holds two 7-wide cells, so this button already has both pictures.
        QImage two(14, 7, QImage::Format_RGB32);
        two.fill(Teal);
        Double->Glyph()->SetImage(two);
    }
    TSpeedButton* Single = nullptr;
    TSpeedButton* Double = nullptr;
};

} // namespace

TEST(DisabledGlyph, InkIsShadowedWithAHighlightBelowRightOnTheButtonFace)
{
    test::EnsureApplication();
    TBitmap glyph;
    glyph.SetImage(Square());
    // The width doubles from 7 to 14: the picture on the left, the disabled picture on the right.
    MakeDisabledGlyph(glyph);
    ASSERT_EQ(glyph.Width(), 14);
    ASSERT_EQ(glyph.Height(), 7);
    const QImage& image = glyph.Image();
    EXPECT_EQ(image.copy(0, 0, 7, 7), Square()) << "the first half is the picture itself";
    // Each case is a pixel of the right half and is read with x shifted by 7; (4, 4) is highlight
    // because it lies below and right of the dark pixel at (3, 3).
    const struct { int x, y; QRgb colour; const char* why; } cases[] = {
        {0, 0, Face, "transparent, no ink above left"},
        {1, 1, Shadow, "the square's edge is ink"},
        {3, 3, Shadow, "a dark pixel is ink"},
        {4, 4, Highlight, "below right of the dark pixel"},
        {6, 6, Highlight, "below right of the square's corner"},
        {4, 3, Face, "light inside the square"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.pixel(7 + c.x, c.y), c.colour) << c.why;
}

TEST(DisabledGlyph, AnAllTransparentGlyphGivesAnAllFaceHalf)
{
    test::EnsureApplication();
    TBitmap glyph;
    // Nothing but the transparent colour, so there is no ink to shadow.
    QImage empty(5, 5, QImage::Format_RGB32);
    empty.fill(Teal);
    glyph.SetImage(empty);
    MakeDisabledGlyph(glyph);
    const QImage half = glyph.Image().copy(5, 0, 5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(half.pixel(x, y), Face) << x << "," << y;
}

TEST(DisabledGlyph, TheFormGivesSingleGlyphButtonsTheirDisabledPictureAndShowsIt)
{
    test::EnsureApplication();
    test::InstallScriptedDriver();
    // Creating the form is enough to give the single-picture button its second half; no other call
    // is made.
    auto* form = CreateComponent<TfrmGlyphs>(nullptr);
    EXPECT_EQ(form->Single->NumGlyphs(), 2);
    EXPECT_EQ(form->Single->Glyph()->Width(), 14);
    EXPECT_EQ(form->Double->NumGlyphs(), 2);
    EXPECT_EQ(form->Double->Glyph()->Width(), 14) << "a button with two pictures is left alone";

    // A disabled button shows the grey half: its shadowed ink, not a blank cell.
    form->Single->SetEnabled(false);
    form->SetBounds(0, 0, 100, 60);
    form->Show();
    // The grabbed image is converted to RGB32 so its pixels compare exactly with Shadow.
    const QImage shown = form->Single->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int shadow = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            shadow += shown.pixel(x, y) == Shadow;
    // The 5 x 5 square has 4 x 5 - 4 = 16 edge pixels, plus the dark centre, makes 17.
    EXPECT_GE(shadow, 17) << "the square's 16 edge pixels and its dark centre";
    form->Release();
}
