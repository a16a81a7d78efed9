/*
 * Carries out canvas drawing with Qt. Each drawing call opens a Scope, which borrows the painter
 * bound by BeginPainter or else opens a painter of its own on the image given to SetImage. The
 * Scope loads the canvas pen, brush and font into that painter and restores the painter's earlier
 * state when the call returns. With no target, every drawing call does nothing. Texts are bytes
 * turned into QString by the font's code page before they are measured or drawn. MoveTo, LineTo
 * and TextOut keep the pen position between calls.
 */
#include "platform/graphics/TCanvas.h"

#include "platform/runtime/CodePage.h"
#include "platform/graphics/TBitmap.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

namespace kvtr {

namespace {

// Any style not listed here, psSolid and psInsideFrame among them, draws a solid line.
Qt::PenStyle QtPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Font metrics need a QGuiApplication. Under a plain QCoreApplication, or with no application,
// TextWidth and TextHeight estimate from the font height instead.
bool CanMeasureFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

/// The painter of one drawing operation: the bound one, or one of its own on the image.
class TCanvas::Scope {
public:
    // A bound painter wins over the image. With no painter and a missing or null image, the scope
    // stays empty and the caller skips its drawing.
    explicit Scope(TCanvas& canvas)
    {
        if (canvas.m_painter) {
            m_painter = canvas.m_painter;
        } else if (canvas.m_image && !canvas.m_image->isNull()) {
            m_own.emplace(canvas.m_image);
            m_painter = &*m_own;
        }
        if (m_painter) {
            // This save pairs with the restore in the destructor. Settings that one operation
            // changes, such as FrameRect's pen or TextRect's clip, therefore do not reach the next
            // operation.
            m_painter->save();
            QPen pen(ToQColor(canvas.m_pen.Color()));
            pen.setWidth(canvas.m_pen.Width());
            pen.setStyle(QtPenStyle(canvas.m_pen.Style()));
            m_painter->setPen(pen);
            m_painter->setBrush(QBrush(ToQColor(canvas.m_brush.Color()), QtBrushStyle(canvas.m_brush.Style())));
            m_painter->setFont(canvas.m_font.ToQFont());
        }
    }
    ~Scope()
    {
        if (m_painter)
            m_painter->restore();
    }
    QPainter* operator->() const { return m_painter; }
    explicit operator bool() const { return m_painter != nullptr; }

private:
    QPainter* m_painter = nullptr;
    // Constructed on the image only when no painter is bound, so the painting on the image lasts
    // exactly as long as the scope.
    std::optional<QPainter> m_own;
};

const PropertyTable& TCanvas::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TCanvas", TPersistent::Published(), {
        Property::Object<TCanvas>("Brush", [](const TCanvas& c) { return const_cast<TCanvas&>(c).Brush(); }, nullptr, "TBrush"),
        Property::Object<TCanvas>("Font", [](const TCanvas& c) { return const_cast<TCanvas&>(c).Font(); }, nullptr, "TFont"),
        Property::Object<TCanvas>("Pen", [](const TCanvas& c) { return const_cast<TCanvas&>(c).Pen(); }, nullptr, "TPen"),
    });
    return table;
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

QString TCanvas::Decode(const AnsiString& text) const
{
    // The same bytes read differently after the font's Charset changes, since the code page comes
    // from it.
    const WideString wide = MultiByteToWide(m_font.CodePage(), text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

void TCanvas::BeginPainter(QPainter* painter)
{
    m_painter = painter;
}

void TCanvas::EndPainter()
{
    m_painter = nullptr;
}

void TCanvas::SetImage(QImage* image)
{
    m_image = image;
}

bool TCanvas::HasTarget() const
{
    return m_painter || (m_image && !m_image->isNull());
}

void TCanvas::FillRect(const TRect& rect)
{
    Scope p(*this);
    // A clear brush fills nothing. Other styles fill with their pattern and draw no outline.
    if (p && m_brush.Style() != bsClear)
        p->fillRect(ToQRect(rect), QBrush(ToQColor(m_brush.Color()), QtBrushStyle(m_brush.Style())));
}

void TCanvas::FrameRect(const TRect& rect)
{
    Scope p(*this);
    if (!p || rect.IsEmpty())
        return;
    // The frame takes the brush colour with a 1-pixel pen. The canvas pen comes back when the
    // scope ends.
    p->setPen(QPen(ToQColor(m_brush.Color()), 1));
    p->setBrush(Qt::NoBrush);
    // With a 1-pixel pen, Qt's drawRect covers width + 1 pixels, so both sizes are reduced by one:
    // a rect from (0,0) to (10,10) outlines pixels 0 to 9.
    p->drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    Scope p(*this);
    // Right and bottom are exclusive, and empty or inverted corners draw nothing. For example,
    // (0,0,10,10) becomes drawRect(0,0,9,9), filled with the brush and outlined with the pen.
    if (p && x2 > x1 && y2 > y1)
        p->drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    Scope p(*this);
    if (p && x2 > x1 && y2 > y1)
        p->drawEllipse(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void TCanvas::MoveTo(int x, int y)
{
    m_penPos = Point(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    // The end point itself is not drawn, as in the original.
    Scope p(*this);
    if (p) {
        const QLineF line(m_penPos.X, m_penPos.Y, x, y);
        // The line is shortened by one pixel so the end point stays unpainted: (0,0) to (10,0)
        // draws (0,0) to (9,0). A line of length 1 shortens to nothing, so its start point is
        // drawn instead. Equal points draw nothing but still move the pen.
        if (line.length() > 0) {
            QLineF shortened = line;
            shortened.setLength(line.length() - 1);
            p->drawLine(shortened);
            if (line.length() <= 1)
                p->drawPoint(m_penPos.X, m_penPos.Y);
        }
    }
    m_penPos = Point(x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    Scope p(*this);
    // Fewer than two points draw nothing. A polyline is never filled.
    if (!p || points.size() < 2)
        return;
    QPolygon polygon;
    for (const TPoint& pt : points)
        polygon << QPoint(pt.X, pt.Y);
    p->drawPolyline(polygon);
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    Scope p(*this);
    // At least three points are needed. The shape is filled with the brush and outlined with the
    // pen.
    if (!p || points.size() < 3)
        return;
    QPolygon polygon;
    for (const TPoint& pt : points)
        polygon << QPoint(pt.X, pt.Y);
    p->drawPolygon(polygon);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text)
{
    // Measured before the scope opens, so the background box is exactly width by height, whichever
    // way the text was measured.
    const int width = TextWidth(text);
    const int height = TextHeight(text);
    {
        Scope p(*this);
        if (p) {
            if (m_brush.Style() != bsClear)
                p->fillRect(QRect(x, y, width, height), ToQColor(m_brush.Color()));
            p->setPen(ToQColor(m_font.Color()));
            p->drawText(QRect(x, y, width + 1, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Decode(text));
        }
    }
    // The pen moves to the end of the text even when there was no target to draw on.
    m_penPos = Point(x + width, y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text)
{
    Scope p(*this);
    if (!p)
        return;
    // This intersects any clip already on the painter, and the Scope's restore removes it.
    p->setClipRect(ToQRect(rect), Qt::IntersectClip);
    if (m_brush.Style() != bsClear)
        p->fillRect(ToQRect(rect), ToQColor(m_brush.Color()));
    p->setPen(ToQColor(m_font.Color()));
    // The text box runs from x past rect.Right by the text width, so only the clip cuts the line,
    // never the box itself.
    p->drawText(QRect(x, y, std::max(0, rect.Right - x) + TextWidth(text), TextHeight(text)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Decode(text));
}

int TCanvas::TextWidth(const AnsiString& text)
{
    if (!CanMeasureFonts())
        return static_cast<int>(text.size()) * std::max(1, -m_font.Height() / 2);
    return QFontMetrics(m_font.ToQFont()).horizontalAdvance(Decode(text));
}

int TCanvas::TextHeight(const AnsiString& text)
{
    // For a negative height -11 the estimate is 11 + 2 = 13. A positive height is taken as the
    // full cell height and returned unchanged.
    if (!CanMeasureFonts())
        return m_font.Height() < 0 ? -m_font.Height() + 2 : m_font.Height();
    return QFontMetrics(m_font.ToQFont()).height();
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    Scope p(*this);
    if (!p || rect.IsEmpty())
        return;
    // The outline is black and dotted, whatever the canvas pen and brush hold.
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    Scope p(*this);
    if (p && bitmap && !bitmap->Empty())
        p->drawImage(QPoint(x, y), bitmap->Transparent() ? bitmap->ToMaskedImage() : bitmap->Image());
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap* bitmap)
{
    Scope p(*this);
    if (p && bitmap && !bitmap->Empty())
        p->drawImage(ToQRect(rect), bitmap->Transparent() ? bitmap->ToMaskedImage() : bitmap->Image());
}

void TCanvas::CopyRect(const TRect& destRect, TCanvas* source, const TRect& sourceRect)
{
    // Pixels can only be copied from a source that has an image; a source bound only to a painter
    // is ignored. When the two rects differ in size, the image is scaled.
    if (!source || !source->m_image)
        return;
    Scope p(*this);
    if (p)
        p->drawImage(ToQRect(destRect), *source->m_image, ToQRect(sourceRect));
}

TColor TCanvas::Pixel(int x, int y) const
{
    // Reads come from the image alone. A canvas without an image, or coordinates outside it, give
    // clNone.
    if (!m_image || !m_image->valid(x, y))
        return clNone;
    return FromQColor(QColor(m_image->pixel(x, y)));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (m_image && m_image->valid(x, y)) {
        const QColor c = ToQColor(color);
        // Written as an opaque pixel; qRgb drops any alpha the colour carries.
        m_image->setPixel(x, y, qRgb(c.red(), c.green(), c.blue()));
    }
}

} // namespace kvtr
