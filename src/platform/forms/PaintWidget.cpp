/*
 * A Qt widget that hands each paint event to a stored callback with a painter on itself. ForCanvas
 * wraps a control's painting so its canvas draws through that painter only for the length of the
 * event.
 */
#include "platform/forms/PaintWidget.h"

#include "platform/graphics/TCanvas.h"
#include "platform/forms/TControl.h"

#include <QPainter>

namespace kvtr {

PaintWidget::PaintWidget(PaintFunction paint, bool takesFocus)
    : m_paint(std::move(paint))
{
    setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
}

PaintWidget* PaintWidget::ForCanvas(TControl* control, TCanvas* canvas, std::function<void()> paint, bool takesFocus)
{
    return new PaintWidget([guard = TComponentGuard<TControl>(control), canvas, paint = std::move(paint)](QPainter& painter) {
        TControl* self = guard.Get();
        // A null guard means the control is gone, and nothing is drawn.
        if (!self)
            return;
        canvas->BeginPainter(&painter);
        canvas->Brush()->SetColor(self->Color());
        try {
            paint();
        } catch (...) {
        }
        // Reached also after a failed paint, since the catch swallows the error, so the canvas
        // never keeps a finished painter.
        canvas->EndPainter();
    }, takesFocus);
}

void PaintWidget::paintEvent(QPaintEvent*)
{
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter);
}

} // namespace kvtr
