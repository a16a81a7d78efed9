/*
 * Shows one user's inbox as a four-column table above a heading and a read-only body, and keeps it
 * current with a timer that reloads it every RefreshMs while the window is shown. Refresh reads
 * the messages through demodb::Inbox into m_messages, whose order is the table's row order, and
 * FillList rewrites the rows while keeping the message chosen before by its id. Choosing a row
 * calls OpenMessage, which shows the message, marks it read in the database and then in m_messages
 * and the table, and finally calls m_onRead.
 */
#include "host/InboxWindow.h"

#include "host/HostWords.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kvtr::host {

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The work a message belongs to is the job id alone, or the job id with its run number after " #"
// when there is one. For example, job J7 with run 3 gives "J7 #3".
QString WorkText(const demodb::InboxMessage& message)
{
    return message.RunNo ? Text(message.JobId) + QStringLiteral(" #") + QString::number(*message.RunNo) : Text(message.JobId);
}

} // namespace

InboxWindow::InboxWindow(QWidget* parent, const demodb::DemoDatabase& database, std::string user, demodb::Language language)
    : QWidget(parent, Qt::Window)
    , m_database(database)
    , m_user(std::move(user))
    , m_language(language)
{
    const auto word = [language](HostWord w) { return HostQText(language, w); };
    setObjectName("Inbox");
    // With WA_DeleteOnClose the window frees itself when closed, so a caller must not use the
    // pointer afterwards. m_database is a reference, so the database must outlive the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(word(HostWord::InboxTitle) + QStringLiteral(" - ") + Text(m_user));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_list = new QTableWidget(0, 4, splitter);
    m_list->setHorizontalHeaderLabels({word(HostWord::StateColumn), word(HostWord::TimeColumn), word(HostWord::TitleColumn),
                                       word(HostWord::JobColumn)});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->setVisible(false);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto* message = new QWidget(splitter);
    auto* messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    m_heading = new QLabel(message);
    m_heading->setWordWrap(true);
    m_heading->setTextFormat(Qt::PlainText);
    messageLayout->addWidget(m_heading);
    m_body = new QPlainTextEdit(message);
    m_body->setReadOnly(true);
    messageLayout->addWidget(m_body);
    layout->addWidget(splitter);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(word(HostWord::Close), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    layout->addWidget(buttons);
    // Only the new row is used. Moving between cells of the same row opens that message again, and
    // OpenMessage then stops before marking, because the message is already read.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) { OpenMessage(row); });
    m_timer = new QTimer(this);
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    // This first Refresh fills the list before the window is shown. From then on the timer repeats
    // it.
    Refresh();
}

void InboxWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only while the window is visible: showEvent starts it and hideEvent stops it,
    // so a hidden window does not query the inbox.
    m_timer->start();
}

void InboxWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void InboxWindow::Refresh()
{
    const int row = m_list->currentRow();
    // The chosen message is remembered by its id, not by its row, because new messages arrive at
    // the top and shift the rows. The id is 0 when no row is current.
    const long long chosen = row >= 0 && row < static_cast<int>(m_messages.size()) ? m_messages[static_cast<std::size_t>(row)].MessageId : 0;
    try {
        m_messages = demodb::Inbox(m_database).MessagesOf(m_user);
    } catch (const std::exception& error) {
        // The last list stays in view; the next refresh tries again.
        m_heading->setText(Text(error.what()));
        return;
    }
    FillList(chosen);
}

void InboxWindow::FillList(long long chosen)
{
    // Signals are blocked while the rows are rewritten and the current cell is reset. Without
    // this, currentCellChanged would call OpenMessage and mark a message read just because the
    // list was refreshed.
    const QSignalBlocker block(m_list);
    // Columns are fitted to their contents only when the list goes from empty to filled, so a
    // refresh every two seconds does not undo a width the user set.
    const bool wasEmpty = m_list->rowCount() == 0;
    m_list->setRowCount(static_cast<int>(m_messages.size()));
    int chosenRow = -1;
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        const demodb::InboxMessage& message = m_messages[i];
        if (message.MessageId == chosen)
            chosenRow = static_cast<int>(i);
        const QStringList texts{HostQText(m_language, message.Read ? HostWord::Read : HostWord::Unread), Text(message.Created),
                                Text(message.Title), WorkText(message)};
        for (int c = 0; c < texts.size(); ++c) {
            // Each refresh replaces every item with a new one. An unread message is bold in all
            // four of its columns.
            auto* item = new QTableWidgetItem(texts[c]);
            QFont font = item->font();
            font.setBold(!message.Read);
            item->setFont(font);
            m_list->setItem(static_cast<int>(i), c, item);
        }
    }
    if (wasEmpty && !m_messages.empty())
        m_list->resizeColumnsToContents();
    // Restores the remembered message's row, or clears the current cell when that message is gone.
    // Because signals are blocked, the heading and body keep showing the message opened last.
    m_list->setCurrentCell(chosenRow, chosenRow < 0 ? -1 : 0);
    if (m_messages.empty()) {
        m_heading->setText(HostQText(m_language, HostWord::NoMessages));
        m_body->clear();
    }
}

void InboxWindow::OpenMessage(int row)
{
    // Rows outside the list are ignored, including the -1 that a cleared current cell passes.
    if (row < 0 || row >= static_cast<int>(m_messages.size()))
        return;
    demodb::InboxMessage& message = m_messages[static_cast<std::size_t>(row)];
    m_heading->setText(Text(message.Title) + QStringLiteral("\n") + Text(message.Created) + QStringLiteral("  ") + WorkText(message));
    m_body->setPlainText(Text(message.Body));
    if (message.Read)
        return;
    try {
        // The database is marked first, and the local copy and the row change only when that
        // succeeds. A failure appends the error to the heading and leaves the message unread and
        // bold, so opening it again tries again.
        demodb::Inbox(m_database).MarkRead(m_user, message.MessageId);
    } catch (const std::exception& error) {
        m_heading->setText(m_heading->text() + QStringLiteral("\n") + Text(error.what()));
        return;
    }
    message.Read = true;
    const QSignalBlocker block(m_list);
    for (int c = 0; c < m_list->columnCount(); ++c)
        if (QTableWidgetItem* item = m_list->item(row, c)) {
            QFont font = item->font();
            font.setBold(false);
            item->setFont(font);
        }
    if (QTableWidgetItem* state = m_list->item(row, 0))
        state->setText(HostQText(m_language, HostWord::Read));
    // Called only after a successful mark, so opening a message that is already read never calls
    // it.
    if (m_onRead)
        m_onRead();
}

} // namespace kvtr::host
