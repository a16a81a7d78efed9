/*
 * Builds the host's main window, which lists the host's programs with uninstalled ones greyed and
 * disabled, and has buttons for opening a form, the job queue, the report viewer, the inbox and
 * quitting. Opening runs the chosen program through the host. When the form reports submitted
 * work, its job identifier is kept for the status line and for the report viewer. A timer re-reads
 * the unread message count every InboxRefreshMs. The inbox window is made on demand, held through
 * a QPointer, and refreshes the count when a message is read.
 */
#include "host/ProgramsWindow.h"

#include "host/HostMessageBox.h"
#include "host/HostProgram.h"
#include "host/HostText.h"
#include "host/HostWords.h"
#include "host/InboxWindow.h"
#include "host/JobQueueWindow.h"

#include "demodb/Inbox.h"

#include "platform/runtime/CodePage.h"
#include "platform/forms/ControlRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvtr::host {

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

ProgramsWindow::ProgramsWindow(HostProgram& host)
    : m_host(host)
    , m_language(host.Context()->Language)
{
    const auto word = [this](HostWord w) { return HostQText(m_language, w); };
    setWindowTitle(word(HostWord::ProgramsTitle) + QStringLiteral(" - ") + Text(host.Installation().Folder()));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(word(HostWord::ProgramsPrompt), this));
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({word(HostWord::ProgramColumn), word(HostWord::NameColumn), word(HostWord::ModuleColumn)});
    m_list->setRootIsDecorated(false);
    // Column 1, the name, takes the spare width.
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    FillList();
    layout->addWidget(m_list);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    m_open = new QPushButton(word(HostWord::Open), this);
    auto* jobs = new QPushButton(word(HostWord::JobQueue), this);
    auto* reports = new QPushButton(word(HostWord::ReportViewer), this);
    reports->setObjectName("ReportViewer");
    auto* quit = new QPushButton(word(HostWord::Quit), this);
    m_inboxButton = new QPushButton(this);
    m_inboxButton->setObjectName("Inbox");
    m_open->setDefault(true);
    buttons->addWidget(m_inboxButton);
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(jobs);
    buttons->addWidget(reports);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(m_open, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Column 0's UserRole data holds whether the module is installed, so Open is enabled only
        // on an installed line; no current item disables it too.
        m_open->setEnabled(item && item->data(0, Qt::UserRole).toBool());
    });
    // FillList chose its item before the handler above was connected, so the first state is set
    // here by hand.
    m_open->setEnabled(m_list->currentItem() != nullptr);
    connect(jobs, &QPushButton::clicked, this, [this] { ShowJobs(); });
    connect(reports, &QPushButton::clicked, this, [this] { ShowReports(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_inboxButton, &QPushButton::clicked, this, [this] { ShowInbox(); });
    m_inboxTimer = new QTimer(this);
    m_inboxTimer->setInterval(InboxRefreshMs);
    connect(m_inboxTimer, &QTimer::timeout, this, [this] { UpdateInboxCount(); });
    m_inboxTimer->start();
    // Read once now so the button has its text before the first tick.
    UpdateInboxCount();
}

void ProgramsWindow::FillList()
{
    const QString notInstalled = QStringLiteral(" (") + HostQText(m_language, HostWord::NotInstalled) + QStringLiteral(")");
    for (const auto& program : m_host.Programs()) {
        auto* item = new QTreeWidgetItem(m_list, {Text(program.Code), Text(program.Name),
                                                  Text(program.Module) + (program.Installed ? QString() : notInstalled)});
        item->setData(0, Qt::UserRole, program.Installed);
        if (!program.Installed)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        // The host's configured program wins when installed; otherwise the first installed line
        // stays chosen, since later lines take over only when nothing is current. With installed A
        // and B and B configured, A is chosen first, then B.
        if (program.Installed && (program.Code == m_host.Options().Program || !m_list->currentItem()))
            m_list->setCurrentItem(item);
    }
}

void ProgramsWindow::OpenSelected()
{
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    // Column 0 holds the program code, used as the message title below.
    const std::string program = item->text(0).toStdString();
    // A program whose module is missing cannot open; its line says so.
    if (!item->data(0, Qt::UserRole).toBool())
        return;
    try {
        const ModuleRunner::Outcome outcome = m_host.RunOnScreen(program, ControlRegistry::AllocateWindowHandle(this));
        // The form has already told the person that the work was submitted; the host only
        // keeps its identifier in view.
        if (outcome.ResultCode == ControllerResultSubmitted)
            m_lastJob = Utf8Of(outcome.ResultValue, AnsiCodePage());
        if (outcome.ResultCode == ControllerResultSubmitted)
            m_status->setText(HostQText(m_language, HostWord::LastJob) + QStringLiteral(" ")
                              + Text(Utf8Of(outcome.ResultValue, AnsiCodePage())) + QStringLiteral(" (") + Text(program)
                              + QStringLiteral(")"));
        else if (outcome.ExecuteResult != 0)
            ShowHostMessage(this, QMessageBox::Warning, Text(program), HostQText(m_language, HostWord::FormFailed), m_language);
    } catch (const std::exception& error) {
        // Any std::exception from running the program shows as a critical message titled with the
        // program code.
        ShowHostMessage(this, QMessageBox::Critical, Text(program), Text(error.what()), m_language);
    }
}

void ProgramsWindow::ShowJobs()
{
    // The job window is modal and lives only while exec runs, so each press reads the queue
    // afresh.
    JobQueueWindow window(this, m_host.Context()->Database, m_language, m_host.Options().User);
    window.exec();
}

void ProgramsWindow::UpdateInboxCount()
{
    int unread = 0;
    try {
        // A busy database leaves the button's previous text and weight untouched.
        unread = demodb::Inbox(m_host.Context()->Database).UnreadCount(m_host.Options().User);
    } catch (const std::exception&) {
        // A database busy for longer than its timeout: the count is read again shortly.
        return;
    }
    m_inboxButton->setText(HostQText(m_language, HostWord::Messages) + QStringLiteral(" (") + QString::number(unread) + QStringLiteral(")"));
    QFont font = m_inboxButton->font();
    // Bold marks unread messages; a count of zero returns the button to normal weight.
    font.setBold(unread > 0);
    m_inboxButton->setFont(font);
}

InboxWindow* ProgramsWindow::Inbox() const
{
    // The QPointer becomes null once the inbox window is destroyed, so this returns nullptr then.
    return m_inbox.data();
}

void ProgramsWindow::ShowInbox()
{
    // The inbox is made once and reused; if it has been destroyed, the null QPointer makes a new
    // one, wired again to refresh the count.
    if (!m_inbox) {
        m_inbox = new InboxWindow(this, m_host.Context()->Database, m_host.Options().User, m_language);
        m_inbox->SetOnRead([this] { UpdateInboxCount(); });
    }
    m_inbox->show();
    m_inbox->raise();
    m_inbox->activateWindow();
}

void ProgramsWindow::ShowReports()
{
    // The last submitted work, when there is one, is the report a person wants to see.
    m_host.OpenReportViewer(m_lastJob);
}

} // namespace kvtr::host
