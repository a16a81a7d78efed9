/*
 * Keeps saved event handlers in insertion order under a "component.event" key; Find scans them and
 * returns the first match, ignoring case.
 */
#include "framework/THandlerStore.h"

#include "platform/runtime/SysUtils.h"

namespace kvtr {

void THandlerStore::Save(const AnsiString& componentName, const AnsiString& eventName, const TMethod& handler)
{
    // Unassigned handlers are dropped, so an empty result from Find means nothing was saved.
    if (!handler.IsAssigned())
        return;
    m_entries.push_back({componentName + "." + eventName, handler});
}

TMethod THandlerStore::Find(const AnsiString& componentName, const AnsiString& eventName) const
{
    const AnsiString key = componentName + "." + eventName;
    for (const Entry& entry : m_entries)
        if (SameText(entry.Key, key))
            return entry.Handler;
    return {};
}

} // namespace kvtr
