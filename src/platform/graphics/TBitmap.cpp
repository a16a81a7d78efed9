/*
 * Wraps a QImage kept in RGB32 as a resizable picture with a pixel format and a transparent
 * colour. Every change of pixels made through this class (resize, monochrome conversion, load,
 * assign, clear) ends in Changed, which raises OnChange; SetPixel and edits through Canvas do not.
 * The transparent colour is either fixed or read from the bottom-left pixel. ToMaskedImage and
 * ToPixmap apply it as alpha for drawing through Qt.
 */
#include "platform/graphics/TBitmap.h"

#include "platform/classes/PropertyTable.h"
#include "platform/graphics/TCanvas.h"

#include <kvtr/Exception.h>

#include <QPainter>
#include <QPixmap>

namespace kvtr {

namespace {

QRgb ToRgb(TColor color)
{
    const QColor c = ToQColor(color);
    return qRgb(c.red(), c.green(), c.blue());
}

QImage NewImage(int width, int height)
{
    // Negative sizes become 0, and the white fill is what any enlarged area shows.
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

const PropertyTable& TBitmap::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TBitmap", TPersistent::Published(), {
        Property::Int("Height", &TBitmap::Height, &TBitmap::SetHeight),
        Property::Bool("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent),
        Property::Int("TransparentColor", &TBitmap::TransparentColor, &TBitmap::SetTransparentColor, "TColor"),
        Property::Int("Width", &TBitmap::Width, &TBitmap::SetWidth),
    });
    return table;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height)
    : m_image(NewImage(width, height))
{
}

TBitmap::~TBitmap() = default;

void TBitmap::Changed()
{
    m_onChange(this);
}

void TBitmap::SetWidth(int width)
{
    SetSize(width, Height());
}

void TBitmap::SetHeight(int height)
{
    SetSize(Width(), height);
}

void TBitmap::SetSize(int width, int height)
{
    // A null image is always rebuilt, even at the same size.
    if (width == Width() && height == Height() && !m_image.isNull())
        return;
    QImage resized = NewImage(width, height);
    if (!m_image.isNull()) {
        // Old pixels are drawn at the origin: growing keeps them top-left, shrinking crops the
        // right and bottom.
        QPainter painter(&resized);
        painter.drawImage(0, 0, m_image);
    }
    m_image = resized;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    m_pixelFormat = format;
    if (format != pf1bit || m_image.isNull())
        return;
    // A monochrome picture: dark pixels black, the rest white.
    for (int y = 0; y < m_image.height(); ++y) {
        for (int x = 0; x < m_image.width(); ++x) {
            const QRgb p = m_image.pixel(x, y);
            // Channel sum under 384 (average under 128) turns black: (100, 100, 100) sums to 300
            // and goes black, (200, 150, 50) sums to 400 and goes white.
            m_image.setPixel(x, y, qRed(p) + qGreen(p) + qBlue(p) < 384 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    if (m_transparentMode == tmFixed)
        return m_transparentColor;
    if (Empty())
        return clNone;
    // Bottom-left pixel: x 0, last row.
    return FromQColor(QColor(m_image.pixel(0, m_image.height() - 1)));
}

void TBitmap::SetTransparentColor(TColor color)
{
    m_transparentColor = color;
    // Setting a colour also fixes it; SetTransparentMode(tmAuto) returns to the pixel.
    m_transparentMode = tmFixed;
}

TCanvas* TBitmap::Canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<TCanvas>();
    // The canvas, whether new or reused, is pointed at this bitmap's image on each call.
    m_canvas->SetImage(&m_image);
    return m_canvas.get();
}

TColor TBitmap::Pixel(int x, int y) const
{
    // Out-of-range reads give clNone; SetPixel ignores out-of-range writes.
    if (!m_image.valid(x, y))
        return clNone;
    return FromQColor(QColor(m_image.pixel(x, y)));
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (m_image.valid(x, y))
        m_image.setPixel(x, y, ToRgb(color));
}

void TBitmap::LoadFromFile(const AnsiString& fileName)
{
    QImage image;
    // The name is decoded as local 8-bit text, and Qt picks the reader from the file.
    if (!image.load(QString::fromLocal8Bit(fileName.c_str())))
        throw EInOutError("Cannot read the picture " + fileName);
    SetImage(image);
}

void TBitmap::SaveToFile(const AnsiString& fileName) const
{
    if (!m_image.save(QString::fromLocal8Bit(fileName.c_str())))
        throw EInOutError("Cannot write the picture " + fileName);
}

void TBitmap::SetImage(const QImage& image)
{
    // Any source format becomes RGB32, and the pixel format resets to pf24bit.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_pixelFormat = pf24bit;
    Changed();
}

void TBitmap::Clear()
{
    m_image = QImage();
    Changed();
}

void TBitmap::Assign(const TPersistent* source)
{
    // A null source empties the picture.
    if (!source) {
        Clear();
        return;
    }
    if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        if (bitmap == this)
            return;
        // A deep copy of the pixels; the canvas and OnChange handler are not copied.
        m_image = bitmap->m_image.copy();
        m_pixelFormat = bitmap->m_pixelFormat;
        m_transparent = bitmap->m_transparent;
        m_transparentMode = bitmap->m_transparentMode;
        m_transparentColor = bitmap->m_transparentColor;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

QImage TBitmap::ToMaskedImage() const
{
    QImage masked = m_image.convertToFormat(QImage::Format_ARGB32);
    if (!m_transparent || masked.isNull())
        return masked;
    // Only the RGB bits are compared, and matches become fully transparent (alpha 0).
    const QRgb key = ToRgb(TransparentColor()) & 0xFFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return masked;
}

QPixmap TBitmap::ToPixmap() const
{
    return QPixmap::fromImage(ToMaskedImage());
}

} // namespace kvtr
