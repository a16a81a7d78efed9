#include "host/JobQueueWindow.h"

#include "host/HostWords.h"
#include "host/JobConditions.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvtr::host {

namespace {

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

void SetRow(QTableWidget* table, int row, const std::vector<std::string>& texts)
{
    for (std::size_t c = 0; c < texts.size(); ++c)
        table->setItem(row, static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(texts[c])));
}

} // namespace

JobQueueWindow::JobQueueWindow(QWidget* parent, const demodb::DemoDatabase& database, demodb::Language language)
    : QDialog(parent)
    , m_language(language)
{
    const auto word = [language](HostWord w) { return HostQText(language, w); };
    setWindowTitle(word(HostWord::JobQueue));
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    m_jobs = MakeTable(this, {word(HostWord::JobColumn), word(HostWord::ProgramColumn), word(HostWord::StateColumn),
                              word(HostWord::CompanyColumn), word(HostWord::SubmitterColumn),
                              word(HostWord::SubmittedColumn), word(HostWord::RunAtColumn)});
    layout->addWidget(m_jobs, 3);
    m_note = new QLabel(word(HostWord::ConditionsOfJob), this);
    layout->addWidget(m_note);
    m_conditions = MakeTable(this, {word(HostWord::ConditionColumn), word(HostWord::ControlColumn), word(HostWord::ValueColumn)});
    layout->addWidget(m_conditions, 2);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(word(HostWord::Close), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_jobs, &QTableWidget::currentCellChanged, this, [this](int row) { ShowConditions(row); });
    try {
        m_records = demodb::JobQueue(database).Jobs();
    } catch (const std::exception& error) {
        m_note->setText(QString::fromStdString(error.what()));
    }
    FillJobs();
}

void JobQueueWindow::FillJobs()
{
    m_jobs->setRowCount(static_cast<int>(m_records.size()));
    // Newest first: the job just submitted is the one a person looks for.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const demodb::JobRecord& job = m_records[m_records.size() - 1 - i];
        SetRow(m_jobs, static_cast<int>(i), {job.JobId, job.Program, StateText(job.State).toStdString(), job.Company,
                                             job.Submitter, job.Submitted, job.RunAt.value_or(std::string())});
    }
    m_jobs->resizeColumnsToContents();
    if (m_records.empty())
        m_note->setText(HostQText(m_language, HostWord::NoJobs));
    else
        m_jobs->setCurrentCell(0, 0);
}

void JobQueueWindow::ShowConditions(int row)
{
    m_conditions->setRowCount(0);
    if (row < 0 || row >= static_cast<int>(m_records.size()))
        return;
    const auto conditions = ConditionRowsOf(m_records[m_records.size() - 1 - static_cast<std::size_t>(row)]);
    m_conditions->setRowCount(static_cast<int>(conditions.size()));
    for (std::size_t i = 0; i < conditions.size(); ++i)
        SetRow(m_conditions, static_cast<int>(i), {conditions[i].Caption, conditions[i].Control, conditions[i].Value});
    m_conditions->resizeColumnsToContents();
}

QString JobQueueWindow::StateText(const std::string& state) const
{
    if (state == "queued")
        return HostQText(m_language, HostWord::StateQueued);
    if (state == "registered")
        return HostQText(m_language, HostWord::StateRegistered);
    if (state == "finished")
        return HostQText(m_language, HostWord::StateFinished);
    return QString::fromStdString(state);
}

} // namespace kvtr::host
