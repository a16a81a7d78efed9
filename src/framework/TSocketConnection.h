#pragma once
// The connection to the report application server. On this machine (127.0.0.1) the caller creates
// the server object in process and hands it over; a remote address is not reachable in this build.

#include "platform/classes/TComponent.h"

#include <kvtr/Variant.h>

namespace kvtr {

class TSocketConnection : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TSocketConnection(TComponent* owner);
    ~TSocketConnection() override;

    const AnsiString& Address() const { return m_address; }
    void SetAddress(const AnsiString& address) { m_address = address; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    /// The ProgID of the server object.
    const AnsiString& ServerName() const { return m_serverName; }
    void SetServerName(const AnsiString& name) { m_serverName = name; }
    /// The object broker that picks a server; null to connect to Address directly.
    TComponent* ObjectBroker() const { return m_broker; }
    void SetObjectBroker(TComponent* broker) { m_broker = broker; }
    bool SupportCallbacks() const { return m_callbacks; }
    void SetSupportCallbacks(bool on) { m_callbacks = on; }

    bool Connected() const { return !m_appServer.IsEmptyOrNull(); }
    /// Connects to Address and takes its server object. Raises EOleError when the server cannot be reached.
    void Open();
    void Close();
    /// The server object of the connection (empty while closed).
    const Variant& AppServer() const { return m_appServer; }
    /// Hands the connection a server object created elsewhere (the in-process server).
    void SetAppServer(const Variant& server) { m_appServer = server; }

private:
    AnsiString m_address;
    int m_port = 211;
    AnsiString m_serverName;
    TComponent* m_broker = nullptr;
    bool m_callbacks = false;
    Variant m_appServer;
};

} // namespace kvtr
