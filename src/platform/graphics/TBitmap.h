#pragma once

#include "platform/classes/Events.h"
#include "platform/graphics/Graphics.h"
#include "platform/classes/TPersistent.h"

#include <kvtr/Variant.h>

#include <QImage>

#include <memory>

class QPixmap;

namespace kvtr {

class TCanvas;

/// A picture of 24-bit pixels (kept as QImage RGB32). Its transparent colour is the colour of
/// the bottom-left pixel unless TransparentMode is tmFixed.
class KVTR_API TBitmap : public TPersistent {
    KVTR_PUBLISHED
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    /// Resizes keeping the pixels that remain; new pixels are white.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    bool Empty() const { return m_image.isNull() || m_image.width() == 0 || m_image.height() == 0; }

    TPixelFormat PixelFormat() const { return m_pixelFormat; }
    /// pf1bit turns every pixel black or white; other formats keep 24-bit pixels.
    void SetPixelFormat(TPixelFormat format);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    TTransparentMode TransparentMode() const { return m_transparentMode; }
    void SetTransparentMode(TTransparentMode mode) { m_transparentMode = mode; }
    /// The bottom-left pixel (tmAuto) or the fixed colour (tmFixed); clNone when empty.
    TColor TransparentColor() const;
    /// Fixes the transparent colour (TransparentMode becomes tmFixed).
    void SetTransparentColor(TColor color);

    TCanvas* Canvas();
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    /// Reads a BMP or PNG file; raises EInOutError when it cannot be read.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;
    void Assign(const TPersistent* source) override;
    /// Makes the picture empty (0 x 0).
    void Clear();

    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }
    void SetImage(const QImage& image);
    /// The picture for Qt, with the transparent colour masked out when Transparent.
    QPixmap ToPixmap() const;
    /// The picture with an alpha channel in which the transparent colour is clear (when Transparent).
    QImage ToMaskedImage() const;

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

private:
    void Changed();

    QImage m_image;
    TPixelFormat m_pixelFormat = pf24bit;
    bool m_transparent = false;
    TTransparentMode m_transparentMode = tmAuto;
    TColor m_transparentColor = clNone;
    std::unique_ptr<TCanvas> m_canvas;
    TNotifyEvent m_onChange;
};

} // namespace kvtr
