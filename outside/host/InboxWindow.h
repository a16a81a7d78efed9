#pragma once
// The host's window on the user's message inbox: the notifications of the work queue's runs,
// newest first, unread ones in bold; opening a message shows it and marks it read. The list
// follows the inbox while the window is open.

#include "demodb/DemoDatabase.h"
#include "demodb/Inbox.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;

namespace kvtr::host {

class InboxWindow : public QWidget {
public:
    /// How often the open window reads the inbox again.
    static constexpr int RefreshMs = 2000;

    /// A window of its own (over parent) that frees itself when closed.
    InboxWindow(QWidget* parent, const demodb::DemoDatabase& database, std::string user, demodb::Language language);

    /// The messages: state (unread/read), time, title, work.
    QTableWidget* Messages() const { return m_list; }
    /// The opened message's title and time, or why there is none.
    QLabel* Heading() const { return m_heading; }
    QPlainTextEdit* Body() const { return m_body; }

    /// Reads the messages again, keeping the opened one.
    void Refresh();
    /// Shows message number row (from 0) of the list and marks it read.
    void OpenMessage(int row);
    /// Called when a message was marked read.
    void SetOnRead(std::function<void()> onRead) { m_onRead = std::move(onRead); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillList(long long chosen);

    const demodb::DemoDatabase& m_database;
    std::string m_user;
    demodb::Language m_language;
    std::vector<demodb::InboxMessage> m_messages; // newest first, as listed
    std::function<void()> m_onRead;
    QTableWidget* m_list = nullptr;
    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace kvtr::host
