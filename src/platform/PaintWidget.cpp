/*
 * Forwards each Qt paint event to the stored callback with a painter on this widget; with no
 * callback nothing is drawn.
 */
#include "PaintWidget.h"

#include <QPainter>

namespace kvtr {

PaintWidget::PaintWidget(PaintFunction paint, bool takesFocus)
    : m_paint(std::move(paint))
{
    setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
}

void PaintWidget::paintEvent(QPaintEvent*)
{
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter);
}

} // namespace kvtr
