/*
 * Gives a graphic control a PaintWidget that never takes focus, whose paint events run Paint on
 * the control's canvas, bound to that event's Qt painter only. The canvas font copies the
 * control's font at construction and on each font change, which also repaints.
 */
#include "TGraphicControl.h"

#include "PaintWidget.h"

#include <QPainter>

namespace kvtr {

const PropertyTable& TGraphicControl::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TGraphicControl", TControl::Published(), {});
    return table;
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner)
{
    m_canvas.Font()->Assign(Font());
}

TGraphicControl::~TGraphicControl() = default;

QWidget* TGraphicControl::CreateWidget()
{
    // When the guard yields no control, the event draws nothing.
    return new PaintWidget([guard = TComponentGuard<TGraphicControl>(this)](QPainter& painter) {
        TGraphicControl* self = guard.Get();
        if (!self)
            return;
        self->m_canvas.BeginPainter(&painter);
        // The brush is reset to the control's colour before every Paint.
        self->m_canvas.Brush()->SetColor(self->Color());
        try {
            self->Paint();
        } catch (...) {
            // A paint event cannot report an error; the control stays as far as it was drawn.
        }
        self->m_canvas.EndPainter();
    }, false);
}

void TGraphicControl::FontChanged()
{
    TControl::FontChanged();
    m_canvas.Font()->Assign(Font());
    Invalidate();
}

} // namespace kvtr
