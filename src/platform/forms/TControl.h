#pragma once

#include "platform/forms/Controls.h"
#include "platform/classes/Events.h"
#include "platform/graphics/Graphics.h"
#include "platform/forms/Messages.h"
#include "platform/forms/TSizeConstraints.h"
#include "platform/classes/TComponent.h"
#include "platform/graphics/TFont.h"
#include "platform/runtime/Types.h"

#include <QPointer>

#include <functional>
#include <vector>

class QString;
class QWidget;

namespace kvtr {

class TWinControl;
class TPopupMenu;

using TMessageHandler = std::function<void(TMessage&)>;

/// A visual control. Each control owns one Qt widget that draws it, placed at its bounds inside
/// the parent's widget (no Qt layouts). The widget is made on first need by CreateWidget; until
/// then, and always, the control's own members hold its state. Subclasses keep their state in
/// members as well, push it to the widget only when HasWidget(), and build the widget from the
/// members in their CreateWidget override.
class KVTR_API TControl : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return m_parent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetLeft(int left) { SetBounds(left, m_top, m_width, m_height); }
    void SetTop(int top) { SetBounds(m_left, top, m_width, m_height); }
    void SetWidth(int width) { SetBounds(m_left, m_top, width, m_height); }
    void SetHeight(int height) { SetBounds(m_left, m_top, m_width, height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(m_left, m_top, m_width, m_height); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    /// The area children are placed in, at (0, 0).
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    virtual void SetClientWidth(int width);
    virtual void SetClientHeight(int height);
    /// A point of this control's client area in the coordinates of the form's client area.
    TPoint ClientToParentForm(TPoint p) const;
    /// A point of this control's client area in screen coordinates (through the form's position
    /// while no widget is shown).
    TPoint ClientToScreen(TPoint p) const;

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    /// The parent's sides this control follows when the parent's client area changes size; the
    /// distances are those of the last time the control was placed (or anchored).
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors anchors);
    /// The smallest and largest size SetBounds gives the control.
    TSizeConstraints* Constraints() const { return &m_constraints; }
    void SetConstraints(TSizeConstraints* constraints);

    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    /// Visible, and every parent up to the form visible too.
    bool Showing() const;
    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);

    AnsiString Caption() const { return GetControlText(); }
    void SetCaption(const AnsiString& text) { SetControlText(text); }
    AnsiString Text() const { return GetControlText(); }
    void SetText(const AnsiString& text) { SetControlText(text); }

    const AnsiString& Hint() const { return m_hint; }
    void SetHint(const AnsiString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool showHint);
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool parentShowHint);

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parentColor);

    TFont* Font() const { return &m_font; }
    /// Copies font's description (the control keeps its own font object).
    void SetFont(TFont* font);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont);

    /// The popup menu (the menu class lives with the standard controls, hence the templates;
    /// call them as PopupMenu() and SetPopupMenu(menu)). Cleared when the menu is freed.
    template <typename M = TPopupMenu>
    M* PopupMenu() const { return static_cast<M*>(m_popupMenu); }
    template <typename M = TPopupMenu>
    void SetPopupMenu(M* menu) { SetPopupMenuComponent(menu); }
    TComponent* PopupMenuComponent() const { return m_popupMenu; }
    void SetPopupMenuComponent(TComponent* menu);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor cursor);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    TControlStyle ControlStyle() const { return m_controlStyle; }
    void SetControlStyle(TControlStyle style) { m_controlStyle = style; }

    /// The window handle number, allocated on first use.
    HWND Handle() const;
    bool HandleAllocated() const { return m_handle != 0; }

    /// Sends a message through WndProc synchronously and returns its result.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Registers a handler for one message number (replacing an earlier one for that number).
    /// Handlers run before the control's own handling; a handler that leaves Result at 0 and
    /// wants the default handling calls DefaultHandler itself.
    void SetMessageHandler(UINT msg, TMessageHandler handler);
    void RemoveMessageHandler(UINT msg);
    virtual void WndProc(TMessage& message);
    /// The control's own handling of a message (mouse messages, close for forms ...).
    virtual void DefaultHandler(TMessage& message);

    void Invalidate();
    void Repaint();
    void Update();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    /// The Qt widget that draws the control, made on first call.
    QWidget* Widget();
    bool HasWidget() const { return !m_widget.isNull(); }
    /// Makes the widgets of this control (and of its children) now.
    virtual void CreateHandle();

    /// The code page of the control's font charset.
    int CodePage() const { return m_font.CodePage(); }
    /// Caption bytes to what the screen shows, decoded by the font's charset.
    QString ToScreenText(const AnsiString& bytes) const;
    /// Width in pixels of text as the control shows it: in the font its window draws with, else
    /// in its font.
    int ScreenTextWidth(const AnsiString& bytes) const;
    /// Text from the screen back to bytes of the font's charset.
    AnsiString FromScreenText(const QString& text) const;

    virtual void Click();
    virtual void DblClick();

    const TNotifyEvent& OnClick() const { return m_onClick; }
    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }
    const TNotifyEvent& OnDblClick() const { return m_onDblClick; }
    void SetOnDblClick(TNotifyEvent handler) { m_onDblClick = std::move(handler); }
    const TMouseEvent& OnMouseDown() const { return m_onMouseDown; }
    void SetOnMouseDown(TMouseEvent handler) { m_onMouseDown = std::move(handler); }
    const TMouseEvent& OnMouseUp() const { return m_onMouseUp; }
    void SetOnMouseUp(TMouseEvent handler) { m_onMouseUp = std::move(handler); }
    const TMouseMoveEvent& OnMouseMove() const { return m_onMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent handler) { m_onMouseMove = std::move(handler); }

    /// Mouse input; the Qt widget's mouse events and the mouse messages end here.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    /// The mouse came over the control, or left it; flat buttons show a frame while it is there.
    virtual void MouseEnter();
    virtual void MouseLeave();
    bool MouseInControl() const { return m_mouseInControl; }

    /// A dialog key (Return, Escape) that the focused control did not take, offered to every
    /// control of the form; a default or cancel button takes it and returns true.
    virtual bool DialogKey(Word key, TShiftState shift) { return false; }
    /// True when the control takes this key itself (a memo takes Return, an edit the arrows).
    virtual bool WantsKey(Word key, TShiftState shift) const { return false; }

    /// The parent changed its font: a control with ParentFont takes it.
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    virtual void ParentShowHintChanged();
    /// Pushes the hint to the widget's tool tip again (after the application's hint settings changed).
    void RefreshHint();

protected:
    /// Builds the control's widget (without a parent; the base parents and places it).
    /// The base makes a plain QWidget.
    virtual QWidget* CreateWidget();
    /// Called after CreateWidget: the base pushes bounds, visibility, enabled state, font,
    /// colour, hint and cursor. Overrides call the inherited operation first.
    virtual void InitWidget();
    virtual AnsiString GetControlText() const { return m_text; }
    /// Stores the text and calls TextChanged on a real change.
    virtual void SetControlText(const AnsiString& text);
    virtual void TextChanged() { }
    /// Pushes the font to the widget (decoded face name, size, style, colour); overrides call it.
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void EnabledChanged();
    virtual void VisibleChanged();
    virtual void BoundsChanged();
    /// ShowHint changed (here or, with ParentShowHint, above): pushes the tool tip.
    virtual void ShowHintChanged();
    void Notification(TComponent* component, TOperation operation) override;
    void SetParentWidgetOf(TControl* child);
    /// The constraints changed; the base holds the control's size within them.
    virtual void ConstraintsChanged();
    /// Asks the parent to realign its children (after bounds, visibility or Align changed).
    void RequestAlign();

    AnsiString m_text;

private:
    friend class TWinControl;
    void FontObjectChanged(TObject* sender);
    void ConstraintsObjectChanged(TObject* sender);
    /// Records the bounds and the parent's client size that the anchors keep distances from.
    void UpdateAnchorRules();
    /// Moves or stretches the control for the parent's new client size, by its anchors.
    void AnchorTo(int parentWidth, int parentHeight);
    void ApplyQtPalette();
    void DestroyWidget();

    TWinControl* m_parent = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    TAlign m_align = alNone;
    TAnchors m_anchors{akLeft, akTop};
    TRect m_anchorBounds;
    int m_anchorParentWidth = 0;
    int m_anchorParentHeight = 0;
    bool m_anchoring = false;
    mutable TSizeConstraints m_constraints;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    bool m_parentColor = false;
    bool m_colorAssigned = false;
    bool m_parentFont = true;
    bool m_leftPressed = false;
    bool m_mouseInControl = false;
    bool m_applyingParentFont = false;
    int m_helpContext = 0;
    TColor m_color = clBtnFace;
    TCursor m_cursor = crDefault;
    TControlStyle m_controlStyle;
    AnsiString m_hint;
    mutable TFont m_font;
    TComponent* m_popupMenu = nullptr;
    mutable HWND m_handle = 0;
    QPointer<QWidget> m_widget;
    std::vector<std::pair<UINT, TMessageHandler>> m_messageHandlers;
    TNotifyEvent m_onClick;
    TNotifyEvent m_onDblClick;
    TMouseEvent m_onMouseDown;
    TMouseEvent m_onMouseUp;
    TMouseMoveEvent m_onMouseMove;
};

/// Makes a component of class T owned by owner and named name; a control is also placed on parent
/// (when given). How forms build the components they were designed with.
template <typename T>
T* Make(TComponent* owner, TWinControl* parent, const char* name)
{
    T* component = new T(owner);
    component->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>)
        if (parent)
            component->SetParent(parent);
    return component;
}

/// The same for a control, placed at (left, top) with that size.
template <typename T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    T* control = Make<T>(owner, parent, name);
    control->SetBounds(left, top, width, height);
    return control;
}

} // namespace kvtr
