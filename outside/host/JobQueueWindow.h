#pragma once
// The host's window on the work queue: the jobs in a table and the conditions of the chosen
// job as a table of caption, control and value.

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QTableWidget;

namespace kvtr::host {

class JobQueueWindow : public QDialog {
public:
    /// The jobs of the demo database; a work queue that cannot be read shows its error in
    /// place of the jobs.
    JobQueueWindow(QWidget* parent, const demodb::DemoDatabase& database, demodb::Language language);

    QTableWidget* Jobs() const { return m_jobs; }
    QTableWidget* Conditions() const { return m_conditions; }
    /// Shows the conditions of job number row (from 0) of the table.
    void ShowConditions(int row);

private:
    void FillJobs();
    QString StateText(const std::string& state) const;

    demodb::Language m_language;
    std::vector<demodb::JobRecord> m_records;
    QLabel* m_note = nullptr;
    QTableWidget* m_jobs = nullptr;
    QTableWidget* m_conditions = nullptr;
};

} // namespace kvtr::host
