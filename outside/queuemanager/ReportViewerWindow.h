#pragma once
// The report viewer of the queue manager: the report of a job as pages (zoom, print, save as
// PDF, HTML or CSV) beside the list of the user's jobs in the work queue and their states. The
// report of any kept run of the chosen job can be opened; the chosen job can be cancelled and a
// run of it run again. The list follows the queue while the window is open.
//
// The pages are those of the report's PDF file, as the generator laid them out: the viewer shows
// them and prints them, so a report has the same pages on screen, in its PDF and on paper. A
// report without a PDF that can be read (one of an older generator) is paged from its HTML.

#include "queuemanager/ReportFiles.h"

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"

#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPdfDocument;
class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTimer;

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
    /// How often the open window reads the user's work again.
    static constexpr int RefreshMs = 2000;

    /// A viewer of the reports under installation for userId, listing the user's jobs of the
    /// work queue in database. It is a window of its own that frees itself when closed.
    ReportViewerWindow(std::string installation, std::string database, std::string userId, demodb::Language language);
    ~ReportViewerWindow() override;

    /// Shows the newest report of a job and selects it in the list; false when the job has no
    /// report, and a message then stands in the report's place: that the job waits (and when it
    /// runs), runs, failed (and why) or was cancelled, or that its report cannot be found.
    bool ShowJob(const std::string& jobId);
    /// Shows the report of run runNo of the current job (0: its newest report); false when that
    /// run has no report to show, and a message says why (its outputs were removed, it waits ...).
    bool ShowRun(int runNo);
    /// Reads the user's jobs and the current job's runs again, keeping the chosen job, run and
    /// the report in view (it is read again only when the job changed).
    void ReloadJobs();
    /// Cancels the current job; false when it cannot be (the status line says why).
    bool CancelJob();
    /// Queues the chosen run of the current job again (with its newest report chosen: the newest
    /// run that ended); false when nothing was queued (the status line says why).
    bool RunAgain();

    void ZoomIn();
    void ZoomOut();
    void NextPage();
    void PreviousPage();
    /// Asks for a file and copies the job's report file of that format there; false when
    /// cancelled or when it cannot be copied (the status line says why).
    bool SaveAs(ReportFormat format);
    /// Asks for a printer and prints the report's pages on it; false when cancelled, without a
    /// report or when the printer cannot be written to.
    bool Print();

    const std::string& CurrentJob() const { return m_job; }
    /// The run whose report is chosen; 0 for the job's newest report.
    int CurrentRun() const { return m_runNo; }
    /// The report as plain text (empty without a report).
    QString ReportText() const;
    int PageCount() const;
    int CurrentPage() const { return m_page; }
    double Zoom() const { return m_zoom; }
    /// The zoom as a person reads it beside the zoom buttons ("125 %").
    QLabel* ZoomLabel() const { return m_zoomLabel; }
    /// Where the current page is drawn, as large as the page at the zoom.
    QWidget* PageView() const;
    QTableWidget* Jobs() const { return m_jobs; }
    /// The current job's newest report, then its runs, newest first.
    QComboBox* Runs() const { return m_runList; }
    /// The message that stands in the report's place, or the outcome of the last action.
    QLabel* Status() const { return m_status; }
    QPushButton* Button(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* AddButton(QHBoxLayout* bar, const char* name, const QString& caption);
    QString Word(int id) const;
    /// A report's summary line in the interface language.
    QString Summary(const std::string& line) const;
    QString StateText(const std::string& state) const;
    void Clear(const QString& message);
    /// Loads a report from its PDF file, else from its HTML file; false when neither can be read.
    bool ShowFiles(const std::optional<std::string>& pdf, const std::optional<std::string>& html, const QString& summary);
    bool LoadPdf(const std::optional<std::string>& path);
    bool LoadHtml(const std::optional<std::string>& path);
    /// Prints the PDF's pages, each scaled to the paper; false when the printer does not open.
    bool PrintPdf(QPrinter& printer);
    /// What stands in the place of a job's missing report.
    QString MissingReportText(const std::string& jobId) const;
    QString RunText(const demodb::JobRun& run) const;
    void ReadRuns();
    void FillRuns();
    void ShowTitle();
    const demodb::JobRecord* Record(const std::string& jobId) const;
    const demodb::JobRun* Run(int runNo) const;
    /// The run that "run again" repeats: the chosen one, or with the newest report chosen the
    /// newest run that ended; nullptr when there is none that ended.
    const demodb::JobRun* RunToRepeat() const;
    /// The file of the report in view in a format: of the chosen run, or the job's newest.
    std::optional<std::string> CurrentFile(ReportFormat format) const;
    /// What of the current job decides what the viewer shows: its state and its runs.
    std::string Progress() const;
    void ShowPage(int page);
    void SetZoom(double zoom);
    void SelectRow(const std::string& jobId);
    void UpdateButtons();

    std::string m_installation;
    std::string m_database;
    std::string m_user;
    demodb::Language m_language;
    std::vector<demodb::JobRecord> m_records; // newest first, as listed
    std::vector<demodb::JobRun> m_runs;       // of the current job, newest first
    std::string m_job;
    int m_runNo = 0;
    std::string m_progress;                   // of the current job when its report was last shown
    bool m_hasReport = false;
    bool m_fromPdf = false;                   // the report in view is paged by its PDF
    int m_page = 0;
    double m_zoom = 1.0;
    QTextDocument m_document;                 // the HTML of a report without a PDF
    QPdfDocument* m_pdf = nullptr;            // the PDF in view, when it could be read
    QTableWidget* m_jobs = nullptr;
    QComboBox* m_runList = nullptr;
    QTimer* m_timer = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_status = nullptr;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_view = nullptr;
};

} // namespace kvtr::queuemanager
