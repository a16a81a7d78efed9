#pragma once
// The portal stand-in's HTTP side: one POST per connection, answered from a list of users.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

struct PortalBehaviour {
    int HttpStatus = 200;     ///< status of every answer
    int DelayMs = 0;          ///< wait this long before answering
    QByteArray FixedBody;     ///< answer this body instead of the user list (when not empty)
};

class PortalServer : public QObject {
public:
    PortalServer(QList<QPair<QString, QString>> users, PortalBehaviour behaviour);
    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }

    /// The reply to a request body for an operation: the user list, or a status other than 0.
    QByteArray Answer(const QByteArray& operation, const QByteArray& body) const;

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Respond(QTcpSocket* socket, const QByteArray& operation, const QByteArray& body);

    QTcpServer m_server;
    QList<QPair<QString, QString>> m_users;
    PortalBehaviour m_behaviour;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
