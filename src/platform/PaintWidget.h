#pragma once

#include <kvtr/Export.h>

#include <QWidget>

#include <functional>

namespace kvtr {

/// The Qt widget of an owner-drawn control: its paint event calls back with an active painter.
class KVTR_API PaintWidget : public QWidget {
public:
    using PaintFunction = std::function<void(QPainter&)>;
    explicit PaintWidget(PaintFunction paint, bool takesFocus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintFunction m_paint;
};

} // namespace kvtr
