#pragma once
// The host's main window on screen: the report programs of the program master (those whose
// module is not installed are shown greyed and cannot open); opening one shows its option form.

#include "demodb/DemoDatabase.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kvtr::host {

class HostProgram;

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

private:
    void FillList();

    HostProgram& m_host;
    demodb::Language m_language;
    QTreeWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_open = nullptr;
    std::string m_lastJob;
};

} // namespace kvtr::host
