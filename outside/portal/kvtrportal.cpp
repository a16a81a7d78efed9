// kvtrportal [--db FILE] [--port N] [--status CODE] [--delay MS] [--body FILE]
// The portal stand-in: answers "PORTAL.getAllUser" with the users (VXRMA) of a demo database.
// It prints "port N" once it listens, so that a caller may start it on port 0.

#include "PortalServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Returns the rows of VXRMA as (MA001, MA002) pairs ordered by MA001. ok becomes false when the
// file cannot be opened read-only or the query cannot be prepared.
QList<QPair<QString, QString>> ReadUsers(const QString& path, bool& ok)
{
    QList<QPair<QString, QString>> users;
    sqlite3* db = nullptr;
    ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    if (ok)
        ok = sqlite3_prepare_v2(db, "SELECT MA001, MA002 FROM VXRMA ORDER BY MA001", -1, &statement, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(statement) == SQLITE_ROW)
        users.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)))});
    // Both calls are no-ops on null, so they also run after a failed open or prepare. A failed
    // open may still have allocated a handle that must be closed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return users;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    PortalBehaviour behaviour;
    QString database;
    quint16 port = 0;
    // Options are read in name and value pairs. A last option left without a value is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == "--db")
            database = value;
        else if (name == "--port")
            port = static_cast<quint16>(value.toUInt());
        else if (name == "--status")
            behaviour.HttpStatus = value.toInt();
        else if (name == "--delay")
            behaviour.DelayMs = value.toInt();
        else if (name == "--body") {
            QFile file(value);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "kvtrportal: cannot read %s\n", qPrintable(value));
                return 2;
            }
            behaviour.FixedBody = file.readAll();
        } else {
            std::fprintf(stderr, "kvtrportal: unknown option %s\n", qPrintable(name));
            return 2;
        }
    }
    bool ok = true;
    // Without --db the user list is empty and ok stays true.
    const auto users = database.isEmpty() ? QList<QPair<QString, QString>>() : ReadUsers(database, ok);
    if (!ok) {
        std::fprintf(stderr, "kvtrportal: cannot read the users of %s\n", qPrintable(database));
        return 2;
    }
    PortalServer server(users, behaviour);
    if (!server.Listen(port)) {
        std::fprintf(stderr, "kvtrportal: cannot listen on port %u\n", port);
        return 2;
    }
    // The port is printed only after listening succeeded, so a caller that asked for port 0 learns
    // the real one. The flush matters because stdout is buffered when piped.
    std::printf("port %u\n", server.Port());
    std::fflush(stdout);
    // The event loop runs until the process ends.
    return app.exec();
}
