/*
 * Gives a windowed control a focusable PaintWidget whose paint events run Paint on the control's
 * canvas, bound to that event's Qt painter only. The canvas font copies the control's font at
 * construction and on each font change, which also repaints.
 */
#include "TCustomControl.h"

#include "PaintWidget.h"

#include <QPainter>

namespace kvtr {

const PropertyTable& TCustomControl::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TCustomControl", TWinControl::Published(), {});
    return table;
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner)
{
    m_canvas.Font()->Assign(Font());
}

TCustomControl::~TCustomControl() = default;

QWidget* TCustomControl::CreateWidget()
{
    // When the guard yields no control, the event draws nothing.
    return new PaintWidget([guard = TComponentGuard<TCustomControl>(this)](QPainter& painter) {
        TCustomControl* self = guard.Get();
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
    }, true);
}

void TCustomControl::FontChanged()
{
    TWinControl::FontChanged();
    m_canvas.Font()->Assign(Font());
    Invalidate();
}

} // namespace kvtr
