/*
 * Gives an owner-drawn window control a canvas and a paint widget that calls Paint to draw on that
 * canvas. The canvas font is copied from the control's font at construction and again on every
 * font change, which also repaints the control.
 */
#include "platform/forms/TCustomControl.h"

#include "platform/forms/PaintWidget.h"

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
    return PaintWidget::ForCanvas(this, &m_canvas, [this] { Paint(); }, true);
}

void TCustomControl::FontChanged()
{
    TWinControl::FontChanged();
    m_canvas.Font()->Assign(Font());
    Invalidate();
}

} // namespace kvtr
