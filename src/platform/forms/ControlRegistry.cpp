/*
 * Keeps process-wide maps that let controls and top-level widgets be found by a numeric handle,
 * and controls be found from their widgets. Control handles and window handles come from one
 * counter that only grows, so no handle is reused. Releasing a control handle removes only its map
 * entry. Window entries go away by themselves when the widget is destroyed.
 */
#include "platform/forms/ControlRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace kvtr::ControlRegistry {

namespace {

struct Registry {
    QHash<HWND, TControl*> Handles;
    QHash<const QWidget*, TControl*> Widgets;
    QHash<HWND, QPointer<QWidget>> Windows;
    HWND NextHandle = 0x10000;

    HWND Next()
    {
        const HWND handle = NextHandle;
        // Both kinds of handles draw from this one counter, so a control handle never equals a
        // window handle.
        NextHandle += 4;
        return handle;
    }
};

Registry& Instance()
{
    static Registry registry;
    return registry;
}

} // namespace

HWND AllocateHandle(TControl* control)
{
    Registry& r = Instance();
    const HWND handle = r.Next();
    r.Handles.insert(handle, control);
    return handle;
}

HWND AllocateWindowHandle(QWidget* window)
{
    Registry& r = Instance();
    // Linear search, so asking again for the same window returns its existing handle.
    for (auto it = r.Windows.constBegin(); it != r.Windows.constEnd(); ++it)
        if (it.value() == window)
            return it.key();
    const HWND handle = r.Next();
    r.Windows.insert(handle, window);
    // Drops the entry once the widget is destroyed; until then the QPointer also turns null for a
    // dead widget.
    QObject::connect(window, &QObject::destroyed, [handle] { Instance().Windows.remove(handle); });
    return handle;
}

QWidget* FindWindow(HWND handle)
{
    // Null for an unknown handle or a destroyed window.
    return Instance().Windows.value(handle).data();
}

void ReleaseHandle(HWND handle)
{
    Instance().Handles.remove(handle);
}

TControl* FindControl(HWND handle)
{
    return Instance().Handles.value(handle, nullptr);
}

void RegisterWidget(const QWidget* widget, TControl* control)
{
    Instance().Widgets.insert(widget, control);
}

void UnregisterWidget(const QWidget* widget)
{
    Instance().Widgets.remove(widget);
}

TControl* ControlFromWidget(const QWidget* widget)
{
    const Registry& r = Instance();
    // Walks up the parent chain, so a child widget inside a control's widget maps to that control.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = r.Widgets.constFind(w);
        if (it != r.Widgets.constEnd())
            return it.value();
    }
    return nullptr;
}

} // namespace kvtr::ControlRegistry
