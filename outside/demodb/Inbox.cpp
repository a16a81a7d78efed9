/*
 * Stores users' notification messages in the INBOX table through the shared DemoDatabase
 * connection: Add inserts one row, MessagesOf and UnreadCount read one recipient's rows, and
 * MarkRead flags one. Every read and update is filtered by recipient, so one user's calls never
 * see or change another user's messages.
 */
#include "demodb/Inbox.h"

#include <sqlite3.h>

namespace kvtr::demodb {

Inbox::Inbox(const DemoDatabase& db)
    : m_db(db)
{
}

long long Inbox::Add(const std::string& recipient, const std::string& jobId, std::optional<int> runNo,
                     const std::string& title, const std::string& body, const std::string& created)
{
    SqlStatement insert = m_db.Prepare("INSERT INTO INBOX (RECIPIENT, JOBID, RUNNO, CREATED, TITLE, BODY) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, recipient).Bind(2, jobId);
    // Parameter 3 stays unbound when there is no run number, and SQLite stores an unbound
    // parameter as NULL.
    if (runNo)
        insert.Bind(3, *runNo);
    insert.Bind(4, created).Bind(5, title).Bind(6, body).Run();
    // The rowid of the most recent insert on this connection, which is the row just inserted.
    return sqlite3_last_insert_rowid(m_db.Handle());
}

std::vector<InboxMessage> Inbox::MessagesOf(const std::string& recipient) const
{
    SqlStatement query = m_db.Prepare("SELECT MSGID, RECIPIENT, JOBID, RUNNO, CREATED, TITLE, BODY, READ FROM INBOX "
                                      "WHERE RECIPIENT = ?1 ORDER BY MSGID DESC");
    query.Bind(1, recipient);
    std::vector<InboxMessage> messages;
    while (query.Step()) {
        InboxMessage m;
        m.MessageId = query.Int(0);
        m.Recipient = query.Text(1);
        m.JobId = query.Text(2);
        if (!query.IsNull(3))
            m.RunNo = static_cast<int>(query.Int(3));
        m.Created = query.Text(4);
        m.Title = query.Text(5);
        m.Body = query.Text(6);
        m.Read = query.Int(7) != 0;
        messages.push_back(std::move(m));
    }
    return messages;
}

int Inbox::UnreadCount(const std::string& recipient) const
{
    SqlStatement query = m_db.Prepare("SELECT COUNT(*) FROM INBOX WHERE RECIPIENT = ?1 AND READ = 0");
    query.Bind(1, recipient);
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

bool Inbox::MarkRead(const std::string& recipient, long long messageId)
{
    SqlStatement update = m_db.Prepare("UPDATE INBOX SET READ = 1 WHERE MSGID = ?1 AND RECIPIENT = ?2");
    update.Bind(1, messageId).Bind(2, recipient).Run();
    // sqlite3_changes counts matched rows, so a message already read still answers true; another
    // user's message answers false.
    return sqlite3_changes(m_db.Handle()) > 0;
}

} // namespace kvtr::demodb
