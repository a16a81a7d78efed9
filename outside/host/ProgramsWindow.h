#pragma once
// The host's main window on screen: the report programs of the program master (those whose
// module is not installed are shown greyed and cannot open); opening one shows its option form.
// A button shows how many of the user's messages are unread and opens the inbox.

#include "demodb/DemoDatabase.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace kvtr::host {

class HostProgram;
class InboxWindow;

class ProgramsWindow : public QWidget {
public:
    explicit ProgramsWindow(HostProgram& host);

    QTreeWidget* List() const { return m_list; }
    /// The line under the list: the work the last opened form submitted.
    QLabel* Status() const { return m_status; }
    QPushButton* OpenButton() const { return m_open; }
    /// Opens the chosen program's form (not one whose module is not installed).
    void OpenSelected();
    void ShowJobs();
    /// Opens the report viewer of the host's user, on the last submitted work's report.
    void ShowReports();
    /// The button of the inbox: "消息 (3)" with the count of unread messages.
    QPushButton* InboxButton() const { return m_inboxButton; }
    /// Opens the user's inbox (or brings it to the front when it is open).
    void ShowInbox();
    /// The open inbox window, or nullptr.
    InboxWindow* Inbox() const;
    /// Reads the count of unread messages again.
    void UpdateInboxCount();

    /// How often the count of unread messages is read again.
    static constexpr int InboxRefreshMs = 2000;

private:
    void FillList();

    HostProgram& m_host;
    demodb::Language m_language;
    QTreeWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_inboxButton = nullptr;
    QPointer<InboxWindow> m_inbox;
    QTimer* m_inboxTimer = nullptr;
    std::string m_lastJob;
};

} // namespace kvtr::host
