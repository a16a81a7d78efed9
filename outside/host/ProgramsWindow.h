#pragma once
// The host's main window on screen: the report programs of the program master; opening one
// shows its option form and then the job identifier it submitted.

#include <QWidget>

class QTreeWidget;

namespace kvtr::host {

class HostProgram;

class ProgramsWindow : public QWidget {
public:
    explicit ProgramsWindow(HostProgram& host);

private:
    void OpenSelected();
    void ShowJobs();

    HostProgram& m_host;
    QTreeWidget* m_list = nullptr;
};

} // namespace kvtr::host
