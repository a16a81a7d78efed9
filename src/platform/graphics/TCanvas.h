#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/TBrush.h"
#include "platform/graphics/TFont.h"
#include "platform/graphics/TPen.h"
#include "platform/classes/TPersistent.h"
#include "platform/runtime/Types.h"

#include <kvtr/Variant.h>

#include <vector>

class QImage;
class QPainter;
class QString;

namespace kvtr {

class TBitmap;

/// Drawing on a bitmap or, during a control's Paint, on its widget. Texts are bytes decoded by
/// the canvas font's charset.
class KVTR_API TCanvas : public TPersistent {
    KVTR_PUBLISHED
public:
    TCanvas();
    ~TCanvas() override;

    TBrush* Brush() { return &m_brush; }
    TPen* Pen() { return &m_pen; }
    TFont* Font() { return &m_font; }
    TPoint PenPos() const { return m_penPos; }
    void SetPenPos(TPoint p) { m_penPos = p; }

    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void TextOut(int x, int y, const AnsiString& text);
    /// Text clipped to rect, drawn at (x, y).
    void TextRect(const TRect& rect, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text);
    int TextHeight(const AnsiString& text);
    void DrawFocusRect(const TRect& rect);
    /// Draws bitmap at (x, y); a Transparent bitmap leaves its transparent colour out.
    void Draw(int x, int y, const TBitmap* bitmap);
    void StretchDraw(const TRect& rect, const TBitmap* bitmap);
    /// Copies source's area sourceRect into destRect of this canvas.
    void CopyRect(const TRect& destRect, TCanvas* source, const TRect& sourceRect);

    /// Pixel access; only a bitmap canvas has pixels to read (others give clNone).
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    /// Binds the canvas to a painter that is already active (a widget's paint event) ...
    void BeginPainter(QPainter* painter);
    void EndPainter();
    /// ... or to an image it paints on with a painter of its own (a bitmap's canvas).
    void SetImage(QImage* image);
    bool HasTarget() const;

private:
    class Scope;
    QString Decode(const AnsiString& text) const;

    TBrush m_brush;
    TPen m_pen;
    TFont m_font;
    TPoint m_penPos;
    QPainter* m_painter = nullptr;
    QImage* m_image = nullptr;
};

} // namespace kvtr
