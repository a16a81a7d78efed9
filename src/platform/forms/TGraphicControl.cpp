/*
 * An owner-drawn control whose Qt widget is a PaintWidget that draws through the control's own
 * canvas and calls Paint back; the canvas font is copied from the control's font.
 */
#include "platform/forms/TGraphicControl.h"

#include "platform/forms/PaintWidget.h"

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
    return PaintWidget::ForCanvas(this, &m_canvas, [this] { Paint(); }, false);
}

void TGraphicControl::FontChanged()
{
    TControl::FontChanged();
    // Invalidate repaints so text already drawn picks up the new canvas font.
    m_canvas.Font()->Assign(Font());
    Invalidate();
}

} // namespace kvtr
