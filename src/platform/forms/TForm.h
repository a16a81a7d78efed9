#pragma once

#include "platform/forms/TWinControl.h"

#include <QEventLoop>
#include <QPointer>

namespace kvtr {

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
inline constexpr const char* WindowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};
inline constexpr EnumType WindowStateType{"TWindowState", WindowStateNames};

enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
inline constexpr const char* PositionNames[] = {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
inline constexpr EnumType PositionType{"TPosition", PositionNames};

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
inline constexpr const char* BorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
inline constexpr EnumType BorderIconType{"TBorderIcon", BorderIconNames};

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
inline constexpr const char* FormBorderStyleNames[] = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
inline constexpr EnumType FormBorderStyleType{"TFormBorderStyle", FormBorderStyleNames};

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
inline constexpr const char* FormStyleNames[] = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
inline constexpr EnumType FormStyleType{"TFormStyle", FormStyleNames};

/// A top-level window. Create forms with CreateComponent<T>(owner) so that OnCreate runs after
/// the whole constructor (a form shown without it runs it on first show); free them with Free(),
/// Close (caFree), Release or their owner, so that OnDestroy runs while the form is whole.
///
/// Focus: the form keeps its own active control and moves it the way the original toolkit does
/// (OnExit up to the common container, innermost first, then OnEnter down to the new control,
/// outermost first); Qt focus from a person's click feeds the same path. It does not depend on
/// the window system's activation, so it works the same offscreen.
class KVTR_API TForm : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    /// Ends loading of the form and its components (Loaded on each), then OnCreate.
    void AfterConstruction() override;
    /// OnDestroy, while the form is still whole.
    void BeforeDestruction() override;

    TWinControl* ActiveControl() const { return m_activeControl; }
    /// Focuses control (through the focus path when the form is showing, else remembered).
    void SetActiveControl(TWinControl* control);
    /// The control the focus path has reached (normally equal to ActiveControl).
    TWinControl* FocusedControl() const { return m_focusedControl; }
    /// Runs the exit and enter steps from the current control to control. Raises what an OnExit
    /// or OnEnter handler raised; an OnExit that raises leaves the focus where it was. Returns false
    /// when a handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl* control);
    /// Focuses control when it can take the focus.
    void FocusControl(TWinControl* control);
    /// Tab order navigation from the active control.
    void SelectNextControl(bool goForward) { SelectNext(m_activeControl, goForward, true); }

    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool preview) { m_keyPreview = preview; }
    /// Presses a key at the focused control as a person would: key down (form first with
    /// KeyPreview), Tab and dialog keys, key press with the key's character, key up; what is left
    /// reaches the Qt widget. Returns true when the key was consumed by the layer.
    bool SimulateKey(Word key, TShiftState shift = {});
    /// Types a character (key press step only, then the widget).
    bool SimulateChar(char ch);
    /// Types text one character at a time: a character that is one byte in the focused control's
    /// character set goes through SimulateChar; a wider one (a Chinese character) reaches the
    /// widget whole, as a character typed through an input method does.
    void SimulateText(const QString& text);

    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result);
    bool IsModal() const { return m_modal; }
    /// Shows the form modally through the dialog driver and returns its modal result.
    virtual TModalResult ShowModal();
    /// Runs OnCloseQuery and OnClose; caHide hides, caFree frees (posted), caMinimize minimises.
    /// A modal form gets ModalResult mrCancel instead.
    void Close();
    bool CloseQuery();
    /// Frees the form once pending messages have been processed.
    void Release();

    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState state);
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);
    bool Scaled() const { return m_scaled; }
    void SetScaled(bool scaled) { m_scaled = scaled; }
    bool Active() const;

    TRect ClientRect() const override;
    void SetClientWidth(int width) override;
    void SetClientHeight(int height) override;
    void SetVisible(bool visible) override;
    bool CanFocus() const override;
    void SetFocus() override;

    const TNotifyEvent& OnCreate() const { return m_onCreate; }
    void SetOnCreate(TNotifyEvent handler) { m_onCreate = std::move(handler); }
    const TNotifyEvent& OnShow() const { return m_onShow; }
    void SetOnShow(TNotifyEvent handler) { m_onShow = std::move(handler); }
    const TNotifyEvent& OnHide() const { return m_onHide; }
    void SetOnHide(TNotifyEvent handler) { m_onHide = std::move(handler); }
    const TCloseEvent& OnClose() const { return m_onClose; }
    void SetOnClose(TCloseEvent handler) { m_onClose = std::move(handler); }
    const TCloseQueryEvent& OnCloseQuery() const { return m_onCloseQuery; }
    void SetOnCloseQuery(TCloseQueryEvent handler) { m_onCloseQuery = std::move(handler); }
    const TNotifyEvent& OnDestroy() const { return m_onDestroy; }
    void SetOnDestroy(TNotifyEvent handler) { m_onDestroy = std::move(handler); }
    const TNotifyEvent& OnActivate() const { return m_onActivate; }
    void SetOnActivate(TNotifyEvent handler) { m_onActivate = std::move(handler); }
    const TNotifyEvent& OnDeactivate() const { return m_onDeactivate; }
    void SetOnDeactivate(TNotifyEvent handler) { m_onDeactivate = std::move(handler); }
    const TNotifyEvent& OnResize() const { return m_onResize; }
    void SetOnResize(TNotifyEvent handler) { m_onResize = std::move(handler); }

    /// A control inside the form is leaving it: the focus falls back to its parent, without events.
    void ControlRemoving(TControl* control);
    /// A Qt key event arrived at control (or the form); runs the key path. True when consumed.
    /// typed holds the character the key types (one byte, or empty) and on return the one that
    /// should reach the widget (an OnKeyPress handler may change it).
    bool HandleQtKey(TWinControl* control, Word key, TShiftState shift, AnsiString& typed, bool release);
    /// The window system resized the form's window (a person dragged its border).
    void WidgetResized(int clientWidth, int clientHeight);
    /// The window system moved the form's window.
    void WidgetMoved(int left, int top);
    /// The event loop a screen driver runs for ShowModal; a modal result ends it.
    void SetModalLoop(QEventLoop* loop) { m_modalLoop = loop; }

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void ConstraintsChanged() override;
    void TextChanged() override;
    void BoundsChanged() override;
    void ColorChanged() override;
    void DefaultHandler(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void DoDestroy();
    /// Offers Return/Escape to the form's controls (default and cancel buttons).
    virtual bool DispatchDialogKey(Word key, TShiftState shift);

private:
    /// Gives the window the size limits of Constraints.
    void ApplySizeLimits();
    bool RunKeyDown(TWinControl* target, Word& key, TShiftState shift);
    bool RunKeyPress(TWinControl* target, char& ch);
    void RunKeyUp(TWinControl* target, Word& key, TShiftState shift);
    bool CloseModal();
    void SyncQtFocus();
    void EnsureCreated();
    void Activate();
    void ApplyWindowFlags();
    void ApplyPosition();
    TRect NonClientMargins() const;
    TWinControl* KeyTarget() const;

    TWinControl* m_activeControl = nullptr;
    TWinControl* m_focusedControl = nullptr;
    int m_focusCount = 0;
    bool m_keyPreview = false;
    bool m_active = false;
    bool m_modal = false;
    bool m_created = false;
    bool m_destroyRun = false;
    bool m_scaled = true;
    TModalResult m_modalResult = mrNone;
    TWindowState m_windowState = wsNormal;
    TPosition m_position = poDesigned;
    TBorderIcons m_borderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormBorderStyle m_borderStyle = bsSizeable;
    TFormStyle m_formStyle = fsNormal;
    TNotifyEvent m_onCreate;
    TNotifyEvent m_onShow;
    TNotifyEvent m_onHide;
    TCloseEvent m_onClose;
    TCloseQueryEvent m_onCloseQuery;
    TNotifyEvent m_onDestroy;
    TNotifyEvent m_onActivate;
    TNotifyEvent m_onDeactivate;
    TNotifyEvent m_onResize;
    /// The form's colour behind every child that has none of its own (edits keep theirs).
    void ApplyFaceColour();
    /// The bounds last announced with WM_MOVE and WM_SIZE.
    TRect m_announcedBounds;
    QPointer<QEventLoop> m_modalLoop;
};

/// The form that contains control (control itself when it is a form), null when none.
KVTR_API TForm* GetParentForm(const TControl* control);

} // namespace kvtr
