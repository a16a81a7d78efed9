#pragma once
// The handlers a control had before the form put its own in front of them, by control and event.

#include "platform/classes/Events.h"

#include <kvtr/Variant.h>

#include <vector>

namespace kvtr {

class THandlerStore {
public:
    /// Keeps handler as the one that componentName's eventName ("OnEnter") had. The first handler
    /// saved for a name stays: a later save never replaces it. An unassigned handler is not saved.
    void Save(const AnsiString& componentName, const AnsiString& eventName, const TMethod& handler);
    /// The handler saved for that name and event; an unassigned one when none was saved.
    TMethod Find(const AnsiString& componentName, const AnsiString& eventName) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        AnsiString Key; ///< name + "." + event, compared without regard to case
        TMethod Handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace kvtr
