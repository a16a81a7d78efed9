#pragma once
// The host's window on the work queue: the jobs in a table (state, next run, failure), the runs
// of the chosen job and its conditions as a table of caption, control and value. The chosen job
// can be cancelled and a run of it run again; the lists follow the queue while the window is open.

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"
#include "translator/TraditionalText.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kvtr::host {

class JobQueueWindow : public QDialog {
public:
    /// How often the open window reads the queue again.
    static constexpr int RefreshMs = 2000;

    /// The jobs of the demo database; a work queue that cannot be read shows its error in
    /// place of the jobs.
    JobQueueWindow(QWidget* parent, const demodb::DemoDatabase& database, demodb::Language language, std::string user);

    QTableWidget* Jobs() const { return m_jobs; }
    /// The runs of the chosen job, newest first.
    QTableWidget* Runs() const { return m_runTable; }
    QTableWidget* Conditions() const { return m_conditions; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* RunAgainButton() const { return m_runAgain; }
    /// The outcome of the last cancel or run again.
    QLabel* Status() const { return m_status; }

    /// Reads the jobs and the chosen job's runs again, keeping the chosen job and run.
    void Refresh();
    /// Cancels the chosen job; the status line says what became of it.
    void CancelSelected();
    /// Queues the chosen run of the chosen job again.
    void RunSelectedAgain();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillJobs(const std::string& chosenJob);
    /// Shows the runs and conditions of job number row (from 0) of the table, choosing its run
    /// chosenRun (0: none).
    void ShowJob(int row, int chosenRun);
    void FillRuns(int chosenRun);
    /// A condition's value as the form shows it, in the window's language.
    std::string ShownValue(const std::string& value) const;
    /// text as the interface shows it: in Traditional characters for a Traditional interface.
    std::string InInterface(const std::string& text);
    void UpdateButtons();
    const demodb::JobRecord* ChosenJob() const;
    const demodb::JobRun* ChosenRun() const;

    const demodb::DemoDatabase& m_database;
    demodb::Language m_language;
    /// The jobs' texts (kept in Simplified) in Traditional, for a Traditional interface.
    std::unique_ptr<TraditionalText> m_traditional;
    std::string m_user; ///< who cancels and runs again: only that user's own jobs
    std::vector<demodb::JobRecord> m_records; // newest first, as listed
    std::vector<demodb::JobRun> m_runs;       // of the chosen job, newest first
    std::string m_shownJob;                   // whose conditions are shown
    QLabel* m_note = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_jobs = nullptr;
    QTableWidget* m_runTable = nullptr;
    QTableWidget* m_conditions = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_runAgain = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace kvtr::host
