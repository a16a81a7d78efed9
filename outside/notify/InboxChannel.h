#pragma once

#include "notify/NotifyChannel.h"

#include "demodb/DemoDatabase.h"

namespace kvtr::notify {

/// Stores the message in the recipient's inbox of the demo database, where the host shows it.
class InboxChannel : public NotifyChannel {
public:
    explicit InboxChannel(const demodb::DemoDatabase& db);

    std::string Name() const override { return "message"; }
    std::string Deliver(const NotifyRecipient& to, const RunNotice& notice, const std::string& title,
                        const std::string& body) override;

private:
    const demodb::DemoDatabase& m_db;
};

} // namespace kvtr::notify
