#pragma once
// The message inbox of the users: the notifications of finished and failed runs that the host
// shows its user.

#include "demodb/DemoDatabase.h"

#include <optional>
#include <string>
#include <vector>

namespace kvtr::demodb {

struct InboxMessage {
    long long MessageId = 0;
    std::string Recipient; ///< user code
    std::string JobId;
    std::optional<int> RunNo;
    std::string Created;   ///< "YYYY-MM-DD hh:mm:ss"
    std::string Title;     ///< UTF-8
    std::string Body;      ///< UTF-8
    bool Read = false;
};

class Inbox {
public:
    explicit Inbox(const DemoDatabase& db);

    /// Stores a message for a user and answers its identifier.
    long long Add(const std::string& recipient, const std::string& jobId, std::optional<int> runNo,
                  const std::string& title, const std::string& body, const std::string& created);

    /// The user's messages, newest first.
    std::vector<InboxMessage> MessagesOf(const std::string& recipient) const;
    int UnreadCount(const std::string& recipient) const;
    /// Marks one of the user's messages read; false when the user has no such message.
    bool MarkRead(const std::string& recipient, long long messageId);

private:
    const DemoDatabase& m_db;
};

} // namespace kvtr::demodb
