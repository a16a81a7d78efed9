/*
 * Implements a resize bar as a graphic control that creates its own widget, SplitterWidget. That
 * widget records where the left button went down; on release it turns the movement into a delta
 * along the bar's axis and calls MoveBy. MoveBy uses FindControl to locate the visible sibling
 * with the same Align that touches the bar, changes its width or height but not below m_minSize,
 * and then runs OnMoved. Exceptions raised during the move are passed to
 * Application->HandleException.
 */
#include "platform/controls/TSplitter.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TWinControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace kvtr {

namespace {

/// The bar's widget: it follows the mouse itself while a button is held, then hands the
/// distance to the splitter.
class SplitterWidget : public QWidget {
public:
    SplitterWidget(TSplitter* splitter)
        : m_splitter(splitter)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only a left press starts a drag, and any other press clears m_dragging, so the following
        // release is ignored.
        if (event->button() == Qt::LeftButton)
            m_start = event->globalPosition().toPoint();
        m_dragging = event->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        TComponentGuard<TSplitter> guard(m_splitter);
        // Global positions are used so the measurement does not depend on where the bar's widget
        // sits. With a left-aligned bar, pressing at x 200 and releasing at x 230 gives a delta of
        // 30.
        const QPoint moved = event->globalPosition().toPoint() - m_start;
        const TAlign align = m_splitter->Align();
        const int delta = align == alLeft || align == alRight ? moved.x() : moved.y();
        // An exception from MoveBy or an OnMoved handler goes to the application handler and does
        // not leave the event function.
        try {
            if (guard && delta != 0)
                m_splitter->MoveBy(delta);
        } catch (...) {
            Application->HandleException(m_splitter);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Painting is done here with the control's Color, which is why TSplitter::Paint is empty.
        painter.fillRect(rect(), ToQColor(m_splitter->Color()));
    }

private:
    TSplitter* m_splitter;
    QPoint m_start;
    bool m_dragging = false;
};

} // namespace

const PropertyTable& TSplitter::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TSplitter", TGraphicControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        Property::Int("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize, "NaturalNumber"),
        Property::Event("OnMoved", &TSplitter::OnMoved, &TSplitter::SetOnMoved),
    });
    return table;
}

TSplitter::TSplitter(TComponent* owner)
    : TGraphicControl(owner)
{
    // Sets the default shape: a bar 3 pixels wide and 100 tall, aligned left, with the horizontal
    // split cursor.
    SetBounds(Left(), Top(), 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
    SetControlStyle(TControlStyle{csCaptureMouse});
}

TSplitter::~TSplitter() = default;

QWidget* TSplitter::CreateWidget()
{
    return new SplitterWidget(this);
}

void TSplitter::Paint()
{
}

// Edges must match exactly: a left-aligned bar at Left 150 finds a panel with Left 0 and Width
// 150, but finds nothing if there is a one-pixel gap.
TControl* TSplitter::FindControl() const
{
    if (!Parent())
        return nullptr;
    for (TControl* c : Parent()->ControlList()) {
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        switch (Align()) {
        case alLeft:
            if (c->Left() + c->Width() == Left())
                return c;
            break;
        case alRight:
            if (c->Left() == Left() + Width())
                return c;
            break;
        case alTop:
            if (c->Top() + c->Height() == Top())
                return c;
            break;
        case alBottom:
            if (c->Top() == Top() + Height())
                return c;
            break;
        default:
            break;
        }
    }
    return nullptr;
}

void TSplitter::MoveBy(int delta)
{
    TControl* control = FindControl();
    if (!control)
        return;
    switch (Align()) {
    case alLeft:
        // For left and top bars the control lies before the bar, so a positive delta grows it. For
        // right and bottom bars it lies after, so the same delta shrinks it. Example: a
        // right-aligned control of width 200 with delta 30 becomes 170; with delta 190 and MinSize
        // 30 it becomes 30.
        control->SetWidth(std::max(m_minSize, control->Width() + delta));
        break;
    case alRight:
        control->SetWidth(std::max(m_minSize, control->Width() - delta));
        break;
    case alTop:
        control->SetHeight(std::max(m_minSize, control->Height() + delta));
        break;
    case alBottom:
        control->SetHeight(std::max(m_minSize, control->Height() - delta));
        break;
    // Any other Align returns without running OnMoved, as does a missing neighbour.
    default:
        return;
    }
    // Runs even when the clamp left the size unchanged.
    m_onMoved(this);
}

} // namespace kvtr
