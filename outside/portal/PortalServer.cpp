/*
 * Runs a local HTTP server that answers one POST per connection with an XML user list. Accept
 * wires up each new socket. Read buffers the bytes per socket in m_pending until the header and
 * the Content-Length body are complete. After the configured delay, Respond writes the status line
 * and XML, then closes. PortalBehaviour can force the status code or replace the reply body.
 */
#include "PortalServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamWriter>

namespace {

// A connection whose buffered request grows past 1 MiB is aborted.
constexpr qsizetype MaxRequest = 1 << 20;

// Produces Response, then Status with code and Description, then Records holding one Record per
// user with an Id Field and a Name Field. writeEndDocument closes Records and Response.
QByteArray Reply(const QString& code, const QString& description, const QList<QPair<QString, QString>>& users)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement("Response");
    xml.writeStartElement("Status");
    xml.writeAttribute("code", code);
    xml.writeAttribute("Description", description);
    xml.writeEndElement();
    xml.writeStartElement("Records");
    for (const auto& user : users) {
        xml.writeStartElement("Record");
        for (const auto& [name, value] : {std::pair{QString("Id"), user.first}, std::pair{QString("Name"), user.second}}) {
            xml.writeStartElement("Field");
            xml.writeAttribute("name", name);
            xml.writeAttribute("value", value);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

} // namespace

PortalServer::PortalServer(QList<QPair<QString, QString>> users, PortalBehaviour behaviour)
    : m_users(std::move(users))
    , m_behaviour(std::move(behaviour))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
}

bool PortalServer::Listen(quint16 port)
{
    // Listens on loopback only. Port 0 lets the system choose a port, which Port() then reports.
    return m_server.listen(QHostAddress::LocalHost, port);
}

QByteArray PortalServer::Answer(const QByteArray& operation, const QByteArray& body) const
{
    // Status "1" means an unknown operation, "2" means the body has no "<Request", and "0" comes
    // with the users.
    if (operation != "PORTAL.getAllUser")
        return Reply("1", "unknown operation " + QString::fromUtf8(operation), {});
    if (!body.contains("<Request"))
        return Reply("2", "no request", {});
    return Reply("0", "", m_users);
}

void PortalServer::Accept()
{
    // One signal may cover several connections, so all pending ones are taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Removing the entry on destruction keeps m_pending from holding a deleted socket's
        // pointer.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
    }
}

void PortalServer::Read(QTcpSocket* socket)
{
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray& data = m_pending[socket];
    data += socket->readAll();
    if (data.size() > MaxRequest) {
        socket->abort();
        return;
    }
    // Header names are matched case-insensitively and values are trimmed, which also drops the
    // '\r' left by splitting on '\n'.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    QByteArray operation;
    qsizetype length = 0;
    for (const QByteArray& line : data.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
        else if (name == "x-operation")
            operation = line.mid(colon + 1).trimmed();
    }
    // With the header ending at offset 100 and a length of 20, at least 124 bytes are needed.
    if (data.size() < end + 4 + length)
        return;
    const QByteArray body = data.mid(end + 4, length);
    // The buffer is dropped once the request is complete. Any later data would start a new one.
    m_pending.remove(socket);
    // The socket is the timer's context, so the reply is dropped if the socket is destroyed during
    // the delay.
    QTimer::singleShot(m_behaviour.DelayMs, socket, [this, socket, operation, body] { Respond(socket, operation, body); });
}

void PortalServer::Respond(QTcpSocket* socket, const QByteArray& operation, const QByteArray& body)
{
    const QByteArray content = !m_behaviour.FixedBody.isEmpty() ? m_behaviour.FixedBody : Answer(operation, body);
    // Any status other than 200 gets the reason phrase "Error".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_behaviour.HttpStatus) + (m_behaviour.HttpStatus == 200 ? " OK" : " Error");
    head += "\r\nContent-Type: text/xml; charset=UTF-8\r\nConnection: close\r\nContent-Length: " + QByteArray::number(content.size())
        + "\r\n\r\n";
    socket->write(head + content);
    // Together with "Connection: close", this ends the exchange. The disconnected signal then
    // deletes the socket.
    socket->disconnectFromHost();
}
