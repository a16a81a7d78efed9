#include "platform/controls/TGroupBox.h"

#include "platform/forms/ControlProperties.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>

namespace kvtr {

namespace {

/// Draws the box as the original toolkit does: an etched frame whose top line runs through the
/// middle of the caption, and the caption on the face colour over that line.
class GroupBoxWidget : public QGroupBox {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int lineTop = TGroupBox::FrameTop(metrics.height());
        const QRect frame(0, lineTop, width(), height() - lineTop);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -2, -2));
        if (title().isEmpty())
            return;
        const QRect caption(TGroupBox::CaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().color(backgroundRole()));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
    }
};

} // namespace

const PropertyTable& TGroupBox::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TGroupBox", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
    });
    return table;
}

TGroupBox::TGroupBox(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 185, 105);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
}

TGroupBox::~TGroupBox() = default;

QWidget* TGroupBox::CreateWidget()
{
    return new GroupBoxWidget();
}

void TGroupBox::TextChanged()
{
    if (HasWidget())
        static_cast<QGroupBox*>(Widget())->setTitle(ToScreenText(m_text));
}

int TGroupBox::CaptionHeight() const
{
    return QFontMetrics(Font()->ToQFont()).height();
}

TRect TGroupBox::DisplayRect() const
{
    const TRect client = ClientRect();
    return Rect(client.Left + 2, client.Top + CaptionHeight(), client.Right - 2, client.Bottom - 2);
}

void TGroupBox::AlignControls(TRect& rect)
{
    // The caption's line and the frame are not part of the area aligned children share.
    const int captionHeight = CaptionHeight();
    rect.Top += captionHeight;
    rect.Left += 1;
    rect.Right -= 1;
    rect.Bottom -= 1;
    TWinControl::AlignControls(rect);
}

} // namespace kvtr
