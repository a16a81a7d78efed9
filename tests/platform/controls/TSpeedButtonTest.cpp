/*
 * Tests TSpeedButton groups, glyph strips, and the flat style's frame on mouse hover. ClickOn
 * presses and releases the left button at (3,3), inside the button, which is how these tests
 * click. Buttons sharing GroupIndex 1 keep at most one down.
 */
#include "support/QtApp.h"

#include <platform/runtime/SysUtils.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TSpeedButton.h>
#include <platform/classes/TypInfo.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

using namespace kvtr;

namespace {

void ClickOn(TSpeedButton* button)
{
    // The press and release both land inside the button, so together they count as a click.
    button->MouseDown(mbLeft, {}, 3, 3);
    button->MouseUp(mbLeft, {}, 3, 3);
}

} // namespace

TEST(TSpeedButtonTest, GroupKeepsOneButtonDown)
{
    test::EnsureApplication();
    TForm* form = CreateComponent<TForm>(nullptr);
    std::vector<TSpeedButton*> group;
    for (int i = 0; i < 3; ++i) {
        auto* button = new TSpeedButton(form);
        button->SetParent(form);
        button->SetGroupIndex(1);
        group.push_back(button);
    }
    auto* loose = new TSpeedButton(form);
    loose->SetParent(form);
    int clicks = 0;
    group[1]->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));

    ClickOn(group[0]);
    EXPECT_TRUE(group[0]->Down());
    // Pressing another group member raises the previous one. Only group[1] has OnClick, so clicks
    // counts only its clicks.
    ClickOn(group[1]);
    EXPECT_FALSE(group[0]->Down());
    EXPECT_TRUE(group[1]->Down());
    EXPECT_EQ(clicks, 1);
    ClickOn(group[1]);
    EXPECT_TRUE(group[1]->Down()) << "without AllowAllUp the down button stays down";
    EXPECT_EQ(clicks, 2);

    // AllowAllUp is set on group[2] by property name, yet it lets group[1] go up, so the setting
    // reaches every member.
    SetOrdProp(group[2], "AllowAllUp", 1); // shared by the whole group
    ClickOn(group[1]);
    EXPECT_FALSE(group[1]->Down());

    group[2]->SetDown(true);
    EXPECT_TRUE(group[2]->Down());
    // loose was never given a group index, so SetDown(true) does not keep it down.
    loose->SetDown(true);
    EXPECT_FALSE(loose->Down()) << "a button without a group never stays down";
    // A release outside the button is no click.
    group[0]->MouseDown(mbLeft, {}, 3, 3);
    // Released at x=300, outside the button, the press does not toggle it.
    group[0]->MouseUp(mbLeft, {}, 300, 3);
    EXPECT_FALSE(group[0]->Down());
    form->Free();
}

TEST(TSpeedButtonTest, GlyphStripGivesTheNumberOfImages)
{
    test::EnsureApplication();
    TSpeedButton button(nullptr);
    // A strip twice as wide as it is high gives NumGlyphs 2.
    TBitmap strip(32, 16);
    button.SetGlyph(&strip);
    EXPECT_EQ(button.NumGlyphs(), 2);
    // Read by name, the Flat enum property starts as "False".
    EXPECT_EQ(GetEnumProp(&button, "Flat"), "False");
}

TEST(TSpeedButtonTest, AFlatButtonShowsItsFrameOnlyWhileTheMouseIsOverIt)
{
    test::EnsureApplication();
    test::InstallScriptedDriver();
    TForm* form = CreateComponent<TForm>(nullptr);
    form->SetBounds(0, 0, 120, 80);
    auto* button = Make<TSpeedButton>(form, form, "btnFlat", 10, 10, 23, 23);
    button->SetFlat(true);
    form->Show();
    QWidget* widget = button->Widget();
    // The top-left pixel is the frame's highlight when the frame is drawn, else the face.
    const auto corner = [widget] { return widget->grab().toImage().pixel(0, 0); };
    const QRgb face = corner();

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(button->MouseInControl());
    // While the mouse is over the button, the frame's highlight at the corner is white.
    EXPECT_EQ(corner(), qRgb(255, 255, 255));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    EXPECT_FALSE(button->MouseInControl());
    EXPECT_EQ(corner(), face);

    // When disabled, an Enter event draws no frame.
    button->SetEnabled(false);
    QApplication::sendEvent(widget, &enter);
    EXPECT_EQ(corner(), face) << "a disabled flat button stays flat";
    FreeAndNil(form);
}
