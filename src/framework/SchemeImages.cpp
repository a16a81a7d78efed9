/*
 * Draws the scheme-area pictures with QPainter onto strips prefilled with Transparent, and adds
 * each strip to an image list as one bitmap masked on Background. The small strip holds five
 * 18-pixel cells in SchemeImage index order; the large one holds only the scheme at 24 pixels.
 */
#include "framework/SchemeImages.h"

#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace kvtr {

namespace {

// The background colour that the image lists leave out.
constexpr TColor Background = clFuchsia;
const QColor Transparent(255, 0, 255);

// A sheet of paper with a folded corner and a few text lines: one scheme.
void DrawScheme(QPainter& p, double size)
{
    // The sheet is laid out on an 18-unit grid, so size 18 gives one pixel per unit and size 24
    // gives about 1.33.
    const double u = size / 18.0;
    QPainterPath sheet;
    sheet.moveTo(3 * u, 1 * u);
    sheet.lineTo(11 * u, 1 * u);
    sheet.lineTo(15 * u, 5 * u);
    sheet.lineTo(15 * u, 17 * u);
    sheet.lineTo(3 * u, 17 * u);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(64, 64, 64), u));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(11 * u, 1 * u), QPointF(11 * u, 5 * u));
    p.drawLine(QPointF(11 * u, 5 * u), QPointF(15 * u, 5 * u));
    p.setPen(QPen(QColor(0, 0, 160), u));
    // Four text lines at 8, 10.5, 13 and 15.5 units down.
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(5 * u, (8 + 2.5 * line) * u), QPointF(13 * u, (8 + 2.5 * line) * u));
}

// DrawSave, DrawOpen, DrawDelete and DrawView use fixed pixel coordinates for an 18-pixel cell and
// are drawn only into the small strip.
void DrawSave(QPainter& p)
{
    p.setPen(QPen(QColor(0, 0, 96), 1));
    p.setBrush(QColor(40, 80, 170));
    p.drawRect(2, 2, 14, 14);
    p.setBrush(Qt::white);
    p.drawRect(5, 2, 8, 6);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(5, 11, 8, 5);
}

void DrawOpen(QPainter& p)
{
    p.setPen(QPen(QColor(128, 96, 0), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 5, 13, 10);
    p.drawRect(1, 3, 5, 2);
    QPainterPath flap;
    flap.moveTo(4, 8);
    flap.lineTo(17, 8);
    flap.lineTo(14, 15);
    flap.lineTo(1, 15);
    flap.closeSubpath();
    p.setBrush(QColor(255, 225, 120));
    p.drawPath(flap);
}

void DrawDelete(QPainter& p)
{
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(4, 4, 14, 14);
    p.drawLine(14, 4, 4, 14);
}

void DrawView(QPainter& p)
{
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(80, 140, 220));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(2 + 8 * col, 2 + 8 * row, 5, 5);
}

QImage Strip(int cellSize, int cells)
{
    // RGB32 has no alpha, so pixels a picture leaves untouched keep the Transparent fill.
    QImage image(cellSize * cells, cellSize, QImage::Format_RGB32);
    image.fill(Transparent);
    return image;
}

void AddStrip(TImageList* list, const QImage& image)
{
    TBitmap bitmap;
    bitmap.SetImage(image);
    list->AddMasked(&bitmap, Background);
}

} // namespace

void AddSchemeImages(TImageList* small, TImageList* large)
{
    if (small) {
        QImage strip = Strip(18, 5);
        {
            QPainter p(&strip);
            p.setRenderHint(QPainter::Antialiasing, false);
            void (*const pictures[])(QPainter&) = {
                [](QPainter& q) { DrawScheme(q, 18); }, DrawSave, DrawOpen, DrawDelete, DrawView};
            // Each picture is translated to its own 18-pixel cell, and save and restore keep one
            // picture's pen, brush and offset from reaching the next.
            for (int i = 0; i < 5; ++i) {
                p.save();
                p.translate(18 * i, 0);
                pictures[i](p);
                p.restore();
            }
        }
        // The painter's block has ended, so painting is finished before the strip is copied into a
        // bitmap.
        AddStrip(small, strip);
    }
    if (large) {
        QImage cell = Strip(24, 1);
        {
            QPainter p(&cell);
            DrawScheme(p, 24);
        }
        AddStrip(large, cell);
    }
}

} // namespace kvtr
