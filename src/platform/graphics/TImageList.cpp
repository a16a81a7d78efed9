/*
 * Holds an image list as pairs of an RGB32 cell and a pixmap that carries its mask. Add and
 * AddMasked cut a picture into Width-wide cells through AddCells, and each builds the mask its own
 * way. Every change fires OnChange through Changed. Changing Width or Height empties the list so
 * all cells keep one size. Draw turns a masked cell into a key-coloured transparent bitmap so that
 * TCanvas::Draw can show it.
 */
#include "platform/graphics/TImageList.h"

#include "platform/graphics/TCanvas.h"

#include <QBitmap>
#include <QPainter>

namespace kvtr {

namespace {

// A mask that shows the pixels of cell for which shown(pixel) holds. Built from an alpha
// channel: the colour table of a bitmap made that way says plainly which bit is opaque.
QBitmap MaskWhere(const QImage& cell, const std::function<bool(QRgb)>& shown)
{
    // Shown pixels become opaque black and the rest fully transparent. createAlphaMask then turns
    // opacity into the mask bits.
    QImage alpha(cell.size(), QImage::Format_ARGB32);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            alpha.setPixel(x, y, shown(cell.pixel(x, y)) ? 0xFF000000u : 0x00000000u);
    return QBitmap::fromImage(alpha.createAlphaMask());
}

} // namespace

const PropertyTable& TImageList::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TImageList", TComponent::Published(), {
        Property::Int("Height", &TImageList::Height, &TImageList::SetHeight),
        Property::Int("Width", &TImageList::Width, &TImageList::SetWidth),
        Property::Event("OnChange", &TImageList::OnChange, &TImageList::SetOnChange),
    });
    return table;
}

TImageList::TImageList(TComponent* owner)
    : TComponent(owner)
{
}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int width)
{
    // A width below 1 is ignored, and an equal width keeps the images.
    if (width < 1 || width == m_width)
        return;
    m_width = width;
    Clear();
}

void TImageList::SetHeight(int height)
{
    if (height < 1 || height == m_height)
        return;
    m_height = height;
    Clear();
}

int TImageList::AddCells(const QImage& image, const std::function<QBitmap(const QImage&)>& mask)
{
    // A null picture adds nothing and fires no change.
    if (image.isNull())
        return -1;
    const int first = Count();
    // One cell is made per full Width of columns, and leftover columns are dropped; a narrower
    // picture still gives one cell. With Width 16, a picture 48 wide gives 3 cells, 40 wide gives
    // 2, and 10 wide gives 1.
    const int cells = std::max(1, image.width() / m_width);
    for (int i = 0; i < cells; ++i) {
        // Only the top Height rows are used. Converting to RGB32 drops any alpha, so transparency
        // comes from the mask alone.
        QImage cell = image.copy(i * m_width, 0, m_width, m_height).convertToFormat(QImage::Format_RGB32);
        QPixmap shown = QPixmap::fromImage(cell);
        if (mask)
            shown.setMask(mask(cell));
        m_images.push_back({cell, shown});
    }
    // Fires once per call however many cells were added, and returns the index the first new cell
    // received.
    Changed();
    return first;
}

int TImageList::Add(const TBitmap* image, const TBitmap* mask)
{
    if (!image || image->Empty())
        return -1;
    if (!mask || mask->Empty())
        return AddCells(image->Image(), nullptr);
    // The mask picture's cells follow the image's: black pixels are drawn, white ones left out.
    const QImage maskImage = mask->Image();
    // The mask callback is called once per cell, in order. cellIndex counts those calls, so each
    // call cuts the matching cell out of the mask picture.
    int cellIndex = 0;
    return AddCells(image->Image(), [&](const QImage&) {
        const QImage cell = maskImage.copy(cellIndex++ * m_width, 0, m_width, m_height);
        // Any pixel that is not pure white, with alpha ignored, is shown.
        return MaskWhere(cell, [](QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; });
    });
}

int TImageList::AddMasked(const TBitmap* image, TColor maskColor)
{
    if (!image || image->Empty())
        return -1;
    // Compared on RGB only, so every pixel of exactly this colour is left out.
    const QRgb key = ToQColor(maskColor).rgb();
    return AddCells(image->Image(), [key](const QImage& cell) {
        return MaskWhere(cell, [key](QRgb pixel) { return (pixel & 0xFFFFFF) != (key & 0xFFFFFF); });
    });
}

void TImageList::Delete(int index)
{
    // Out-of-range indexes are ignored. The images after the deleted one move down by one index.
    if (index < 0 || index >= Count())
        return;
    m_images.erase(m_images.begin() + index);
    Changed();
}

void TImageList::Clear()
{
    // Clearing an empty list fires no change.
    if (m_images.empty())
        return;
    m_images.clear();
    Changed();
}

bool TImageList::GetBitmap(int index, TBitmap* bitmap) const
{
    if (!bitmap || index < 0 || index >= Count())
        return false;
    // Only the unmasked pixels are copied; the mask is not carried over.
    bitmap->SetImage(m_images[static_cast<std::size_t>(index)].Pixels);
    return true;
}

QPixmap TImageList::Pixmap(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_images[static_cast<std::size_t>(index)].Shown;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const
{
    if (!canvas || index < 0 || index >= Count())
        return;
    // Drawing goes through a bitmap so that it works on any canvas target.
    TBitmap bitmap;
    // A copy is taken, so greying or keying never changes the stored cell.
    QImage pixels = m_images[static_cast<std::size_t>(index)].Pixels;
    const QPixmap& shown = m_images[static_cast<std::size_t>(index)].Shown;
    if (!enabled) {
        // A disabled image is drawn grey by a round trip through 8-bit greyscale.
        pixels = pixels.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    }
    bitmap.SetImage(pixels);
    // Only a masked cell is keyed. Its mask pixels with index 0 take magenta, which the bitmap
    // then treats as its transparent colour.
    if (shown.hasAlphaChannel() || !shown.mask().isNull()) {
        // The masked-out pixels take a colour of their own that the canvas then leaves out.
        QImage keyed = pixels;
        const QImage mask = shown.mask().toImage();
        const QRgb key = qRgb(255, 0, 255);
        for (int py = 0; py < keyed.height() && py < mask.height(); ++py)
            for (int px = 0; px < keyed.width() && px < mask.width(); ++px)
                if (mask.pixelIndex(px, py) == 0)
                    keyed.setPixel(px, py, key);
        bitmap.SetImage(keyed);
        bitmap.SetTransparentColor(FromQColor(QColor(key)));
        bitmap.SetTransparent(true);
    }
    canvas->Draw(x, y, &bitmap);
}

void TImageList::Changed()
{
    m_onChange(this);
}

} // namespace kvtr
