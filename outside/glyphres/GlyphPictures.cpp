#include "GlyphPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace kvtr::glyphres {

namespace {

// The key colour of every cell: the toolkit draws the bottom-left pixel's colour as transparent.
const QColor Key(128, 128, 0);

const QColor Ink(40, 48, 64);
const QColor Lens(170, 215, 245);
const QColor Handle(120, 72, 24);
const QColor Paper(255, 255, 250);
const QColor Red(204, 32, 32);
const QColor LineBlue(70, 110, 190);

using DrawFunction = std::function<void(QPainter&)>;

// Draws antialiased on a clear cell and then snaps every pixel to either the key colour or an
// opaque colour, so the pictures have smooth shapes but no fringes in the key colour.
QImage DrawCell(const DrawFunction& draw)
{
    QImage argb(CellSize, CellSize, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    {
        QPainter painter(&argb);
        painter.setRenderHint(QPainter::Antialiasing, true);
        draw(painter);
    }
    QImage cell(CellSize, CellSize, QImage::Format_RGB32);
    for (int y = 0; y < CellSize; ++y) {
        for (int x = 0; x < CellSize; ++x) {
            QColor c = argb.pixelColor(x, y);
            cell.setPixelColor(x, y, c.alpha() < 110 ? Key : QColor(c.red(), c.green(), c.blue()));
        }
    }
    // The bottom-left pixel is the key of the whole picture whatever a drawing did there.
    cell.setPixelColor(0, CellSize - 1, Key);
    return cell;
}

// The disabled look: the shape in light grey with a white shadow, as the toolkit's own
// disabled glyphs are.
QImage DisabledCell(const QImage& cell)
{
    QImage out(cell.size(), QImage::Format_RGB32);
    out.fill(Key);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if (cell.pixelColor(x, y) == Key)
                continue;
            if (x + 1 < cell.width() && y + 1 < cell.height() && out.pixelColor(x + 1, y + 1) == Key)
                out.setPixelColor(x + 1, y + 1, Qt::white);
            out.setPixelColor(x, y, QColor(128, 128, 128));
        }
    }
    out.setPixelColor(0, out.height() - 1, Key);
    return out;
}

QImage Strip(const std::initializer_list<QImage>& cells)
{
    QImage strip(CellSize * static_cast<int>(cells.size()), CellSize, QImage::Format_RGB32);
    strip.fill(Key);
    QPainter painter(&strip);
    int x = 0;
    for (const QImage& cell : cells) {
        painter.drawImage(x, 0, cell);
        x += CellSize;
    }
    return strip;
}

void Magnifier(QPainter& p, QPointF centre, qreal radius)
{
    p.setPen(QPen(Handle, 3.0, Qt::SolidLine, Qt::RoundCap));
    QPointF rim = centre + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(rim, rim + QPointF(radius * 0.95, radius * 0.95));
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(Lens);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(centre.x() - radius + 1.8, centre.y() - radius + 1.8, radius * 1.2, radius * 1.2), 100 * 16, 70 * 16);
}

void ListLines(QPainter& p, int count, qreal width)
{
    p.setPen(QPen(LineBlue, 1.6, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(1.5, 3.0 + i * 3.5), QPointF(1.5 + width, 3.0 + i * 3.5));
}

void Cross(QPainter& p, QRectF box, qreal pen)
{
    p.setPen(QPen(Red, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// 8: the lookup picture.
QImage Lookup()
{
    return DrawCell([](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4.6); });
}

// 68: lookup in a list of values.
QImage ListLookup()
{
    return DrawCell([](QPainter& p) {
        ListLines(p, 3, 7.0);
        Magnifier(p, QPointF(9.0, 8.5), 3.6);
    });
}

// 9: the calendar of the date buttons.
QImage Calendar()
{
    return DrawCell([](QPainter& p) {
        p.setPen(QPen(Ink, 1.0));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.fillRect(QRectF(2, 3, 12, 3.5), Red);
        p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 1.0), QPointF(4.5, 4.0));
        p.drawLine(QPointF(11.5, 1.0), QPointF(11.5, 4.0));
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(3.0 + col * 2.8, 7.6 + row * 2.3, 1.6, 1.4));
    });
}

// 39: the envelope of the notification button.
QImage Envelope()
{
    return DrawCell([](QPainter& p) {
        p.setPen(QPen(Ink, 1.0));
        p.setBrush(QColor(255, 244, 200));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Ink, 1.1));
        QPainterPath flap;
        flap.moveTo(1.8, 3.8);
        flap.lineTo(8.0, 9.0);
        flap.lineTo(14.2, 3.8);
        p.drawPath(flap);
        p.setPen(QPen(QColor(150, 130, 90), 0.9));
        p.drawLine(QPointF(1.8, 12.2), QPointF(6.2, 7.8));
        p.drawLine(QPointF(14.2, 12.2), QPointF(9.8, 7.8));
    });
}

// 81: a note page with a folded corner.
QImage Note()
{
    return DrawCell([](QPainter& p) {
        QPainterPath page;
        page.moveTo(2.5, 1.5);
        page.lineTo(10.0, 1.5);
        page.lineTo(13.5, 5.0);
        page.lineTo(13.5, 14.5);
        page.lineTo(2.5, 14.5);
        page.closeSubpath();
        p.setPen(QPen(Ink, 1.0));
        p.setBrush(QColor(255, 250, 170));
        p.drawPath(page);
        p.setBrush(QColor(225, 215, 120));
        QPainterPath fold;
        fold.moveTo(10.0, 1.5);
        fold.lineTo(10.0, 5.0);
        fold.lineTo(13.5, 5.0);
        fold.closeSubpath();
        p.drawPath(fold);
        p.setPen(QPen(LineBlue, 1.0));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(4.5, 7.0 + i * 2.0), QPointF(11.5, 7.0 + i * 2.0));
    });
}

// 47: delete one value.
QImage Delete()
{
    return DrawCell([](QPainter& p) { Cross(p, QRectF(3.5, 3.5, 9, 9), 2.6); });
}

// 4: clear the chosen values: a list struck out; two cells, the second the disabled look.
QImage Clear()
{
    QImage cell = DrawCell([](QPainter& p) {
        ListLines(p, 4, 10.0);
        Cross(p, QRectF(8.0, 8.0, 6.0, 6.0), 2.2);
    });
    return Strip({cell, DisabledCell(cell)});
}

} // namespace

QImage GlyphPicture(int n)
{
    switch (n) {
    case 4:
        return Clear();
    case 8:
        return Lookup();
    case 9:
        return Calendar();
    case 39:
        return Envelope();
    case 47:
        return Delete();
    case 68:
        return ListLookup();
    case 81:
        return Note();
    default:
        return {};
    }
}

} // namespace kvtr::glyphres
