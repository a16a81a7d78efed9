/*
 * Keeps two process-wide maps in one registry, made on first use: handle numbers to controls, and
 * Qt widgets to controls. Handles come from a counter that only grows, so a released handle is
 * never handed out again.
 */
#include "ControlRegistry.h"

#include <QHash>
#include <QWidget>

namespace kvtr::ControlRegistry {

namespace {

struct Registry {
    QHash<HWND, TControl*> Handles;
    QHash<const QWidget*, TControl*> Widgets;
    HWND NextHandle = 0x10000;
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
    const HWND handle = r.NextHandle;
    // Steps of 4 from 0x10000, so the first three handles are 0x10000, 0x10004 and 0x10008.
    r.NextHandle += 4;
    r.Handles.insert(handle, control);
    return handle;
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
    // A child widget with no entry of its own resolves to its nearest registered ancestor. Null
    // comes back when no ancestor is registered.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = r.Widgets.constFind(w);
        if (it != r.Widgets.constEnd())
            return it.value();
    }
    return nullptr;
}

} // namespace kvtr::ControlRegistry
