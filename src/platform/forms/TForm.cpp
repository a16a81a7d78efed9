/*
 * Runs a top-level form: its life cycle (ending the loading of its components, then OnCreate,
 * OnShow, OnHide and OnDestroy), its Qt window (flags, palette, size limits), showing, closing and
 * modal runs, focus moves with enter and exit events, and key routing. Bounds and constraints
 * count the frame, while the Qt widget is sized to the client area; NonClientMargins converts
 * between the two in both directions. Event handlers may free the form or the control in question,
 * so many methods hold a TComponentGuard and stop once it has been cleared. GetParentForm finds
 * the form that holds a control.
 */
#include "platform/forms/TForm.h"

#include "platform/forms/DialogDriver.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ScreenFit.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TScreen.h"

#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include <utility>

namespace kvtr {

namespace {

// A script that keeps refusing to close a modal form must not loop forever.
constexpr int MaxModalRounds = 20;

} // namespace

const PropertyTable& TForm::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TForm", TWinControl::Published(), {
        Property::Object("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl, "TWinControl"),
        Property::Set("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons, BorderIconType, "TBorderIcons"),
        Property::Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, FormBorderStyleType),
        Property::Str("Caption", &TForm::Caption, &TForm::SetCaption, "TCaption"),
        Property::Int<TForm>("ClientHeight", &TForm::ClientHeight, [](TForm& f, int v) { f.SetClientHeight(ScreenFit(&f, "ClientHeight", v)); }),
        Property::Int<TForm>("ClientWidth", &TForm::ClientWidth, [](TForm& f, int v) { f.SetClientWidth(ScreenFit(&f, "ClientWidth", v)); }),
        Property::Int("Color", &TForm::Color, &TForm::SetColor, "TColor"),
        Property::Bool("Enabled", &TForm::Enabled, &TForm::SetEnabled),
        Property::Object("Font", &TForm::Font, &TForm::SetFont, "TFont"),
        Property::Enum("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle, FormStyleType),
        Property::Bool("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview),
        Property::Bool("ParentFont", &TForm::ParentFont, &TForm::SetParentFont),
        Property::Enum("Position", &TForm::Position, &TForm::SetPosition, PositionType),
        Property::Bool("Scaled", &TForm::Scaled, &TForm::SetScaled),
        Property::Bool("ShowHint", &TForm::ShowHint, &TForm::SetShowHint),
        Property::Bool("Visible", &TForm::Visible, &TForm::SetVisible),
        Property::Enum("WindowState", &TForm::WindowState, &TForm::SetWindowState, WindowStateType),
        Property::Event("OnActivate", &TForm::OnActivate, &TForm::SetOnActivate),
        Property::Event("OnClick", &TForm::OnClick, &TForm::SetOnClick),
        Property::Event("OnClose", &TForm::OnClose, &TForm::SetOnClose),
        Property::Event("OnCloseQuery", &TForm::OnCloseQuery, &TForm::SetOnCloseQuery),
        Property::Event("OnCreate", &TForm::OnCreate, &TForm::SetOnCreate),
        Property::Event("OnDblClick", &TForm::OnDblClick, &TForm::SetOnDblClick),
        Property::Event("OnDeactivate", &TForm::OnDeactivate, &TForm::SetOnDeactivate),
        Property::Event("OnDestroy", &TForm::OnDestroy, &TForm::SetOnDestroy),
        Property::Event("OnHide", &TForm::OnHide, &TForm::SetOnHide),
        Property::Event("OnKeyDown", &TForm::OnKeyDown, &TForm::SetOnKeyDown),
        Property::Event("OnKeyPress", &TForm::OnKeyPress, &TForm::SetOnKeyPress),
        Property::Event("OnKeyUp", &TForm::OnKeyUp, &TForm::SetOnKeyUp),
        Property::Event("OnMouseDown", &TForm::OnMouseDown, &TForm::SetOnMouseDown),
        Property::Event("OnMouseMove", &TForm::OnMouseMove, &TForm::SetOnMouseMove),
        Property::Event("OnMouseUp", &TForm::OnMouseUp, &TForm::SetOnMouseUp),
        Property::Event("OnResize", &TForm::OnResize, &TForm::SetOnResize),
        Property::Event("OnShow", &TForm::OnShow, &TForm::SetOnShow),
    });
    return table;
}

// Walks up from the control itself through its parents and returns the first form found, or
// nullptr when there is none.
TForm* GetParentForm(const TControl* control)
{
    for (const TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<const TForm*>(c))
            return const_cast<TForm*>(form);
    return nullptr;
}

// The form starts out loading and hidden; EnsureCreated, run after construction or when the form
// is first shown, ends the loading.
TForm::TForm(TComponent* owner)
    : TWinControl(owner)
{
    BeginLoading();
    // This calls the base setter, not TForm::SetVisible, so the hide path (widget hide,
    // OnDeactivate, OnHide) does not run on a half-built form.
    TControl::SetVisible(false);
    SetParentFont(false);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    Screen->AddForm(this);
}

TForm::~TForm()
{
    Destroying();
    m_active = false;
    // Unregisters the form from Screen and, when it is the main form, clears Application's main
    // form.
    if (HasWidget())
        Widget()->hide();
    Screen->RemoveForm(this);
    if (Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

// ---- life cycle ----

void TForm::AfterConstruction()
{
    EnsureCreated();
}

void TForm::EnsureCreated()
{
    // Runs only once, whichever of construction, showing or ShowModal reaches it first.
    if (m_created)
        return;
    m_created = true;
    // The form's components were all made by its constructor: they end loading in creation
    // order (each component's own parts after it), and the form last.
    std::vector<TComponent*> pending(ComponentList().begin(), ComponentList().end());
    // Iterates by index because the insert below appends to pending while the loop is running. For
    // example, a form that owns A and B, where A owns A1, ends loading in the order A, B, A1, then
    // the form.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        TComponent* c = pending[i];
        if (c->IsLoading())
            c->Loaded();
        pending.insert(pending.end(), c->ComponentList().begin(), c->ComponentList().end());
    }
    if (IsLoading())
        Loaded();
    DoCreate();
}

void TForm::BeforeDestruction()
{
    // m_destroyRun keeps the hide and destroy events from running twice.
    if (m_destroyRun)
        return;
    m_destroyRun = true;
    TComponentGuard<TForm> guard(this);
    Destroying();
    // A visible form is hidden first, with OnHide, so that OnDestroy sees it hidden.
    if (Visible()) {
        m_active = false;
        if (HasWidget())
            Widget()->hide();
        TControl::SetVisible(false);
        DoHide();
    }
    DoDestroy();
}

void TForm::DoCreate()
{
    // An exception from OnCreate goes to Application's handler instead of leaving EnsureCreated.
    try {
        m_onCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TForm::DoShow()
{
    m_onShow(this);
}

void TForm::DoHide()
{
    m_onHide(this);
}

void TForm::DoClose(TCloseAction& action)
{
    m_onClose(this, action);
}

void TForm::DoDestroy()
{
    try {
        m_onDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

// ---- window ----

QWidget* TForm::CreateWidget()
{
    auto* widget = new QWidget(nullptr, Qt::Window);
    // With this attribute off, a close of the window does not make Qt delete the widget the
    // control still points to.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    return widget;
}

void TForm::InitWidget()
{
    TWinControl::InitWidget();
    ApplyFaceColour();
    ApplyWindowFlags();
    ApplySizeLimits();
    // The window icon is set only when the application has one.
    if (!Application->Icon()->Empty())
        Widget()->setWindowIcon(Application->Icon()->Icon());
}

void TForm::ConstraintsChanged()
{
    ApplySizeLimits();
    TWinControl::ConstraintsChanged();
}

void TForm::ApplySizeLimits()
{
    // The size limits take effect only once the widget exists; InitWidget applies them again when
    // the widget is made.
    if (!HasWidget())
        return;
    // The window's limits are those of its client area, which is what the window system sizes.
    const TRect m = NonClientMargins();
    const TSizeConstraints* c = Constraints();
    // A constraint of 0 or less means no limit: 0 for the minimum, QWIDGETSIZE_MAX for the
    // maximum. With bsSizeable, the margins are 8 across and 27 down, so MinWidth 200 becomes 192
    // and MaxHeight 300 becomes 273.
    const auto limit = [](int size, int margins, int unlimited) { return size > 0 ? std::max(0, size - margins) : unlimited; };
    Widget()->setMinimumSize(limit(c->MinWidth(), m.Left + m.Right, 0), limit(c->MinHeight(), m.Top + m.Bottom, 0));
    Widget()->setMaximumSize(limit(c->MaxWidth(), m.Left + m.Right, QWIDGETSIZE_MAX),
                             limit(c->MaxHeight(), m.Top + m.Bottom, QWIDGETSIZE_MAX));
}

void TForm::ColorChanged()
{
    TWinControl::ColorChanged();
    ApplyFaceColour();
}

void TForm::ApplyFaceColour()
{
    if (!HasWidget())
        return;
    QWidget* window = Widget();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    // The Button role is set as well as Window. autoFillBackground makes Qt paint the Window role
    // behind the form.
    palette.setColor(QPalette::Button, ToQColor(Color()));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void TForm::ApplyWindowFlags()
{
    if (!HasWidget())
        return;
    Qt::WindowFlags flags = Qt::Window;
    switch (m_borderStyle) {
    // bsNone keeps the plain window and drops its frame. The dialog and tool styles replace the
    // window flag entirely.
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    default: break;
    }
    // With CustomizeWindowHint, only the buttons added below appear. Minimize and maximize are
    // never added for bsDialog.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_borderIcons.Contains(biSystemMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_borderIcons.Contains(biMinimize) && m_borderStyle != bsDialog)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_borderIcons.Contains(biMaximize) && m_borderStyle != bsDialog)
        flags |= Qt::WindowMaximizeButtonHint;
    if (m_formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    QWidget* w = Widget();
    // Flags that are already equal return early, which avoids the hide and show that
    // setWindowFlags causes.
    if (w->windowFlags() == flags)
        return;
    // Changing the flags of a shown window hides it; show it again.
    const bool shown = w->isVisible();
    w->setWindowFlags(flags);
    if (shown)
        w->show();
}

TRect TForm::NonClientMargins() const
{
    // Returns the frame widths as left, top, right and bottom, with the caption height added to
    // the top. For example, bsSizeable gives (4, 23, 4, 4).
    int border = 0;
    int caption = 0;
    switch (m_borderStyle) {
    case bsNone: break;
    case bsSizeable: border = 4; caption = 19; break;
    case bsSizeToolWin: border = 4; caption = 15; break;
    case bsToolWindow: border = 3; caption = 15; break;
    default: border = 3; caption = 19; break;
    }
    return Rect(border, border + caption, border, border);
}

TRect TForm::ClientRect() const
{
    const TRect m = NonClientMargins();
    // A 400 x 300 sizeable form has a client area of 392 x 273; a size smaller than the margins
    // gives 0.
    return Rect(0, 0, std::max(0, Width() - m.Left - m.Right), std::max(0, Height() - m.Top - m.Bottom));
}

void TForm::SetClientWidth(int width)
{
    const TRect m = NonClientMargins();
    // This is the inverse of ClientRect: client width 392 with bsSizeable sets Width to 400.
    SetWidth(width + m.Left + m.Right);
}

void TForm::SetClientHeight(int height)
{
    const TRect m = NonClientMargins();
    SetHeight(height + m.Top + m.Bottom);
}

void TForm::BoundsChanged()
{
    if (HasWidget()) {
        QWidget* w = Widget();
        const TRect client = ClientRect();
        // The widget is moved or resized only when it differs. A widget event that reported these
        // same bounds through WidgetMoved or WidgetResized therefore causes no further move or
        // resize.
        if (w->pos() != QPoint(Left(), Top()))
            w->move(Left(), Top());
        if (w->size() != QSize(client.Width(), client.Height()))
            w->resize(client.Width(), client.Height());
    }
    Realign();
    // OnResize fires on every bounds change, including a pure move.
    m_onResize(this);
    // Tell the form's message handlers, as the window system tells a window.
    const TRect now = BoundsRect();
    // m_announcedBounds holds the bounds last reported to the message handlers. WM_MOVE carries
    // the new left and top; WM_SIZE carries the client size, not the outer size.
    const TRect before = std::exchange(m_announcedBounds, now);
    if (now.Left != before.Left || now.Top != before.Top)
        Perform(WM_MOVE, 0, MakeLParam(now.Left, now.Top));
    if (now.Width() != before.Width() || now.Height() != before.Height())
        Perform(WM_SIZE, 0, MakeLParam(ClientWidth(), ClientHeight()));
}

void TForm::WidgetResized(int clientWidth, int clientHeight)
{
    const TRect m = NonClientMargins();
    // The widget reports its client size; the frame is added back, so 392 x 273 becomes 400 x 300
    // for bsSizeable.
    SetBounds(Left(), Top(), clientWidth + m.Left + m.Right, clientHeight + m.Top + m.Bottom);
}

void TForm::WidgetMoved(int left, int top)
{
    SetBounds(left, top, Width(), Height());
}

void TForm::TextChanged()
{
    // The title is the caption bytes decoded by the font's charset.
    if (HasWidget())
        Widget()->setWindowTitle(ToScreenText(m_text));
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    if (m_borderIcons == icons)
        return;
    m_borderIcons = icons;
    ApplyWindowFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    if (m_borderStyle == style)
        return;
    m_borderStyle = style;
    ApplyWindowFlags();
    // A new border style changes the margins, so the client area changes; BoundsChanged resizes
    // the widget and realigns the children.
    BoundsChanged();
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (m_formStyle == style)
        return;
    m_formStyle = style;
    ApplyWindowFlags();
}

void TForm::SetWindowState(TWindowState state)
{
    if (m_windowState == state)
        return;
    m_windowState = state;
    // The state is always stored. A hidden form or one without a widget applies it later, when
    // SetVisible shows the window.
    if (!HasWidget() || !Visible())
        return;
    switch (state) {
    case wsMinimized: Widget()->showMinimized(); break;
    case wsMaximized: Widget()->showMaximized(); break;
    default: Widget()->showNormal(); break;
    }
}

void TForm::ApplyPosition()
{
    TControl* center = nullptr;
    switch (m_position) {
    case poScreenCenter:
    case poDesktopCenter:
        // Centres on the screen. For example, a screen 1024 wide and a form 400 wide give a left
        // of 312.
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        return;
    case poMainFormCenter:
        center = Application->MainForm();
        break;
    case poOwnerFormCenter:
        center = dynamic_cast<TForm*>(Owner());
        break;
    default:
        return;
    }
    // With no main or owner form, or when that form is this one, the form centres on the screen
    // instead.
    if (!center || center == this) {
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
        return;
    }
    // For example, a main form at (100, 100) sized 600 x 400 puts a 400 x 300 form at (200, 150).
    SetBounds(center->Left() + (center->Width() - Width()) / 2, center->Top() + (center->Height() - Height()) / 2, Width(), Height());
}

// ---- showing and closing ----

void TForm::SetVisible(bool visible)
{
    if (Visible() == visible)
        return;
    TComponentGuard<TForm> guard(this);
    // Showing ends loading, marks the form visible and runs OnShow before anything is drawn.
    if (visible) {
        EnsureCreated();
        TControl::SetVisible(true);
        try {
            DoShow();
        } catch (...) {
            Application->HandleException(this);
        }
        // OnShow may free the form or hide it again; in either case the window is not made or
        // shown.
        if (!guard || !Visible())
            return;
        ApplyPosition();
        CreateHandle();
        QWidget* w = Widget();
        // A modal form's window is modal from its first showing: making it modal later means
        // hiding and showing it again, and a window mapped twice in a row may stay unpainted.
        if (m_modal && w->windowModality() != Qt::ApplicationModal)
            w->setWindowModality(Qt::ApplicationModal);
        if (m_windowState == wsMinimized)
            w->showMinimized();
        else if (m_windowState == wsMaximized)
            w->showMaximized();
        else
            w->show();
        Activate();
        return;
    }
    // The active flag is cleared first, and a running modal loop is ended so ShowModal can go on.
    // OnDeactivate runs only if the form was active, and OnHide only if the form still exists.
    const bool wasActive = m_active;
    m_active = false;
    if (m_modalLoop)
        m_modalLoop->quit();
    if (HasWidget())
        Widget()->hide();
    TControl::SetVisible(false);
    if (Screen->ActiveForm() == this)
        Screen->SetActive(nullptr, nullptr);
    if (wasActive)
        m_onDeactivate(this);
    if (guard)
        DoHide();
}

void TForm::Activate()
{
    m_active = true;
    TComponentGuard<TForm> guard(this);
    // A remembered active control that is gone or cannot take focus is replaced by the one
    // FindNextControl finds from the start. When there is none, the form itself takes focus.
    if (!m_activeControl || !m_activeControl->CanFocus())
        m_activeControl = FindNextControl(nullptr, true, true, false);
    try {
        SetFocusedControl(m_activeControl ? m_activeControl : this);
        if (guard)
            m_onActivate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

bool TForm::Active() const
{
    return m_active;
}

bool TForm::CanFocus() const
{
    return Visible() && Enabled();
}

void TForm::SetFocus()
{
    // Throws instead of ignoring the call, as SetActiveControl does for a control that cannot take
    // focus.
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (HasWidget())
        Widget()->activateWindow();
}

void TForm::SetModalResult(TModalResult result)
{
    m_modalResult = result;
    // Any result other than mrNone ends the running modal loop, so ShowModal can ask whether the
    // form may close.
    if (result != mrNone && m_modalLoop)
        m_modalLoop->quit();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    // The answer is true unless OnCloseQuery sets canClose to false.
    m_onCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    // A modal form does not close here: it sets mrCancel, and ShowModal then runs CloseModal.
    if (m_modal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    TComponentGuard<TForm> guard(this);
    DoClose(action);
    // OnClose may free the form, or cancel the close with caNone.
    if (!guard || action == caNone)
        return;
    // Closing the main form terminates the application, and the chosen action is still applied.
    if (Application->MainForm() == this)
        Application->Terminate();
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
    }
}

bool TForm::CloseModal()
{
    TCloseAction action = caNone;
    TComponentGuard<TForm> guard(this);
    // The answer is true when the modal run may end. A refusal, by OnCloseQuery or by OnClose
    // returning caNone, resets ModalResult to mrNone so ShowModal runs another round.
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    // A form freed by its handlers counts as closed.
    if (!guard)
        return true;
    if (action == caNone) {
        m_modalResult = mrNone;
        return false;
    }
    // caHide and caMinimize need nothing here, since ShowModal hides the form itself once the loop
    // ends.
    if (action == caFree)
        Release();
    return true;
}

TModalResult TForm::ShowModal()
{
    // The form must be hidden and not already modal.
    if (Visible() || m_modal)
        throw EInvalidOperation("Cannot make a visible window modal");
    EnsureCreated();
    TComponentGuard<TForm> guard(this);
    // The screen cursor is reset to the default for the modal run and restored afterwards, also
    // when an exception leaves.
    const TCursor savedCursor = Screen->Cursor();
    Screen->SetCursor(crDefault);
    m_modal = true;
    m_modalResult = mrNone;
    try {
        Show();
        for (int round = 0; guard; ++round) {
            const TModalResult answer = CurrentDialogDriver().RunModal(*this);
            if (!guard)
                return answer;
            // When no ModalResult was set, the driver's answer is used, or mrCancel if the driver
            // gave none.
            if (m_modalResult == mrNone)
                m_modalResult = answer != mrNone ? answer : mrCancel;
            // After MaxModalRounds refusals the loop ends anyway. CloseModal has then reset
            // ModalResult to mrNone, so the check below returns mrCancel.
            if (CloseModal() || round + 1 >= MaxModalRounds)
                break;
        }
    } catch (...) {
        if (guard) {
            m_modal = false;
            Hide();
        }
        Screen->SetCursor(savedCursor);
        throw;
    }
    Screen->SetCursor(savedCursor);
    // A form freed during the run returns mrCancel, or the driver's answer when it was freed
    // inside RunModal.
    if (!guard)
        return mrCancel;
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    const TModalResult result = m_modalResult;
    m_modal = false;
    Hide();
    return result;
}

void TForm::Release()
{
    // Posts CM_RELEASE; DefaultHandler frees the form when that message is handled, not inside the
    // caller's handler.
    PostMessage(Handle(), CM_RELEASE);
}

void TForm::DefaultHandler(TMessage& message)
{
    switch (message.Msg) {
    // The window system's close request goes through Close, so OnCloseQuery and OnClose apply to
    // it.
    case WM_CLOSE:
        Close();
        break;
    case CM_RELEASE:
        Free();
        break;
    default:
        TWinControl::DefaultHandler(message);
    }
}

void TForm::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // Only removals matter: the form drops its pointers to a control that is being freed.
    if (operation != opRemove)
        return;
    if (component == m_activeControl)
        m_activeControl = nullptr;
    if (component == m_focusedControl)
        m_focusedControl = nullptr;
}

// ---- focus ----

void TForm::SetActiveControl(TWinControl* control)
{
    if (m_activeControl == control)
        return;
    // The control must belong to this form and must not be the form itself. It must also be able
    // to take focus, except while the form is loading.
    if (control && (control == this || GetParentForm(control) != this || (!IsLoading() && !control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // While the form is inactive or loading, the control is only remembered; Activate focuses it
    // later.
    if (!m_active || IsLoading()) {
        m_activeControl = control;
        return;
    }
    SetFocusedControl(control ? control : this);
}

void TForm::FocusControl(TWinControl* control)
{
    // Nothing is done when the control is already both active and focused.
    if (control == m_activeControl && m_focusedControl == control)
        return;
    SetActiveControl(control);
}

bool TForm::SetFocusedControl(TWinControl* control)
{
    if (!control)
        control = this;
    // m_focusCount numbers the calls. A handler that moves focus again raises it, and this call
    // then returns false and leaves the rest to the newer call. Otherwise the result is true.
    const int count = ++m_focusCount;
    TWinControl* previous = m_focusedControl ? m_focusedControl : this;
    m_activeControl = control != this ? control : nullptr;
    Screen->SetActive(this, control);
    if (!m_focusedControl)
        m_focusedControl = this;
    if (m_focusedControl == control) {
        SyncQtFocus();
        return true;
    }
    // Leave the old control and every container of it that does not hold the new one,
    // innermost first. An exit handler that raises refuses the move: the focus stays.
    try {
        // Leaving stops at the first container that holds the new control. Moving from Edit1 on
        // Panel1 to Edit2 on Panel2 exits Edit1, then Panel1, and stops at the form.
        while (m_focusedControl && !m_focusedControl->ContainsControl(control)) {
            TWinControl* leaving = m_focusedControl;
            // The focus pointer moves up before DoExit, so when the handler throws or moves focus,
            // the left control is already passed.
            m_focusedControl = leaving->Parent();
            leaving->DoExit();
            if (m_focusCount != count)
                return false;
        }
    } catch (...) {
        // Focus returns to the previous control only if no newer focus call has taken over.
        if (m_focusCount == count) {
            m_focusedControl = previous;
            m_activeControl = previous != this ? previous : nullptr;
            Screen->SetActive(this, previous);
            SyncQtFocus();
        }
        throw;
    }
    // Enter the new containers outermost first, then the control.
    try {
        while (m_focusedControl && m_focusedControl != control) {
            TWinControl* entering = control;
            // Climbs from the target to the child of the current focus holder, so containers are
            // entered outermost first: in the example, Panel2, then Edit2.
            while (entering->Parent() != m_focusedControl)
                entering = entering->Parent();
            m_focusedControl = entering;
            entering->DoEnter();
            if (m_focusCount != count)
                return false;
        }
    } catch (...) {
        if (m_focusCount == count) {
            // When an enter handler throws, focus stays on the last container entered, which also
            // becomes the active control.
            m_activeControl = m_focusedControl != this ? m_focusedControl : nullptr;
            SyncQtFocus();
        }
        throw;
    }
    SyncQtFocus();
    return true;
}

void TForm::ControlRemoving(TControl* control)
{
    // Compared by address: the control may already be half destroyed.
    auto inside = [control](const TControl* c) {
        for (; c; c = c->Parent())
            if (c == control)
                return true;
        return false;
    };
    // Focus inside the removed control moves to that control's parent, or to the form when it has
    // none.
    if (inside(m_focusedControl))
        m_focusedControl = control->Parent() ? control->Parent() : this;
    if (inside(m_activeControl))
        m_activeControl = nullptr;
    if (inside(Screen->ActiveControl()))
        Screen->SetActive(Screen->ActiveForm(), nullptr);
}

void TForm::SyncQtFocus()
{
    // Nothing is done while the form itself is focused, while it has no widget, or while it is
    // being destroyed.
    if (!HasWidget() || !m_focusedControl || m_focusedControl == this || IsDestroying())
        return;
    QWidget* target = m_focusedControl->Widget();
    // A widget that cannot take focus and has no focus proxy is left alone.
    if (target->focusPolicy() == Qt::NoFocus && target->focusProxy() == nullptr)
        return;
    if (!target->hasFocus())
        target->setFocus(Qt::OtherFocusReason);
}

// ---- keys ----

TWinControl* TForm::KeyTarget() const
{
    // Keys go to the active control only when focus has actually reached it; otherwise the form
    // takes them.
    return m_activeControl && m_focusedControl == m_activeControl ? m_activeControl : const_cast<TForm*>(this);
}

bool TForm::RunKeyDown(TWinControl* target, Word& key, TShiftState shift)
{
    TComponentGuard<TWinControl> guard(target);
    // With KeyPreview the form's own KeyDown runs first, and setting key to 0 consumes the key
    // before the target sees it. The guard covers a form handler that frees the target.
    if (m_keyPreview && target != this) {
        KeyDown(key, shift);
        if (key == 0)
            return true;
    }
    if (guard)
        guard->KeyDown(key, shift);
    return key == 0;
}

bool TForm::RunKeyPress(TWinControl* target, char& ch)
{
    // The same preview order applies to characters: the form's KeyPress runs first, and setting ch
    // to 0 consumes it.
    TComponentGuard<TWinControl> guard(target);
    if (m_keyPreview && target != this) {
        KeyPress(ch);
        if (ch == 0)
            return true;
    }
    if (guard)
        guard->KeyPress(ch);
    return ch == 0;
}

void TForm::RunKeyUp(TWinControl* target, Word& key, TShiftState shift)
{
    TComponentGuard<TWinControl> guard(target);
    // The preview for key releases works the same way.
    if (m_keyPreview && target != this) {
        KeyUp(key, shift);
        if (key == 0)
            return;
    }
    if (guard)
        guard->KeyUp(key, shift);
}

bool TForm::DispatchDialogKey(Word key, TShiftState shift)
{
    // Depth first over the form's controls, as the original broadcasts the key.
    std::vector<TControl*> pending(ControlList().rbegin(), ControlList().rend());
    // A stack gives a depth-first order: children are pushed in reverse, so the first child is
    // popped first. Hidden or disabled controls are skipped together with their children, and the
    // first control that takes the key ends the search.
    while (!pending.empty()) {
        TControl* c = pending.back();
        pending.pop_back();
        if (!c->Visible() || !c->Enabled())
            continue;
        if (c->DialogKey(key, shift))
            return true;
        if (auto* win = dynamic_cast<TWinControl*>(c))
            pending.insert(pending.end(), win->ControlList().rbegin(), win->ControlList().rend());
    }
    return false;
}

bool TForm::HandleQtKey(TWinControl* control, Word key, TShiftState shift, AnsiString& typed, bool release)
{
    TWinControl* target = control ? control : this;
    TComponentGuard<TForm> self(this);
    // A release only runs KeyUp; the result is true when the key was consumed.
    if (release) {
        RunKeyUp(target, key, shift);
        return key == 0;
    }
    // A key of 0 skips KeyDown and goes on to the character step.
    if (key != 0 && RunKeyDown(target, key, shift))
        return true;
    if (!self)
        return true;
    const bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    // A plain Tab (no Ctrl or Alt) moves focus unless the target wants Tab itself; Shift moves
    // backwards.
    if (key == VK_TAB && plain && !target->WantsKey(VK_TAB, shift)) {
        SelectNext(target != this ? target : nullptr, !shift.Contains(ssShift), true);
        return true;
    }
    // Return or Escape that the target does not want is offered to the form's controls as a dialog
    // key.
    if ((key == VK_RETURN || key == VK_ESCAPE) && !target->WantsKey(key, shift) && DispatchDialogKey(key, shift))
        return true;
    if (!self)
        return true;
    // Only a single typed byte becomes a KeyPress. The handler may change the character, which is
    // written back into typed so the widget receives the changed one.
    if (typed.size() == 1) {
        char ch = typed[0];
        if (RunKeyPress(target, ch))
            return true;
        typed.assign(1, ch);
    }
    // The result false means the Qt widget should still get the key.
    return false;
}

bool TForm::SimulateKey(Word key, TShiftState shift)
{
    // The keystroke runs as if typed: the key down goes through HandleQtKey, then any key press
    // left unconsumed goes to the target's widget through SendUnfiltered. The key up goes to the
    // target, or to the form when the target was freed. The result is whether the press was
    // consumed.
    TWinControl* target = KeyTarget();
    TComponentGuard<TWinControl> guard(target);
    TComponentGuard<TForm> self(this);
    const char ch = CharFromVirtualKey(key, shift);
    AnsiString typed = ch ? AnsiString(1, ch) : AnsiString();
    const bool consumed = HandleQtKey(target, key, shift, typed, false);
    if (!consumed && guard && self && guard.Get() != this && guard->HasWidget()) {
        QKeyEvent press(QEvent::KeyPress, QtKeyFromVirtualKey(key), Qt::KeyboardModifiers(QtModifiersFromShiftState(shift)), guard->ToScreenText(typed));
        Application->SendUnfiltered(guard->Widget(), &press);
    }
    if (!self)
        return true;
    AnsiString none;
    TWinControl* upTarget = guard ? guard.Get() : this;
    HandleQtKey(upTarget, key, shift, none, true);
    return consumed;
}

bool TForm::SimulateChar(char ch)
{
    TWinControl* target = KeyTarget();
    TComponentGuard<TWinControl> guard(target);
    char typed = ch;
    // SimulateChar runs only KeyPress, with no key down or key up; an unconsumed character reaches
    // the widget as text with Key_unknown.
    if (RunKeyPress(target, typed))
        return true;
    if (guard && guard.Get() != this && guard->HasWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, guard->ToScreenText(AnsiString(1, typed)));
        Application->SendUnfiltered(guard->Widget(), &press);
    }
    return false;
}

void TForm::SimulateText(const QString& text)
{
    TComponentGuard<TForm> self(this);
    qsizetype i = 0;
    while (self && i < text.size()) {
        // A surrogate pair is kept together, so a character outside the basic plane is sent whole.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        // The key target is read again for each character because a handler may move focus.
        TWinControl* target = KeyTarget();
        const AnsiString bytes = target->FromScreenText(character);
        // A character that encodes to one byte in the target's charset goes through SimulateChar.
        if (bytes.size() == 1) {
            SimulateChar(bytes[0]);
            continue;
        }
        // A character that has no single byte in the charset goes straight to the widget as Qt
        // text, with no KeyPress event.
        if (target != this && target->HasWidget()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
            Application->SendUnfiltered(target->Widget(), &press);
        }
    }
}

} // namespace kvtr
