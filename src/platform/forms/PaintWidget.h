#pragma once

#include <kvtr/Export.h>

#include <QWidget>

#include <functional>

namespace kvtr {

class TCanvas;
class TControl;

/// The Qt widget of an owner-drawn control: its paint event calls back with an active painter.
class KVTR_API PaintWidget : public QWidget {
public:
    using PaintFunction = std::function<void(QPainter&)>;
    explicit PaintWidget(PaintFunction paint, bool takesFocus);
    /// The widget of a control drawn on canvas: each paint event hands canvas the painter, with
    /// the control's colour as its brush, and runs paint while the control lives. An error while
    /// painting leaves the control as far as it was drawn (a paint event cannot report it).
    static PaintWidget* ForCanvas(TControl* control, TCanvas* canvas, std::function<void()> paint, bool takesFocus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintFunction m_paint;
};

} // namespace kvtr
