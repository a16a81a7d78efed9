/*
 * Treats a connection as open only while it holds a server object. Open never connects by itself
 * and succeeds only when SetAppServer has already handed one over.
 */
#include "framework/TSocketConnection.h"

#include "platform/runtime/SysUtils.h"

namespace kvtr {

const PropertyTable& TSocketConnection::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TSocketConnection", TComponent::Published(), {
        Property::Str("Address", &TSocketConnection::Address, &TSocketConnection::SetAddress),
        Property::Int("Port", &TSocketConnection::Port, &TSocketConnection::SetPort),
        Property::Str("ServerName", &TSocketConnection::ServerName, &TSocketConnection::SetServerName),
        Property::Bool("SupportCallbacks", &TSocketConnection::SupportCallbacks, &TSocketConnection::SetSupportCallbacks),
    });
    return table;
}

TSocketConnection::TSocketConnection(TComponent* owner)
    : TComponent(owner)
{
}

TSocketConnection::~TSocketConnection() = default;

void TSocketConnection::Open()
{
    if (Connected())
        return;
    // Without a server object Open always throws, naming the server name, address and port (211
    // unless set).
    throw EOleError(Format("Cannot connect to the application server %s at %s:%d",
                           {Variant(m_serverName), Variant(m_address), Variant(m_port)}));
}

void TSocketConnection::Close()
{
    // Closing only drops the server object, which makes Connected false.
    m_appServer = Variant();
}

} // namespace kvtr
