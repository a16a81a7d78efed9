/*
 * Implements the base control, which keeps its bounds, visibility, enabled state, text, hint,
 * colour and font as plain fields and mirrors them onto a Qt widget made on the first call to
 * Widget(). That call registers the widget with ControlRegistry, makes sure the application's
 * event filter is installed, then has InitWidget push every stored field onto the new widget. Each
 * setter changes its field and calls a *Changed hook, which touches the widget only when one
 * exists, so a control without a widget can be fully set up in advance. Anchoring keeps reference
 * bounds and the parent's client size and recomputes from them whenever the parent resizes.
 * Messages go Perform → WndProc → a registered handler or DefaultHandler, which turns mouse, click
 * and text messages into the input methods.
 */
#include "platform/forms/TControl.h"

#include "platform/runtime/CodePage.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/ScreenFit.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TScreen.h"
#include "platform/forms/TWinControl.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace kvtr {

namespace {

// Only these two mouse-flag bits are read, so flags of 0x0009 give ssCtrl alone.
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

TShiftState ShiftFromMouseFlags(WPARAM flags)
{
    TShiftState shift;
    if (flags & MK_SHIFT)
        shift << ssShift;
    if (flags & MK_CONTROL)
        shift << ssCtrl;
    return shift;
}

} // namespace

const PropertyTable& TControl::Published()
{
    // Height, Left, Top and Width pass a published value through ScreenFit before their setter;
    // the other properties go straight to their setters.
    static const PropertyTable table = PropertyTable::Derive("TControl", TComponent::Published(), {
        Property::Set("Anchors", &TControl::Anchors, &TControl::SetAnchors, AnchorKindType, "TAnchors"),
        Property::Object("Constraints", &TControl::Constraints, &TControl::SetConstraints, "TSizeConstraints"),
        Property::Int("Cursor", &TControl::Cursor, &TControl::SetCursor, "TCursor"),
        Property::Int<TControl>("Height", &TControl::Height, [](TControl& c, int v) { c.SetHeight(ScreenFit(&c, "Height", v)); }),
        Property::Str("Hint", &TControl::Hint, &TControl::SetHint),
        Property::Int<TControl>("Left", &TControl::Left, [](TControl& c, int v) { c.SetLeft(ScreenFit(&c, "Left", v)); }),
        Property::Int<TControl>("Top", &TControl::Top, [](TControl& c, int v) { c.SetTop(ScreenFit(&c, "Top", v)); }),
        Property::Int<TControl>("Width", &TControl::Width, [](TControl& c, int v) { c.SetWidth(ScreenFit(&c, "Width", v)); }),
    });
    return table;
}

TControl::TControl(TComponent* owner)
    : TComponent(owner)
{
    // Every control starts with these four styles; subclasses that click or double-click
    // differently change the set afterwards.
    m_controlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    m_font.SetOnChange(TNotifyEvent(this, &TControl::FontObjectChanged));
    m_constraints.SetOnChange(TNotifyEvent(this, &TControl::ConstraintsObjectChanged));
}

TControl::~TControl()
{
    // The font and constraint change callbacks point at this control, so they are cut before
    // member teardown can fire them into a half-destroyed object.
    Destroying();
    m_font.SetOnChange(nullptr);
    m_constraints.SetOnChange(nullptr);
    if (m_parent)
        m_parent->RemoveControl(this);
    if (Screen->ActiveControl() == this)
        Screen->SetActive(Screen->ActiveForm(), nullptr);
    if (m_handle)
        ControlRegistry::ReleaseHandle(m_handle);
    DestroyWidget();
}

void TControl::DestroyWidget()
{
    if (!m_widget)
        return;
    QWidget* widget = m_widget;
    // m_widget is cleared and the widget unregistered before the delete, so nothing reached while
    // Qt destroys the widget finds this control through it.
    m_widget = nullptr;
    ControlRegistry::UnregisterWidget(widget);
    delete widget;
}

// ---- parent and widget ----

void TControl::SetParent(TWinControl* parent)
{
    if (m_parent == parent)
        return;
    // Only the parent's InsertControl and RemoveControl are called; this method never writes
    // m_parent itself.
    if (parent == this)
        throw EComponentError("A control cannot have itself as its parent");
    if (m_parent)
        m_parent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

QWidget* TControl::CreateWidget()
{
    return new QWidget();
}

QWidget* TControl::Widget()
{
    if (!m_widget) {
        // The widget is stored and registered before InitWidget, which reads m_widget and may
        // create the parent's widget in turn through m_parent->Widget(), so widgets come into
        // being from the child upward on first use.
        QWidget* widget = CreateWidget();
        m_widget = widget;
        ControlRegistry::RegisterWidget(widget, this);
        Application->EnsureEventFilter();
        InitWidget();
    }
    return m_widget;
}

void TControl::CreateHandle()
{
    Widget();
}

void TControl::SetParentWidgetOf(TControl* child)
{
    // Reparents only when both widgets already exist and the child is not already under this one.
    if (child->HasWidget() && HasWidget() && child->m_widget->parentWidget() != m_widget)
        child->m_widget->setParent(m_widget);
}

void TControl::InitWidget()
{
    QWidget* w = m_widget;
    // A form keeps its own top-level window even when it has a parent control.
    if (m_parent && !dynamic_cast<TForm*>(this))
        w->setParent(m_parent->Widget());
    BoundsChanged();
    // A control that follows its parent's font gets no font of its own, so Qt's inheritance
    // supplies the parent's.
    if (!m_parentFont || !m_parent)
        w->setFont(m_font.ToQFont());
    // The palette is touched only for a set colour or a non-default text colour; other widgets
    // keep the style's palette.
    if (m_font.Color() != clWindowText || m_colorAssigned)
        ApplyQtPalette();
    if (!m_enabled)
        w->setEnabled(false);
    if (m_cursor != crDefault)
        w->setCursor(QCursor(static_cast<Qt::CursorShape>(ToQtCursorShape(m_cursor))));
    RefreshHint();
    TextChanged();
    // Visibility comes last, after the parent, geometry and font are in place, and it needs the
    // parent widget set above.
    VisibleChanged();
}

// ---- bounds and alignment ----

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Sizes are clamped to zero and to the constraints before the comparison, so SetBounds(0, 0,
    // -5, 10) equals a width of 0 (or the minimum width) and may change nothing.
    width = m_constraints.ConstrainWidth(std::max(0, width));
    height = m_constraints.ConstrainHeight(std::max(0, height));
    if (m_left == left && m_top == top && m_width == width && m_height == height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // AnchorTo sets m_anchoring, so anchoring's own moves keep the reference bounds; any other
    // move takes new ones.
    if (!m_anchoring)
        UpdateAnchorRules();
    BoundsChanged();
    if (m_align != alNone)
        RequestAlign();
}

void TControl::BoundsChanged()
{
    if (m_widget)
        m_widget->setGeometry(m_left, m_top, m_width, m_height);
}

TRect TControl::ClientRect() const
{
    return Rect(0, 0, m_width, m_height);
}

void TControl::SetClientWidth(int width)
{
    // Keeps the border: if ClientWidth reports 96 for a width of 100, SetClientWidth(200) sets a
    // width of 204.
    SetWidth(width + (m_width - ClientWidth()));
}

void TControl::SetClientHeight(int height)
{
    SetHeight(height + (m_height - ClientHeight()));
}

TPoint TControl::ClientToParentForm(TPoint p) const
{
    // Stops before the form, so the result is in the form's client coordinates; with no form
    // above, every ancestor's offset is added.
    for (const TControl* c = this; c && !dynamic_cast<const TForm*>(c); c = c->m_parent) {
        p.X += c->m_left;
        p.Y += c->m_top;
    }
    return p;
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    if (m_widget && m_widget->isVisible()) {
        const QPoint global = m_widget->mapToGlobal(QPoint(p.X, p.Y));
        return Point(global.x(), global.y());
    }
    // Without a visible widget the stored Left and Top of this control and every ancestor are
    // summed instead.
    for (const TControl* c = this; c; c = c->m_parent) {
        p.X += c->m_left;
        p.Y += c->m_top;
    }
    return p;
}

void TControl::SetAlign(TAlign align)
{
    if (m_align == align)
        return;
    m_align = align;
    RequestAlign();
}

void TControl::SetAnchors(TAnchors anchors)
{
    if (m_anchors == anchors)
        return;
    m_anchors = anchors;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    // While a form is being made its containers have not taken their aligned sizes yet; the
    // distances are taken at the first anchoring after that.
    if (IsLoading()) {
        // Zero parent sizes mark the distances as not taken, which AnchorTo detects.
        m_anchorParentWidth = 0;
        m_anchorParentHeight = 0;
        return;
    }
    m_anchorBounds = BoundsRect();
    const TRect client = m_parent ? m_parent->ClientRect() : TRect();
    m_anchorParentWidth = client.Width();
    m_anchorParentHeight = client.Height();
}

namespace {

// One direction of the anchoring: the new start and extent for a parent grown by delta.
std::pair<int, int> Anchored(bool nearSide, bool farSide, int start, int extent, int delta)
{
    // Both sides: the extent follows the parent (clamped at 0); far side only: the control moves
    // by delta; neither: it moves by half, truncated, so 5 moves 2 and -5 moves -2; near side
    // only: unchanged.
    if (nearSide && farSide)
        return {start, std::max(0, extent + delta)};
    if (farSide)
        return {start + delta, extent};
    if (!nearSide)
        return {start + delta / 2, extent};
    return {start, extent};
}

} // namespace

void TControl::AnchorTo(int parentWidth, int parentHeight)
{
    // Aligned controls, the default left and top anchors and a form still loading need no
    // recomputation.
    if (m_align != alNone || m_anchors == TAnchors{akLeft, akTop} || IsLoading())
        return;
    // A parent without a size yet gives no distances; they are taken at its first real size.
    if (m_anchorParentWidth <= 0 && m_anchorParentHeight <= 0) {
        UpdateAnchorRules();
        return;
    }
    // Works from the recorded bounds, not the current ones: width 100 recorded at parent width
    // 400, anchored left and right, becomes 150 at parent width 450, however many resizes came
    // between.
    const TRect& b = m_anchorBounds;
    const auto [left, width] = Anchored(m_anchors.Contains(akLeft), m_anchors.Contains(akRight), b.Left, b.Width(),
                                        parentWidth - m_anchorParentWidth);
    const auto [top, height] = Anchored(m_anchors.Contains(akTop), m_anchors.Contains(akBottom), b.Top, b.Height(),
                                        parentHeight - m_anchorParentHeight);
    m_anchoring = true;
    SetBounds(left, top, width, height);
    m_anchoring = false;
}

void TControl::SetConstraints(TSizeConstraints* constraints)
{
    // A null pointer is ignored; the values are copied into the control's own constraints object.
    if (constraints)
        m_constraints.Assign(constraints);
}

void TControl::ConstraintsObjectChanged(TObject*)
{
    ConstraintsChanged();
}

void TControl::ConstraintsChanged()
{
    // Putting the current bounds through SetBounds clamps them to the new constraints.
    SetBounds(m_left, m_top, m_width, m_height);
}

void TControl::RequestAlign()
{
    // Without a parent there is nobody to realign and nothing happens.
    if (m_parent)
        m_parent->Realign();
}

// ---- visibility, enabled state, text ----

void TControl::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    VisibleChanged();
    if (m_align != alNone)
        RequestAlign();
}

void TControl::VisibleChanged()
{
    // A widget without a parent would become a window of its own; it waits for its parent.
    if (m_widget && m_widget->parentWidget())
        m_widget->setVisible(m_visible);
}

// True only when this control and each ancestor up to and including the first form are visible; a
// chain with no form gives false.
bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->m_parent) {
        if (!c->m_visible)
            return false;
        if (dynamic_cast<const TForm*>(c))
            return true;
    }
    return false;
}

void TControl::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    EnabledChanged();
}

void TControl::EnabledChanged()
{
    if (m_widget)
        m_widget->setEnabled(m_enabled);
}

void TControl::SetControlText(const AnsiString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    TextChanged();
}

void TControl::SetHint(const AnsiString& hint)
{
    if (m_hint == hint)
        return;
    m_hint = hint;
    RefreshHint();
}

void TControl::SetShowHint(bool showHint)
{
    // Setting ShowHint explicitly ends parent following even when the value stays the same.
    m_parentShowHint = false;
    if (m_showHint == showHint)
        return;
    m_showHint = showHint;
    ShowHintChanged();
}

void TControl::SetParentShowHint(bool parentShowHint)
{
    if (m_parentShowHint == parentShowHint)
        return;
    m_parentShowHint = parentShowHint;
    // Switching to follow the parent copies its ShowHint at once.
    if (parentShowHint && m_parent)
        m_showHint = m_parent->ShowHint();
    ShowHintChanged();
}

void TControl::ParentShowHintChanged()
{
    if (!m_parentShowHint || !m_parent || m_showHint == m_parent->ShowHint())
        return;
    m_showHint = m_parent->ShowHint();
    ShowHintChanged();
}

void TControl::ShowHintChanged()
{
    RefreshHint();
}

void TControl::RefreshHint()
{
    if (!m_widget)
        return;
    // The hint text is the part before "|", as the original shows it.
    const AnsiString shortHint = m_hint.substr(0, m_hint.find('|'));
    // The control's flag, the application's flag and a non-empty text are all needed; otherwise
    // the tooltip is cleared.
    const bool show = m_showHint && Application->ShowHint() && !shortHint.empty();
    m_widget->setToolTip(show ? ToScreenText(shortHint) : QString());
    if (show)
        m_widget->setToolTipDuration(Application->HintHidePause());
}

// ---- colour and font ----

void TControl::SetColor(TColor color)
{
    // An explicit colour ends parent following and marks the colour as set, even when it equals
    // the current one.
    m_colorAssigned = true;
    m_parentColor = false;
    if (m_color == color)
        return;
    m_color = color;
    ColorChanged();
}

void TControl::SetParentColor(bool parentColor)
{
    if (m_parentColor == parentColor)
        return;
    m_parentColor = parentColor;
    if (parentColor && m_parent)
        ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (!m_parentColor || !m_parent || m_color == m_parent->Color())
        return;
    m_color = m_parent->Color();
    // A colour taken from the parent counts as set, so ApplyQtPalette fills the background with
    // it.
    m_colorAssigned = true;
    ColorChanged();
}

void TControl::ColorChanged()
{
    ApplyQtPalette();
}

void TControl::ApplyQtPalette()
{
    if (!m_widget)
        return;
    QPalette palette = m_widget->palette();
    // Background roles are written only for a set colour; the three text roles always follow the
    // font colour.
    if (m_colorAssigned) {
        const QColor back = ToQColor(m_color);
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Button, back);
        m_widget->setAutoFillBackground(true);
    }
    const QColor text = ToQColor(m_font.Color());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    m_widget->setPalette(palette);
}

void TControl::SetFont(TFont* font)
{
    // Null or the control's own font is ignored, as copying a font onto itself changes nothing.
    if (font && font != &m_font)
        m_font.Assign(font);
}

void TControl::SetParentFont(bool parentFont)
{
    if (m_parentFont == parentFont)
        return;
    m_parentFont = parentFont;
    if (parentFont && m_parent)
        ParentFontChanged();
}

void TControl::FontObjectChanged(TObject*)
{
    // A font set on the control itself ends its following of the parent's font.
    if (!m_applyingParentFont)
        m_parentFont = false;
    FontChanged();
}

void TControl::ParentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    // The flag tells FontObjectChanged the change came from the parent, so m_parentFont stays set;
    // it is reset on a throw too before rethrowing.
    m_applyingParentFont = true;
    try {
        m_font.Assign(m_parent->Font());
    } catch (...) {
        m_applyingParentFont = false;
        throw;
    }
    m_applyingParentFont = false;
}

void TControl::FontChanged()
{
    if (m_widget) {
        // A control that follows its parent's font gets it through Qt's own font inheritance.
        if (!m_parentFont || !m_parent)
            m_widget->setFont(m_font.ToQFont());
        else
            m_widget->setFont(QFont());
        ApplyQtPalette();
    }
    // The charset may have changed: texts are decoded again.
    TextChanged();
}

// ---- screen text ----

QString TControl::ToScreenText(const AnsiString& bytes) const
{
    if (bytes.empty())
        return QString();
    // Bytes are decoded with the control's code page; FromScreenText encodes with the same one.
    const WideString wide = MultiByteToWide(CodePage(), bytes);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

int TControl::ScreenTextWidth(const AnsiString& bytes) const
{
    // Without a GUI application there are no font metrics, so the width is the byte count times
    // half the negated font height, at least 1: Height -12 and "abc" give 18, a positive Height
    // gives 3.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return static_cast<int>(bytes.size()) * std::max(1, -m_font.Height() / 2);
    // The widget's font is preferred because it reflects Qt's inheritance from the parent.
    const QFont font = HasWidget() ? m_widget->font() : m_font.ToQFont();
    return QFontMetrics(font).horizontalAdvance(ToScreenText(bytes));
}

AnsiString TControl::FromScreenText(const QString& text) const
{
    if (text.isEmpty())
        return AnsiString();
    return WideToMultiByte(CodePage(), text.toStdU16String());
}

// ---- other properties ----

void TControl::SetPopupMenuComponent(TComponent* menu)
{
    if (m_popupMenu == menu)
        return;
    // Free notifications make Notification clear m_popupMenu if the menu is freed; the old menu
    // stops sending them.
    if (m_popupMenu)
        m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TControl::SetCursor(TCursor cursor)
{
    if (m_cursor == cursor)
        return;
    m_cursor = cursor;
    if (!m_widget)
        return;
    // crDefault unsets the cursor so the widget shows its parent's cursor.
    if (cursor == crDefault)
        m_widget->unsetCursor();
    else
        m_widget->setCursor(QCursor(static_cast<Qt::CursorShape>(ToQtCursorShape(cursor))));
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_popupMenu)
        m_popupMenu = nullptr;
}

HWND TControl::Handle() const
{
    // The handle is allocated lazily even through a const call and kept for the control's life;
    // the destructor releases it.
    if (!m_handle)
        m_handle = ControlRegistry::AllocateHandle(const_cast<TControl*>(this));
    return m_handle;
}

// ---- messages ----

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Result starts at 0 and is returned after any handler has set it.
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::SetMessageHandler(UINT msg, TMessageHandler handler)
{
    // One handler per message: a second registration replaces the first in place.
    for (auto& entry : m_messageHandlers) {
        if (entry.first == msg) {
            entry.second = std::move(handler);
            return;
        }
    }
    m_messageHandlers.emplace_back(msg, std::move(handler));
}

void TControl::RemoveMessageHandler(UINT msg)
{
    std::erase_if(m_messageHandlers, [msg](const auto& entry) { return entry.first == msg; });
}

void TControl::WndProc(TMessage& message)
{
    for (const auto& entry : m_messageHandlers) {
        if (entry.first == message.Msg && entry.second) {
            // A copy: the handler may replace or remove itself.
            const TMessageHandler handler = entry.second;
            handler(message);
            return;
        }
    }
    DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage& message)
{
    // Coordinates come from LParam's low and high words and the shift state from WParam, computed
    // for every message whether it uses them or not.
    const int x = LoWord(message.LParam);
    const int y = HiWord(message.LParam);
    const TShiftState shift = ShiftFromMouseFlags(message.WParam);
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONUP:
        MouseUp(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        DblClick();
        break;
    case WM_RBUTTONDOWN:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case BM_CLICK:
        Click();
        break;
    case WM_SETTEXT:
        // A non-zero LParam is read as a null-terminated byte string; zero clears the text; Result
        // 1 reports success.
        SetControlText(message.LParam ? AnsiString(reinterpret_cast<const char*>(message.LParam)) : AnsiString());
        message.Result = 1;
        break;
    default:
        break;
    }
}

// ---- input ----

void TControl::Click()
{
    m_onClick(this);
}

void TControl::DblClick()
{
    m_onDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // m_leftPressed records a left press in this control, so a release without one gives no click.
    if (button == mbLeft)
        m_leftPressed = true;
    m_onMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    const bool wasPressed = button == mbLeft && m_leftPressed;
    if (button == mbLeft)
        m_leftPressed = false;
    // OnMouseUp may free the control, so the guard is checked before Click.
    TComponentGuard<TControl> guard(this);
    m_onMouseUp(this, button, shift, x, y);
    // A press and release inside the control is a click (for controls that click that way).
    if (guard && wasPressed && m_controlStyle.Contains(csClickEvents) && ClientRect().Contains(Point(x, y)))
        Click();
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    m_onMouseMove(this, shift, x, y);
}

void TControl::MouseEnter()
{
    m_mouseInControl = true;
}

void TControl::MouseLeave()
{
    m_mouseInControl = false;
}

// ---- painting and z-order ----

void TControl::Invalidate()
{
    if (m_widget)
        m_widget->update();
}

void TControl::Repaint()
{
    if (m_widget)
        m_widget->repaint();
}

void TControl::Update()
{
    // Update repaints at once, the same as Repaint, while Invalidate only schedules a paint.
    if (m_widget)
        m_widget->repaint();
}

void TControl::BringToFront()
{
    if (m_parent) {
        // The end of the parent's control list is the front; list order and widget stacking are
        // changed together.
        auto& list = m_parent->m_controls;
        std::erase(list, this);
        list.push_back(this);
    }
    if (m_widget)
        m_widget->raise();
}

void TControl::SendToBack()
{
    if (m_parent) {
        auto& list = m_parent->m_controls;
        std::erase(list, this);
        list.insert(list.begin(), this);
    }
    if (m_widget)
        m_widget->lower();
}

} // namespace kvtr
