#include "support/ExampleForm.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>

using namespace kvtr;

namespace {

/// Pixels clearly darker than the panel face around them.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

} // namespace

TEST(ExampleFormScreenshotTest, FormOfAboutAHundredFiftyControlsRendersWithChineseCaptions)
{
    test::EnsureApplication();
    test::InstallScriptedDriver();
    TForm* form = test::BuildExampleForm();
    EXPECT_GE(test::ControlCountOf(form), 140);
    form->Show();
    QApplication::processEvents();

    const test::TempDir dir;
    const QString file = QString::fromStdString(dir.File("example-form.png"));
    const QImage image = form->Widget()->grab().toImage();
    ASSERT_TRUE(image.save(file));
    ASSERT_TRUE(std::filesystem::exists(file.toStdString()));
    ASSERT_GE(image.width(), 800);

    // Not blank: the picture has many colours' worth of difference across it.
    const QRect all(0, 0, image.width(), image.height());
    EXPECT_GT(DarkPixels(image, all), 500);
    // The title's Chinese characters put dark strokes into the title area, and only there.
    const TRect t = test::ExampleTitleRect;
    const QRect title(t.Left, t.Top, t.Width(), t.Height());
    EXPECT_GT(DarkPixels(image, title), 60);
    EXPECT_EQ(DarkPixels(image, QRect(t.Right + 4, t.Top, 100, t.Height())), 0);
    form->Free();
}
