#pragma once
// The portal's users, fetched through the web-service library Tolvane.so: the request, the call
// and the reply.

#include "kvtr/Variant.h"

#include <utility>
#include <vector>

namespace kvtr {

using PortalUser = std::pair<AnsiString, AnsiString>; ///< code, name

/// The request for the portal's user list; the language follows the machine's code page.
AnsiString PortalRequest(const AnsiString& user, const AnsiString& company, const AnsiString& machineCodePage);

/// Posts request to the portal at address through Tolvane.so ("PORTAL.getAllUser"). The reply
/// file lies in a folder of this call's own, made under tempFolder and removed afterwards with the
/// file. Without the library the reply is empty and error stays empty; a failed call gives an
/// empty reply and the library's error text.
AnsiString CallPortal(const AnsiString& address, const AnsiString& request, const AnsiString& tempFolder, AnsiString& error);

/// The users of a portal reply: every Record's "Id" and "Name" field. A reply that is not XML,
/// too long, or whose Status code is not "0" gives false and the text to show in error.
bool ParsePortalReply(const AnsiString& reply, std::vector<PortalUser>& users, AnsiString& error);

} // namespace kvtr
