#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/TBitmap.h"
#include "platform/classes/TComponent.h"

#include <QPixmap>

#include <functional>
#include <vector>

namespace kvtr {

class TCanvas;

/// A list of same-sized images. A picture wider than Width adds one image per Width-wide cell.
/// Images added with a mask colour (AddMasked) leave that colour out when drawn.
class KVTR_API TImageList : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    int Width() const { return m_width; }
    /// Changing the size empties the list.
    void SetWidth(int width);
    int Height() const { return m_height; }
    void SetHeight(int height);
    int Count() const { return static_cast<int>(m_images.size()); }

    /// Adds the images of a picture; mask (may be null) marks in black the pixels to draw.
    /// Returns the index of the first image added, -1 when nothing was added.
    int Add(const TBitmap* image, const TBitmap* mask = nullptr);
    int AddMasked(const TBitmap* image, TColor maskColor);
    void Delete(int index);
    void Clear();
    /// Copies image index into bitmap (its size becomes Width x Height); false for a bad index.
    bool GetBitmap(int index, TBitmap* bitmap) const;
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;
    /// The image as Qt draws it (masked); an empty pixmap for a bad index.
    QPixmap Pixmap(int index) const;

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

private:
    struct Image {
        QImage Pixels;
        QPixmap Shown;
    };
    int AddCells(const QImage& image, const std::function<QBitmap(const QImage&)>& mask);
    void Changed();

    int m_width = 16;
    int m_height = 16;
    std::vector<Image> m_images;
    TNotifyEvent m_onChange;
};

} // namespace kvtr
