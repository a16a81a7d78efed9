#pragma once
// The report viewer of the queue manager: the report of a job as pages (zoom, print, save as
// PDF, HTML or CSV) beside the list of the user's jobs in the work queue and their states.

#include "queuemanager/ReportFiles.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"

#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace kvtr::queuemanager {

class ReportPageView;

/// What the viewer asks a person. On a screen these are Qt's file and print dialogs; on the
/// offscreen platform nothing is asked and the action is skipped. Scripted runs and tests put
/// their own answers in place.
struct ViewerPrompts {
    /// The file to save to (empty: cancelled), given a caption, a suggested path and a filter.
    std::function<QString(const QString& caption, const QString& suggested, const QString& filter)> SavePath;
    /// Lets the person set up the printer; false: cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> SetUpPrinter;
};

/// The prompts of every viewer; returns the ones replaced.
ViewerPrompts SetViewerPrompts(ViewerPrompts prompts);

class ReportViewerWindow : public QWidget {
public:
    /// A viewer of the reports under installation for userId, listing the user's jobs of the
    /// work queue in database. It is a window of its own that frees itself when closed.
    ReportViewerWindow(std::string installation, std::string database, std::string userId, demodb::Language language);
    ~ReportViewerWindow() override;

    /// Shows the report of a job and selects it in the list; false when the job has no report,
    /// and a message then stands in the report's place.
    bool ShowJob(const std::string& jobId);
    /// Reads the user's jobs again.
    void ReloadJobs();

    void ZoomIn();
    void ZoomOut();
    void NextPage();
    void PreviousPage();
    /// Asks for a file and copies the job's report file of that format there; false when
    /// cancelled or when it cannot be copied (the status line says why).
    bool SaveAs(ReportFormat format);
    /// Asks for a printer and prints the report; false when cancelled or without a report.
    bool Print();

    const std::string& CurrentJob() const { return m_job; }
    /// The report as plain text (empty without a report).
    QString ReportText() const;
    int PageCount() const;
    int CurrentPage() const { return m_page; }
    double Zoom() const { return m_zoom; }
    QTableWidget* Jobs() const { return m_jobs; }
    /// The message that stands in the report's place, or the outcome of the last action.
    QLabel* Status() const { return m_status; }
    QPushButton* Button(const char* name) const;

private:
    QPushButton* AddButton(QHBoxLayout* bar, const char* name, const QString& caption);
    QString Word(int id) const;
    void Clear(const QString& message);
    void ShowPage(int page);
    void SetZoom(double zoom);
    void SelectRow(const std::string& jobId);
    void UpdateButtons();

    std::string m_installation;
    std::string m_database;
    std::string m_user;
    demodb::Language m_language;
    std::vector<demodb::JobRecord> m_records; // newest first, as listed
    std::string m_job;
    bool m_hasReport = false;
    int m_page = 0;
    double m_zoom = 1.0;
    QTextDocument m_document;
    QTableWidget* m_jobs = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_status = nullptr;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_view = nullptr;
};

} // namespace kvtr::queuemanager
