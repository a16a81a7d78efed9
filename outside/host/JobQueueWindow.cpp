/*
 * Shows the work queue as three linked tables: the jobs, newest first; the runs of the chosen job;
 * and the chosen job's conditions. Buttons cancel a job or queue an ended run again. Refresh
 * reloads the jobs from demodb::JobQueue, FillJobs rewrites their rows while keeping the chosen
 * job by id, and ShowJob loads that job's runs and, only when another job is chosen, its
 * conditions. m_records and m_runs hold the rows in table order, so ChosenJob and ChosenRun map
 * the current rows back to records. A timer repeats Refresh every RefreshMs while the dialog is
 * shown.
 */
#include "host/JobQueueWindow.h"

#include "host/HostWords.h"
#include "host/JobConditions.h"
#include "host/JobTexts.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kvtr::host {

namespace {

// Builds a read-only table that selects one whole row at a time. Each row is the font height plus
// 6 pixels high, and the last column stretches to the window's width.
QTableWidget* MakeTable(QWidget* parent, const QStringList& headers)
{
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Sets the texts of a row, keeping the items that are there, so that a refresh of the same
// lists changes only what changed.
void SetRow(QTableWidget* table, int row, const std::vector<std::string>& texts)
{
    for (std::size_t c = 0; c < texts.size(); ++c) {
        const QString text = QString::fromStdString(texts[c]);
        // Comparing first avoids touching each unchanged cell on every refresh.
        if (QTableWidgetItem* item = table->item(row, static_cast<int>(c))) {
            if (item->text() != text)
                item->setText(text);
        } else {
            table->setItem(row, static_cast<int>(c), new QTableWidgetItem(text));
        }
    }
}

// Fills a table with rows of texts; its columns fit their contents when it was empty before.
void SetRows(QTableWidget* table, const std::vector<std::vector<std::string>>& rows)
{
    const bool wasEmpty = table->rowCount() == 0;
    // setRowCount drops the surplus rows when the list shrank and adds empty rows when it grew;
    // SetRow then fills the empty ones.
    table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        SetRow(table, static_cast<int>(r), rows[r]);
    if (wasEmpty && !rows.empty())
        table->resizeColumnsToContents();
}

} // namespace

JobQueueWindow::JobQueueWindow(QWidget* parent, const demodb::DemoDatabase& database, demodb::Language language, std::string user)
    : QDialog(parent)
    , m_database(database)
    , m_language(language)
{
    const auto word = [language](HostWord w) { return HostQText(language, w); };
    setWindowTitle(word(HostWord::JobQueue));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    m_jobs = MakeTable(this, {word(HostWord::JobColumn), word(HostWord::ProgramColumn), word(HostWord::StateColumn),
                              word(HostWord::CompanyColumn), word(HostWord::SubmitterColumn), word(HostWord::SubmittedColumn),
                              word(HostWord::RunAtColumn), word(HostWord::NextRunColumn), word(HostWord::FailureColumn)});
    // The stretch factors 3, 2 and 2 share extra height among the jobs, runs and conditions
    // tables.
    layout->addWidget(m_jobs, 3);
    layout->addWidget(new QLabel(word(HostWord::RunsOfJob), this));
    m_runTable = MakeTable(this, {word(HostWord::RunColumn), word(HostWord::ScheduledColumn), word(HostWord::StartedColumn),
                                  word(HostWord::EndedColumn), word(HostWord::StateColumn), word(HostWord::RowsColumn),
                                  word(HostWord::NoteColumn)});
    layout->addWidget(m_runTable, 2);
    m_note = new QLabel(word(HostWord::ConditionsOfJob), this);
    layout->addWidget(m_note);
    m_conditions = MakeTable(this, {word(HostWord::ConditionColumn), word(HostWord::ValueColumn)});
    layout->addWidget(m_conditions, 2);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(this);
    // The window reads the queue every two seconds by itself; a person may ask at once.
    auto* refresh = new QPushButton(word(HostWord::Refresh), this);
    refresh->setObjectName("Refresh");
    // Auto-default is off so that pressing Enter in the dialog does not press Refresh, Cancel job
    // or Run again.
    refresh->setAutoDefault(false);
    buttons->addButton(refresh, QDialogButtonBox::ActionRole);
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    m_cancel = new QPushButton(word(HostWord::CancelJob), this);
    m_cancel->setObjectName("CancelJob");
    m_cancel->setAutoDefault(false);
    m_runAgain = new QPushButton(word(HostWord::RunAgain), this);
    m_runAgain->setObjectName("RunAgain");
    m_runAgain->setAutoDefault(false);
    buttons->addButton(m_cancel, QDialogButtonBox::ActionRole);
    buttons->addButton(m_runAgain, QDialogButtonBox::ActionRole);
    buttons->addButton(word(HostWord::Close), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelSelected(); });
    connect(m_runAgain, &QPushButton::clicked, this, [this] { RunSelectedAgain(); });
    // Uses only the new row. It asks for run number 0, so a job the user picks starts with a run
    // selected only if one of its runs has that number.
    connect(m_jobs, &QTableWidget::currentCellChanged, this, [this](int row) { ShowJob(row, 0); });
    // A different run changes which buttons apply, because Run again needs a run that has ended.
    connect(m_runTable, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    m_timer = new QTimer(this);
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    // Fills the tables before the dialog is first shown. The timer takes over once showEvent
    // starts it.
    Refresh();
}

void JobQueueWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The timer runs only while the dialog is visible: showEvent starts it and hideEvent stops it.
    m_timer->start();
}

void JobQueueWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_timer->stop();
}

const demodb::JobRecord* JobQueueWindow::ChosenJob() const
{
    const int row = m_jobs->currentRow();
    // Null when no row is current, or when the row lies past m_records. The pointer points into
    // m_records and is valid only until the next reload replaces that vector.
    return row >= 0 && row < static_cast<int>(m_records.size()) ? &m_records[static_cast<std::size_t>(row)] : nullptr;
}

const demodb::JobRun* JobQueueWindow::ChosenRun() const
{
    const int row = m_runTable->currentRow();
    return row >= 0 && row < static_cast<int>(m_runs.size()) ? &m_runs[static_cast<std::size_t>(row)] : nullptr;
}

void JobQueueWindow::Refresh()
{
    // The chosen job and run are taken as an id and a number before m_records is replaced, because
    // the pointers point into the vectors that the reload replaces.
    const demodb::JobRecord* job = ChosenJob();
    const std::string chosenJob = job ? job->JobId : std::string();
    const demodb::JobRun* run = ChosenRun();
    const int chosenRun = run ? run->RunNo : 0;
    try {
        m_records = demodb::JobQueue(m_database).Jobs();
    } catch (const std::exception& error) {
        // The last lists stay in view; the next refresh tries again.
        m_status->setText(QString::fromStdString(error.what()));
        return;
    }
    // Newest first: the job just submitted is the one a person looks for.
    std::reverse(m_records.begin(), m_records.end());
    FillJobs(chosenJob);
    // Called directly because FillJobs sets the current cell with signals blocked, so no
    // currentCellChanged arrives to show the runs.
    ShowJob(m_jobs->currentRow(), chosenRun);
}

void JobQueueWindow::FillJobs(const std::string& chosenJob)
{
    std::vector<std::vector<std::string>> rows;
    // The first, newest job is chosen when the remembered job is gone or none was chosen, so a
    // queue with any jobs always shows one of them.
    int chosenRow = m_records.empty() ? -1 : 0;
    for (const demodb::JobRecord& job : m_records) {
        if (job.JobId == chosenJob)
            chosenRow = static_cast<int>(rows.size());
        rows.push_back({job.JobId, job.Program, demodb::JobStateText(job.State, m_language), job.Company, job.Submitter,
                        job.Submitted, job.RunAt.value_or(std::string()), NextRunText(job, m_language), FailureText(job)});
    }
    const QSignalBlocker block(m_jobs);
    SetRows(m_jobs, rows);
    // Keeps the column the user was on, or 0 when there was none. Passing -1 clears the current
    // cell when the queue is empty.
    m_jobs->setCurrentCell(chosenRow, chosenRow < 0 ? -1 : std::max(0, m_jobs->currentColumn()));
    m_note->setText(HostQText(m_language, m_records.empty() ? HostWord::NoJobs : HostWord::ConditionsOfJob));
}

void JobQueueWindow::ShowJob(int row, int chosenRun)
{
    // m_runs is cleared first, so a load that fails leaves no runs of the previous job. The error
    // goes to m_status and the job is shown with no runs.
    m_runs.clear();
    if (row < 0 || row >= static_cast<int>(m_records.size())) {
        m_shownJob.clear();
        m_conditions->setRowCount(0);
        FillRuns(0);
        return;
    }
    const demodb::JobRecord& job = m_records[static_cast<std::size_t>(row)];
    try {
        m_runs = demodb::JobRuns(m_database).RunsOf(job.JobId);
    } catch (const std::exception& error) {
        m_status->setText(QString::fromStdString(error.what()));
    }
    // The runs of another job start afresh, so that their columns fit them.
    if (job.JobId != m_shownJob)
        m_runTable->setRowCount(0);
    FillRuns(chosenRun);
    // The conditions of a job never change: they are filled when another job is chosen.
    if (job.JobId == m_shownJob)
        return;
    m_shownJob = job.JobId;
    std::vector<std::vector<std::string>> rows;
    for (const ConditionRow& condition : ConditionRowsOf(job))
        rows.push_back({InInterface(condition.Caption), InInterface(ShownValue(condition.Value))});
    // Cleared before SetRows so that the table counts as empty and its columns fit the new job's
    // texts.
    m_conditions->setRowCount(0);
    SetRows(m_conditions, rows);
}

std::string JobQueueWindow::InInterface(const std::string& text)
{
    // A job's texts are stored as the form sends them, in Simplified characters.
    if (m_language != demodb::Language::Cht)
        return text;
    // The converter is built on first use and kept for later calls. Only the Traditional interface
    // needs it.
    if (!m_traditional)
        m_traditional = std::make_unique<TraditionalText>();
    return (*m_traditional)(QString::fromStdString(text)).toStdString();
}

std::string JobQueueWindow::ShownValue(const std::string& value) const
{
    // As the form shows them: a date with its separators, a switch as yes or no.
    if (value == "Y" || value == "N")
        return HostQText(m_language, value == "Y" ? HostWord::Yes : HostWord::No).toStdString();
    // Only exactly eight digits that form a valid yyyyMMdd date are reformatted to yyyy/MM/dd. A
    // value with month 13, or with any non-digit, stays as it is.
    const bool digits = value.size() == 8 && value.find_first_not_of("0123456789") == std::string::npos;
    if (digits && QDate::fromString(QString::fromStdString(value), "yyyyMMdd").isValid())
        return value.substr(0, 4) + "/" + value.substr(4, 2) + "/" + value.substr(6, 2);
    return value;
}

void JobQueueWindow::FillRuns(int chosenRun)
{
    std::vector<std::vector<std::string>> rows;
    int chosenRow = -1;
    for (const demodb::JobRun& run : m_runs) {
        if (run.RunNo == chosenRun)
            chosenRow = static_cast<int>(rows.size());
        rows.push_back({std::to_string(run.RunNo), ScheduledText(run, m_language), run.Started.value_or(std::string()),
                        run.Ended.value_or(std::string()), demodb::JobStateText(run.State, m_language),
                        run.Rows ? std::to_string(*run.Rows) : std::string(), RunNoteText(run, m_runs, m_language)});
    }
    {
        const QSignalBlocker block(m_runTable);
        SetRows(m_runTable, rows);
        // Restores the remembered run by its number, or clears the current cell. Signals are
        // blocked here, so UpdateButtons is called explicitly afterwards.
        m_runTable->setCurrentCell(chosenRow, chosenRow < 0 ? -1 : 0);
    }
    UpdateButtons();
}

void JobQueueWindow::UpdateButtons()
{
    const demodb::JobRecord* job = ChosenJob();
    const demodb::JobRun* run = ChosenRun();
    // Cancel job depends on CanCancel applied to the job and the runs loaded for it. Run again
    // needs a chosen run that HasEnded.
    m_cancel->setEnabled(job && CanCancel(*job, m_runs));
    m_runAgain->setEnabled(job && run && HasEnded(*run));
}

void JobQueueWindow::CancelSelected()
{
    const demodb::JobRecord* job = ChosenJob();
    if (!job)
        return;
    const std::string jobId = job->JobId;
    std::string why;
    try {
        // A refusal comes back as a false result with its reason in why, and a database failure as
        // an exception. Both end up in m_status.
        if (demodb::JobRuns(m_database).Cancel(jobId, m_user, why))
            m_status->setText(HostQText(m_language, HostWord::JobCancelled).arg(QString::fromStdString(jobId)));
        else
            m_status->setText(QString::fromStdString(why));
    } catch (const std::exception& error) {
        m_status->setText(QString::fromStdString(error.what()));
    }
    // Runs whether or not the cancel worked, so the job's new state shows at once. The status text
    // stays, because Refresh writes m_status only on errors.
    Refresh();
}

void JobQueueWindow::RunSelectedAgain()
{
    const demodb::JobRecord* job = ChosenJob();
    const demodb::JobRun* run = ChosenRun();
    if (!job || !run)
        return;
    const std::string jobId = job->JobId;
    const int runNo = run->RunNo;
    std::string why;
    try {
        // Gives the new run's number on success. For example, run 2 queued again as run 5 fills
        // the RunQueuedAgain text with %1 the job, %2 as 2 and %3 as 5.
        if (const std::optional<int> again = demodb::JobRuns(m_database).RunAgain(jobId, runNo, m_user, why))
            m_status->setText(HostQText(m_language, HostWord::RunQueuedAgain).arg(QString::fromStdString(jobId), QString::number(runNo), QString::number(*again)));
        else
            m_status->setText(QString::fromStdString(why));
    } catch (const std::exception& error) {
        m_status->setText(QString::fromStdString(error.what()));
    }
    // Refresh keeps the chosen job by its id and the chosen run by its number, so the run that was
    // queued again stays selected.
    Refresh();
}

} // namespace kvtr::host
