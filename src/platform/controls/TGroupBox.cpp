#include "platform/controls/TGroupBox.h"

#include "platform/forms/ControlProperties.h"

#include <QFontMetrics>
#include <QGroupBox>

namespace kvtr {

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
    return new QGroupBox();
}

void TGroupBox::TextChanged()
{
    if (HasWidget())
        static_cast<QGroupBox*>(Widget())->setTitle(ToScreenText(m_text));
}

void TGroupBox::AlignControls(TRect& rect)
{
    // The caption's line and the frame are not part of the area aligned children share.
    const int captionHeight = QFontMetrics(Font()->ToQFont()).height();
    rect.Top += captionHeight;
    rect.Left += 1;
    rect.Right -= 1;
    rect.Bottom -= 1;
    TWinControl::AlignControls(rect);
}

} // namespace kvtr
