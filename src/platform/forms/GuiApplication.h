#pragma once
// The toolkit's application object for a library whose host may not have made one.

#include <kvtr/Variant.h>

#include <functional>

namespace kvtr {

/// Makes sure the toolkit's widget application exists: the host's own when it made one, else one
/// made here (kept until the process ends). False, with the reason, when none can be had: the host
/// made an application without widgets, or there is no display to show windows on. Never aborts
/// the process, as the toolkit does when it is asked for a window it cannot make.
KVTR_API bool EnsureGuiApplication(AnsiString& reason);

/// True when EnsureGuiApplication made the application: no host loop runs its events then.
KVTR_API bool OwnsGuiApplication();

/// Runs the toolkit's events and the posted window messages that are waiting, without waiting for more.
KVTR_API void ServePendingEvents();

/// Runs the toolkit's events and the posted window messages, waiting for more, as long as
/// condition holds (checked after each round).
KVTR_API void ServeEventsWhile(const std::function<bool()>& condition);

} // namespace kvtr
