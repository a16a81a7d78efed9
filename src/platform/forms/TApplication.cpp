#include "platform/forms/TApplication.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Messages.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/forms/TScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include <filesystem>
#include <utility>

namespace kvtr {

namespace {

TShiftState MouseShift(const QMouseEvent* e)
{
    TShiftState shift = ShiftStateFromQt(static_cast<int>(e->modifiers()));
    if (e->buttons() & Qt::LeftButton)
        shift << ssLeft;
    if (e->buttons() & Qt::RightButton)
        shift << ssRight;
    if (e->buttons() & Qt::MiddleButton)
        shift << ssMiddle;
    return shift;
}

TMouseButton MouseButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
    }
}

bool IsAbort(const std::exception& e)
{
    auto* ours = dynamic_cast<const Exception*>(&e);
    return ours && std::string_view(ours->ClassName()) == "EAbort";
}

} // namespace

/// Turns a person's input on the Qt widgets into the layer's own paths: keys through the form's
/// key path, focus changes through the form's focus path, clicks into mouse events, the close
/// button into Close.
class QtEventFilter : public QObject {
public:
    bool Bypass = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Bypass || !watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            FocusIn(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event));
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (RefusedClick(event->type()))
                return true;
            Mouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
            return false;
        case QEvent::Close:
            return Close(static_cast<QWidget*>(watched), event);
        case QEvent::Resize:
            Resize(static_cast<QWidget*>(watched), static_cast<QResizeEvent*>(event));
            return false;
        case QEvent::Move:
            Move(static_cast<QWidget*>(watched));
            return false;
        case QEvent::Enter:
        case QEvent::Leave:
            Hover(static_cast<QWidget*>(watched), event->type() == QEvent::Enter);
            return false;
        case QEvent::ContextMenu:
            return ContextMenu(static_cast<QWidget*>(watched), static_cast<QContextMenuEvent*>(event));
        default:
            return false;
        }
    }

private:
    /// The key event the layer is handing to the widgets itself.
    QKeyEvent* m_delivering = nullptr;
    /// A press whose focus move was refused is coming; its release is to be dropped.
    bool m_refusePress = false;
    bool m_refuseRelease = false;

    static TControl* Exact(QWidget* widget)
    {
        TControl* control = ControlRegistry::ControlFromWidget(widget);
        return control && control->HasWidget() && control->Widget() == widget ? control : nullptr;
    }

    static TWinControl* WinControlOf(QWidget* widget)
    {
        for (TControl* c = ControlRegistry::ControlFromWidget(widget); c; c = c->Parent())
            if (auto* win = dynamic_cast<TWinControl*>(c))
                return win;
        return nullptr;
    }

    bool Key(QWidget* widget, QKeyEvent* e)
    {
        // The layer delivers to the widgets itself what its key path leaves over (below); Qt's
        // offers of that key to the widget's parents stay with the widgets.
        if (e == m_delivering)
            return false;
        if (widget != QApplication::focusWidget() && QApplication::focusWidget())
            return false;
        TWinControl* control = WinControlOf(widget);
        TForm* form = GetParentForm(control);
        if (!form || form->IsDestroying())
            return false;
        const Word key = VirtualKeyFromQt(e->key());
        const TShiftState shift = ShiftStateFromQt(static_cast<int>(e->modifiers()));
        const bool release = e->type() == QEvent::KeyRelease;
        AnsiString typed = release ? AnsiString() : control->FromScreenText(e->text());
        if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) < 32 && key != VK_RETURN && key != VK_ESCAPE && key != VK_BACK && key != VK_TAB)
            typed.clear();
        const AnsiString original = typed;
        TComponentGuard<TWinControl> guard(control);
        const QPointer<QWidget> alive(widget);
        bool consumed = false;
        try {
            consumed = form->HandleQtKey(control, key, shift, typed, release);
        } catch (...) {
            Application->HandleException(control);
            e->accept();
            return true;
        }
        // An accepted key ends Qt's offers to the parents.
        if (consumed || !guard) {
            e->accept();
            return true;
        }
        if (typed != original && !typed.empty()) {
            // A key-press handler changed the character: the widget gets the new one.
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, e->modifiers(), guard->ToScreenText(typed));
            Application->SendUnfiltered(widget, &replaced);
            e->accept();
            return true;
        }
        if (alive)
            DeliverToWidgets(widget, e);
        e->accept();
        return true;
    }

    // Qt offers a key that the focus widget ignores to each of its parents in turn. The layer's
    // key path has run once, for the control that has the focus; the parents are the form's
    // own containers and must not run it again (a window the key opened and closed has moved
    // Qt's focus meanwhile, so the parents cannot be told apart by the focus widget). So the
    // widgets get the key here, Qt's parents included, and Qt's own offers end.
    void DeliverToWidgets(QWidget* widget, QKeyEvent* e)
    {
        QKeyEvent* const outer = std::exchange(m_delivering, e);
        try {
            QCoreApplication::sendEvent(widget, e);
        } catch (...) {
            m_delivering = outer;
            throw;
        }
        m_delivering = outer;
    }

    void FocusIn(QWidget* widget, QFocusEvent* e)
    {
        // Only focus a person gave (a click, a mnemonic, the window coming back) feeds the focus
        // path; focus the layer itself set, or Qt moved after hiding a widget, does not.
        const Qt::FocusReason reason = e->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason && reason != Qt::ActiveWindowFocusReason)
            return;
        TWinControl* control = WinControlOf(widget);
        TForm* form = GetParentForm(control);
        if (!form || form->IsDestroying() || !form->Active() || control == form->FocusedControl())
            return;
        TComponentGuard<TForm> guard(form);
        const bool byPress = reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
        bool refused = false;
        try {
            refused = !form->SetFocusedControl(control);
        } catch (...) {
            refused = true;
            Application->HandleException(control);
        }
        // Qt moves the focus on a press before it delivers the press. When the old control's
        // exit check kept the focus (or an exit handler failed), the press that asked for the move
        // is cancelled, and so is its release: the click changes nothing.
        if (byPress)
            m_refusePress = refused || !guard || form->FocusedControl() != control;
    }

    // The press (and the rest of the click) that a refused focus move cancels. A second press
    // soon after at the same place comes as a double click: it is a press of its own.
    bool RefusedClick(QEvent::Type type)
    {
        if (type == QEvent::MouseButtonRelease)
            return std::exchange(m_refuseRelease, false);
        m_refuseRelease = std::exchange(m_refusePress, false);
        return m_refuseRelease;
    }

    void Mouse(QWidget* widget, QMouseEvent* e)
    {
        TControl* control = Exact(widget);
        if (!control || control->IsDestroying() || !control->Enabled())
            return;
        const QPoint p = e->position().toPoint();
        try {
            if (e->type() == QEvent::MouseButtonPress)
                control->MouseDown(MouseButton(e->button()), MouseShift(e), p.x(), p.y());
            else if (e->type() == QEvent::MouseButtonRelease)
                control->MouseUp(MouseButton(e->button()), MouseShift(e), p.x(), p.y());
            else if (e->button() != Qt::LeftButton)
                return;
            else if (control->ControlStyle().Contains(csDoubleClicks))
                control->DblClick();
            else
                // A control that takes no double clicks (a check box) gets a second press.
                control->MouseDown(mbLeft, MouseShift(e), p.x(), p.y());
        } catch (...) {
            Application->HandleException(control);
        }
    }

    bool Close(QWidget* widget, QEvent* event)
    {
        auto* form = dynamic_cast<TForm*>(Exact(widget));
        if (!form || form->IsDestroying())
            return false;
        // The form decides (OnCloseQuery, OnClose); the window closes only through Hide.
        event->ignore();
        try {
            form->Close();
        } catch (...) {
            Application->HandleException(form);
        }
        return true;
    }

    void Resize(QWidget* widget, QResizeEvent* e)
    {
        auto* form = dynamic_cast<TForm*>(Exact(widget));
        if (!form || form->IsDestroying())
            return;
        const TRect client = form->ClientRect();
        if (e->size().width() != client.Width() || e->size().height() != client.Height())
            form->WidgetResized(e->size().width(), e->size().height());
    }

    void Hover(QWidget* widget, bool entered)
    {
        TControl* control = Exact(widget);
        if (!control || control->IsDestroying())
            return;
        try {
            if (entered)
                control->MouseEnter();
            else
                control->MouseLeave();
        } catch (...) {
            Application->HandleException(control);
        }
    }

    void Move(QWidget* widget)
    {
        auto* form = dynamic_cast<TForm*>(Exact(widget));
        if (!form || form->IsDestroying() || !widget->isWindow())
            return;
        const QPoint at = widget->pos();
        if (at.x() != form->Left() || at.y() != form->Top())
            form->WidgetMoved(at.x(), at.y());
    }

    // The right mouse button (or the menu key) shows the pop-up menu of the control under the
    // mouse or, when it has none, of its nearest parent that has one.
    bool ContextMenu(QWidget* widget, QContextMenuEvent* e)
    {
        for (TControl* control = ControlRegistry::ControlFromWidget(widget); control; control = control->Parent()) {
            if (control->IsDestroying() || !control->Enabled())
                return false;
            auto* menu = dynamic_cast<TPopupMenu*>(control->PopupMenuComponent());
            if (!menu)
                continue;
            if (!menu->AutoPopup())
                return false;
            try {
                menu->SetPopupComponent(control);
                menu->Popup(e->globalPos().x(), e->globalPos().y());
            } catch (...) {
                Application->HandleException(control);
            }
            return true;
        }
        return false;
    }
};

const PropertyTable& TApplication::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TApplication", TComponent::Published(), {});
    return table;
}

TApplication::TApplication(TComponent* owner)
    : TComponent(owner)
{
}

TApplication::~TApplication()
{
    if (m_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_filter);
    delete m_filter;
}

AnsiString TApplication::ExeName() const
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? AnsiString() : path.string();
}

void TApplication::SetMainForm(TForm* form)
{
    m_mainForm = form;
}

void TApplication::SetShowHint(bool showHint)
{
    if (m_showHint == showHint)
        return;
    m_showHint = showHint;
    RefreshHints();
}

void TApplication::RefreshHints()
{
    // Tool tips of every control follow the application's settings.
    std::vector<TControl*> pending;
    for (int i = 0; i < Screen->FormCount(); ++i)
        pending.push_back(Screen->Forms(i));
    while (!pending.empty()) {
        TControl* c = pending.back();
        pending.pop_back();
        c->RefreshHint();
        if (auto* win = dynamic_cast<TWinControl*>(c))
            pending.insert(pending.end(), win->ControlList().begin(), win->ControlList().end());
    }
}

void TApplication::SetHintHidePause(int ms)
{
    if (m_hintHidePause == ms)
        return;
    m_hintHidePause = ms;
    RefreshHints();
}

void TApplication::EnsureEventFilter()
{
    if (m_filter || !QCoreApplication::instance())
        return;
    m_filter = new QtEventFilter;
    QCoreApplication::instance()->installEventFilter(m_filter);
}

void TApplication::SendUnfiltered(QObject* receiver, QEvent* event)
{
    const bool bypass = m_filter ? m_filter->Bypass : false;
    if (m_filter)
        m_filter->Bypass = true;
    QCoreApplication::sendEvent(receiver, event);
    if (m_filter)
        m_filter->Bypass = bypass;
}

void TApplication::ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    DispatchPostedMessages();
}

void TApplication::ProcessNonInputEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TApplication::Run()
{
    m_terminated = false;
    if (!QCoreApplication::instance())
        return;
    if (m_mainForm && !m_mainForm->Visible())
        m_mainForm->Show();
    while (!m_terminated) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        DispatchPostedMessages();
    }
}

void TApplication::Terminate()
{
    m_terminated = true;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->exit(0);
}

void TApplication::HandleException(TObject* sender)
{
    try {
        throw;
    } catch (const std::exception& error) {
        if (IsAbort(error))
            return;
        if (m_onException)
            m_onException(sender, error);
        else
            ShowException(error);
    } catch (...) {
        // Not an exception of ours or of the standard library: nothing to show but the fact.
        ShowException(Exception("Unknown error"));
    }
}

void TApplication::ShowException(const std::exception& error)
{
    AnsiString text = error.what();
    if (!text.empty() && text.back() != '.')
        text += '.';
    MessageDlg(text, mtError, TMsgDlgButtons{mbOK});
}

TApplication* ApplicationAccess::operator->() const
{
    // Made on first use and never freed: forms freed at exit still reach it.
    static TApplication* application = new TApplication(nullptr);
    return application;
}

ApplicationAccess::operator TApplication*() const
{
    return operator->();
}

} // namespace kvtr
