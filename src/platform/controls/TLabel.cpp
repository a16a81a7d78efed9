/*
 * Implements the label, a graphic control that paints its own caption through a paint widget and,
 * with AutoSize on, fits its bounds to the measured text. Changes to the text, font, wrap or
 * accelerator setting run AdjustBounds, which measures with the same flags Paint uses, minus the
 * alignment bits. The Qt painter reaches Paint through m_painter, which is set only for the length
 * of one paint callback. The focus control is watched through free notifications, so a freed
 * control is forgotten.
 */
#include "platform/controls/TLabel.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/PaintWidget.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>

namespace kvtr {

const PropertyTable& TLabel::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TLabel", TGraphicControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, AlignmentType),
        Property::Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize),
        Property::Object("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl, "TWinControl"),
        Property::Enum("Layout", &TLabel::Layout, &TLabel::SetLayout, TextLayoutType),
        Property::Bool("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar),
        Property::Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent),
        Property::Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap),
    });
    return table;
}

TLabel::TLabel(TComponent* owner)
    : TGraphicControl(owner)
{
    // The default size is 65 by 17. With AutoSize on, which is the field's default, AdjustBounds
    // replaces this size once the text or font changes or loading ends.
    SetBounds(Left(), Top(), 65, 17);
    SetParentColor(true);
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks});
}

TLabel::~TLabel()
{
    // Drops the free-notification link made in SetFocusControl, so the control no longer reports
    // to a label that is gone.
    if (m_focusControl)
        m_focusControl->RemoveFreeNotification(this);
}

QWidget* TLabel::CreateWidget()
{
    // The label draws with the painter itself (alignment, wrapping, accelerators).
    return new PaintWidget([guard = TComponentGuard<TLabel>(this)](QPainter& painter) {
        TLabel* self = guard.Get();
        if (!self)
            return;
        self->m_painter = &painter;
        self->Canvas()->BeginPainter(&painter);
        self->Paint();
        self->Canvas()->EndPainter();
        self->m_painter = nullptr;
    }, false);
}

QString TLabel::ShownText() const
{
    QString text = ToScreenText(m_text);
    // With ShowAccelChar off, each "&" is doubled so that the mnemonic flag draws it literally.
    // For example, "A&B" becomes "A&&B", which shows as "A&B" with nothing underlined.
    if (!m_showAccelChar)
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

int TLabel::TextFlags() const
{
    // Mnemonic handling is always on; ShownText decides whether "&" marks an accelerator or is
    // escaped.
    int flags = Qt::TextShowMnemonic;
    flags |= m_alignment == taRightJustify ? Qt::AlignRight : m_alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= m_layout == tlBottom ? Qt::AlignBottom : m_layout == tlCenter ? Qt::AlignVCenter : Qt::AlignTop;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

void TLabel::Paint()
{
    if (!m_painter)
        return;
    QPainter& painter = *m_painter;
    const QRect area(0, 0, Width(), Height());
    // A label in its parent's colour lets the parent's own background show through.
    if (!m_transparent && !ParentColor())
        painter.fillRect(area, ToQColor(Color()));
    painter.setFont(Font()->ToQFont());
    const QString text = ShownText();
    if (!Enabled()) {
        // The etched look of disabled text: a light copy one pixel down and right, then grey.
        painter.setPen(ToQColor(clBtnHighlight));
        painter.drawText(area.translated(1, 1), TextFlags(), text);
        painter.setPen(ToQColor(clBtnShadow));
    } else {
        painter.setPen(ToQColor(Font()->Color()));
    }
    painter.drawText(area, TextFlags(), text);
}

void TLabel::AdjustBounds()
{
    // m_adjusting blocks re-entry while the SetBounds call below runs. During loading the bounds
    // are left alone until Loaded.
    if (!m_autoSize || m_adjusting || IsLoading())
        return;
    const QFontMetrics metrics(Font()->ToQFont());
    QString text = ShownText();
    // An empty caption still measures one blank, so the label keeps a line's height.
    if (text.isEmpty() || text == QLatin1String("&"))
        text += QLatin1Char(' ');
    // Without wrapping, the width is effectively unbounded, so only explicit line breaks split the
    // text. With wrapping, the current width (at least 1) is both the wrap limit and the width
    // that is kept.
    const int wrapWidth = m_wordWrap ? std::max(1, Width()) : INT_MAX / 2;
    // The horizontal and vertical alignment bits are masked out, so the measured rectangle is the
    // size of the text itself, whatever Alignment and Layout say.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, wrapWidth, INT_MAX / 2), TextFlags() & ~(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter), text);
    const int width = m_wordWrap ? Width() : bounds.width();
    const int height = bounds.height();
    int left = Left();
    // Keeps the text's anchor still. A right-justified label 100 wide that shrinks to 60 moves
    // right by 40, so its right edge stays put; a centred one moves right by 20.
    if (!m_wordWrap && m_alignment == taRightJustify)
        left += Width() - width;
    else if (!m_wordWrap && m_alignment == taCenter)
        left += (Width() - width) / 2;
    m_adjusting = true;
    SetBounds(left, Top(), width, height);
    m_adjusting = false;
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds was skipped while loading, so the size is fitted once, after every property has
    // been read.
    AdjustBounds();
}

void TLabel::TextChanged()
{
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::SetFocusControl(TWinControl* control)
{
    // Re-setting the same control returns here and does not register a second notification.
    if (m_focusControl == control)
        return;
    if (m_focusControl)
        m_focusControl->RemoveFreeNotification(this);
    m_focusControl = control;
    if (control)
        control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    // Clears the pointer when the focus control is being freed, so it never dangles.
    if (operation == opRemove && component == m_focusControl)
        m_focusControl = nullptr;
}

void TLabel::SetAutoSize(bool autoSize)
{
    if (m_autoSize == autoSize)
        return;
    m_autoSize = autoSize;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    Invalidate();
}

void TLabel::SetTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    Invalidate();
}

void TLabel::SetWordWrap(bool wordWrap)
{
    if (m_wordWrap == wordWrap)
        return;
    m_wordWrap = wordWrap;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetShowAccelChar(bool show)
{
    if (m_showAccelChar == show)
        return;
    m_showAccelChar = show;
    AdjustBounds();
    Invalidate();
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = Make<TLabel>(owner, parent, name);
    label->SetCaption(caption);
    // AutoSize is already on by default, so this call changes nothing unless it had been turned
    // off. Left and Top are set after the caption.
    label->SetAutoSize(true);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

} // namespace kvtr
