// The queue manager: OpenReport opens the report viewer on a job's report, the viewer lists the
// user's work and where each stands, pages and zooms the report (the pages of its PDF), prints it
// and saves copies of its files, opens the reports of past runs, cancels work and runs a run again.

#include "queuemanager/ReportViewerWindow.h"
#include "queuemanager/TQueueManager.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"

#include "platform/runtime/DateTime.h"

#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/JobRequests.h"
#include "support/QueueFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QScreen>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

namespace kvtr::queuemanager {
namespace {

using test::TempDir;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A run that ended in state, with its folder of report files (none: it made none).
demodb::JobRun EndedRun(const std::string& job, int runNo, const char* state, std::optional<std::string> folder = std::nullopt)
{
    // Every run shares the same fixed times; runs are told apart by RunNo and State.
    demodb::JobRun run;
    run.JobId = job;
    run.RunNo = runNo;
    run.Scheduled = "2025-01-31 08:05:00";
    run.Started = "2025-01-31 08:05:01";
    run.Ended = "2025-01-31 08:05:09";
    run.State = state;
    run.Folder = std::move(folder);
    return run;
}

using test::RecordRun;
using test::WaitFor;

// The argument the report form hands to OpenReport.
Variant OpenReportArgument(const std::string& jobId, const std::string& user)
{
    // The job entry holds the id, an id made of its first eight characters plus "0001", the user
    // and 2. For "J9999999", the second element is "J99999990001". The outer array repeats the
    // user and adds true.
    const Variant job = VarArrayOf({Variant(jobId), Variant(jobId.substr(0, 8) + "0001"), Variant(user), Variant(2)});
    return VarArrayOf({job, Variant(user), Variant(true)});
}

class QueueManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QApplication must exist before any widget is made.
        test::EnsureApplication();
        Home.Setup();
        demodb::DemoDatabase db(Home.DatabasePath());
        demodb::JobQueue queue(db);
        // Three jobs: First and Second belong to DS, and Other belongs to LIN01 and gets no report
        // files. Second comes from JobSource::Request1.
        First = queue.Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request);
        Other = queue.Add(test::SmallJobRequest(u"LIN01"), demodb::JobSource::Request);
        Second = queue.Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request1);
        // First gets HTML, text, CSV and a minimal PDF stub. Second gets 200 rows, enough for
        // several pages, and no CSV.
        WriteReport(First, "First cost report", 3);
        Folder.Write("home/Reports/" + First + "/report.csv", "item,cost\r\n5101-0001,12.50\r\n");
        Folder.Write("home/Reports/" + First + "/report.pdf", "%PDF-1.4 first\n");
        WriteReport(Second, "Second cost report", 200);
    }

    void TearDown() override
    {
        // Collected first: deleting a viewer deletes the windows it owns (its list's popup).
        std::vector<QPointer<QWidget>> viewers;
        // Viewers are found by object name and held through QPointer. A viewer already deleted
        // along with another becomes null, and deleting null does nothing.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("ReportViewer"))
                viewers.emplace_back(widget);
        for (const QPointer<QWidget>& viewer : viewers)
            delete viewer.data();
        // Restores the prompts saved when the fixture was built, undoing any SetViewerPrompts call
        // made in the test.
        SetViewerPrompts(Saved);
    }

    // A report of the shape the generator writes: HTML with an embedded chart, and a summary.
    void WriteReport(const std::string& jobId, const std::string& title, int rows)
    {
        std::string html = "<html><body><h1>" + title + "</h1><img src=\"data:image/png;base64,"
                           "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\">"
                           "<table>";
        for (int i = 0; i < rows; ++i)
            html += "<tr><td>5101-" + std::to_string(1000 + i) + "</td><td>12.50</td></tr>";
        html += "</table></body></html>";
        Folder.Write("home/Reports/" + jobId + "/report.html", html);
        // The text file's line "title: N rows" is what the viewer shows as status, for example
        // "First cost report: 3 rows".
        Folder.Write("home/Reports/" + jobId + "/report.txt", title + ": " + std::to_string(rows) + " rows\n");
    }

    // A report's PDF: A4 pages without margins at 96 dots per inch, each with its name and a black
    // box that stands lower on each page.
    void WritePdf(const std::string& jobId, int pages)
    {
        QPdfWriter writer(QString::fromStdString(Folder.File("home/Reports/" + jobId + "/report.pdf")));
        // 96 dots per inch and no margins make page coordinates match the screen pixels of a page
        // shown at 100 %, which the pixel check in a later test relies on.
        writer.setResolution(96);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(20, 40), QStringLiteral("Sheet %1").arg(page + 1));
            // Boxes start at y 200, 350, 500 and so on, 100 high. Page 2's box covers y 350 to
            // 450, where page 1 is blank.
            painter.fillRect(QRectF(0, BoxTop(page), 300, 100), Qt::black);
        }
    }
    static int BoxTop(int page) { return 200 + 150 * page; }

    std::unique_ptr<ReportViewerWindow> Viewer(const std::string& user = "DS")
    {
        // The viewer uses Language::Chs and is not shown unless a test shows it.
        return std::make_unique<ReportViewerWindow>(Home.Folder(), Home.DatabasePath(), user, demodb::Language::Chs);
    }

    std::string AddJob(const char16_t* user = u"DS")
    {
        demodb::DemoDatabase db(Home.DatabasePath());
        return demodb::JobQueue(db).Add(test::SmallJobRequest(user), demodb::JobSource::Request);
    }

    static int RowOf(const QTableWidget* table, const std::string& jobId)
    {
        // Searches column 0 for the job id; returns -1 when no row has it.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == QString::fromStdString(jobId))
                return row;
        return -1;
    }

    static void ChooseRun(ReportViewerWindow& viewer, int runNo)
    {
        // The run is found by its item data, the run number, not by its position in the list.
        viewer.Runs()->setCurrentIndex(viewer.Runs()->findData(runNo));
    }

    static std::vector<ReportViewerWindow*> OpenViewers()
    {
        std::vector<ReportViewerWindow*> viewers;
        // Only visible viewers count, so one closed and awaiting deletion is left out.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* viewer = dynamic_cast<ReportViewerWindow*>(widget); viewer && viewer->isVisible())
                viewers.push_back(viewer);
        return viewers;
    }

    TempDir Folder;
    // Declared after Folder, so the temporary folder exists before the installation path is taken
    // from it.
    demodb::Installation Home{Folder.File("home")};
    std::string First, Other, Second;
    // Empty prompts are set while the fixture is built, so no test reaches a real dialog. The
    // previous prompts are kept for TearDown.
    ViewerPrompts Saved = SetViewerPrompts({});
};

TEST_F(QueueManagerTest, OpenReportShowsTheReportOrSaysWhyNot)
{
    struct Case { std::string jobId; int result; const char* text; const char* status; };
    // Each case expects exactly one open viewer, even when nothing is found: the viewer opens to
    // say why, with Print disabled. A path-like id and "ERROR" are not found like any unknown id.
    const Case cases[] = {
        {First, OpenReportShown, "First cost report", "First cost report: 3 rows"},
        {Other, OpenReportNotFound, "", "LIN01"}, // another user's work without a report
        {"J9999999", OpenReportNotFound, "", "J9999999"},
        {"../../etc", OpenReportNotFound, "", "../../etc"},
        {"ERROR", OpenReportNotFound, "", "ERROR"},
    };
    TQueueManager manager(Home.Folder(), Home.DatabasePath());
    for (const Case& c : cases) {
        std::vector<Variant> args{OpenReportArgument(c.jobId, "DS")};
        // Invoke calls the method by name with a vector of Variant arguments and returns a Variant
        // result code.
        EXPECT_EQ(manager.Invoke("OpenReport", args).ToInt(), c.result) << c.jobId;
        const auto viewers = OpenViewers();
        ASSERT_EQ(viewers.size(), 1u) << c.jobId;
        ReportViewerWindow* viewer = viewers.front();
        EXPECT_EQ(viewer->CurrentJob(), c.jobId);
        if (c.result == OpenReportShown) {
            EXPECT_TRUE(viewer->ReportText().contains(QString::fromUtf8(c.text))) << viewer->ReportText().toStdString();
            EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("5101-1002")));
            EXPECT_EQ(viewer->Status()->text(), QString::fromUtf8(c.status));
        } else {
            EXPECT_TRUE(viewer->ReportText().isEmpty());
            EXPECT_TRUE(viewer->Status()->text().contains(QString::fromStdString(c.jobId))) << viewer->Status()->text().toStdString();
            EXPECT_FALSE(viewer->Button("Print")->isEnabled());
        }
        viewer->close(); // frees itself
        // Runs the deferred delete that close scheduled, so the next case starts with no viewer.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(OpenViewers().empty());
    }
}

TEST_F(QueueManagerTest, TheGeneratorsSummaryLineIsShownInTheInterfaceLanguage)
{
    struct Case { const char* line; demodb::Language language; const char16_t* shown; };
    const Case cases[] = {
        {"37 rows, 2 main items", demodb::Language::Chs, u"37 行, 主件 2 个"},
        {"37 rows, 2 main items", demodb::Language::Cht, u"37 行, 主件 2 個"},
        {"37 rows, 2 main items", demodb::Language::Eng, u"37 rows, 2 main items"},
        {"5 rows, 1 main items, 2 main items failed", demodb::Language::Chs, u"5 行, 主件 1 个, 2 个主件无法计算"},
        {"a summary of another form", demodb::Language::Chs, u"a summary of another form"},
    };
    for (const Case& c : cases) {
        // The generator's summary is on the first line, followed by one more line. Only the
        // summary is expected in the status and the list.
        Folder.Write("home/Reports/" + First + "/report.txt", std::string(c.line) + "\nKVTR58S 7.1.0\n");
        ReportViewerWindow viewer(Home.Folder(), Home.DatabasePath(), "DS", c.language);
        viewer.ShowJob(First);
        EXPECT_EQ(viewer.Status()->text(), QString::fromUtf16(c.shown)) << c.line;
        // The translated summary also fills column 4 of the job's row.
        EXPECT_EQ(viewer.Jobs()->item(RowOf(viewer.Jobs(), First), 4)->text(), QString::fromUtf16(c.shown)) << c.line;
    }
}

TEST_F(QueueManagerTest, OpenReportRefusesAnArgumentOfAnotherShape)
{
    TQueueManager manager(Home.Folder(), Home.DatabasePath());
    // Refused shapes: a bare id, a two-element array, a job entry with an empty id, and a job
    // entry of two elements instead of four.
    const Variant shapes[] = {
        Variant(First),
        VarArrayOf({Variant(First), Variant("DS")}),
        VarArrayOf({VarArrayOf({Variant(""), Variant(""), Variant("DS"), Variant(2)}), Variant("DS"), Variant(true)}),
        VarArrayOf({VarArrayOf({Variant(First), Variant("")}), Variant("DS"), Variant(true)}),
    };
    for (const Variant& shape : shapes) {
        std::vector<Variant> args{shape};
        EXPECT_EQ(manager.Invoke("OpenReport", args).ToInt(), OpenReportBadArgument);
    }
    // A refused argument opens no viewer at all.
    EXPECT_TRUE(OpenViewers().empty());
}

TEST_F(QueueManagerTest, TheInstallationRegistersTheQueueManagerForTheForm)
{
    test::ScopedEnv registry("KVTR_REGISTRY", Home.RegistryPath());
    // KVTR_HOME points somewhere else, so the object created by name must find this installation
    // through the registry file Setup wrote.
    test::ScopedEnv home("KVTR_HOME", Folder.File("elsewhere"));
    const Variant manager = CreateOleObject("QueueManagerC.Class1");
    std::vector<Variant> found{OpenReportArgument(First, "DS")};
    EXPECT_EQ(manager.ToObject()->Invoke("OpenReport", found).ToInt(), OpenReportShown);
    std::vector<Variant> missing{OpenReportArgument("J9999999", "DS")};
    EXPECT_EQ(manager.ToObject()->Invoke("OpenReport", missing).ToInt(), OpenReportNotFound);
    int viewers = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        viewers += widget->objectName() == QLatin1String("ReportViewer") && widget->isVisible();
    // One viewer per call, found or not, so two are visible.
    EXPECT_EQ(viewers, 2);
}

TEST_F(QueueManagerTest, AViewerOpenedFromAModalFormIsUsableBesideItAndOnePerReport)
{
    // The form: an application-modal window on the left of the screen.
    QWidget form;
    form.setWindowModality(Qt::ApplicationModal);
    form.setGeometry(0, 0, 200, 150);
    form.show();
    // The form is the active modal widget, so a window not parented to it would be blocked.
    ASSERT_EQ(QApplication::activeModalWidget(), &form);

    bool found = false;
    QPointer<ReportViewerWindow> viewer = OpenReportViewer(Home.Folder(), Home.DatabasePath(), "DS", First, demodb::Language::Chs, found);
    ASSERT_TRUE(viewer && found);
    // A window of the modal form is never blocked by it, and stands beside it, not over it.
    EXPECT_EQ(viewer->parentWidget(), &form);
    EXPECT_TRUE(viewer->isWindow());
    // The placement is PlaceBeside applied to the form's frame, the viewer's size and the screen's
    // free area, the rule the next test checks with fixed numbers.
    EXPECT_EQ(viewer->pos(), PlaceBeside(form.frameGeometry(), viewer->size(), form.screen()->availableGeometry()));

    bool again = false;
    // A second call for the same report returns the same window and sets found again.
    EXPECT_EQ(OpenReportViewer(Home.Folder(), Home.DatabasePath(), "DS", First, demodb::Language::Chs, again), viewer.data())
        << "a second action on the same report raises its viewer";
    EXPECT_TRUE(again);

    // The form closes: the viewer stays, a window of its own.
    form.hide();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->parentWidget(), nullptr);
    EXPECT_TRUE(viewer->isVisible());
    viewer->close();
}

TEST(QueueManager, AViewerStandsRightOfTheFormElseLeftElseAsFarRightAsTheScreenAllows)
{
    const QRect screen(0, 0, 1600, 1000);
    const QSize size(700, 760);
    struct Case {
        const char* what;
        QRect form;
        QPoint expected;
    };
    // Screen 1600 by 1000, viewer 700 by 760. A form ending at x 700 leaves 900 on the right, so x
    // is 700. A form from 800 to 1400 leaves 200 on the right but 800 on the left, so x is 800 -
    // 700 = 100. A form from 500 to 1100 leaves 500 on each side, so x is 1600 - 700 = 900. At y
    // 600 the bottom would reach 1360, so y becomes 1000 - 760 = 240.
    const Case cases[] = {
        {"room on the right", QRect(100, 50, 600, 700), QPoint(700, 50)},
        {"room on the left only", QRect(800, 50, 600, 700), QPoint(100, 50)},
        {"room on neither side", QRect(500, 50, 600, 700), QPoint(900, 50)},
        {"a form low on the screen", QRect(100, 600, 600, 300), QPoint(700, 240)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBeside(c.form, size, screen), c.expected) << c.what;
}

TEST_F(QueueManagerTest, TheListHoldsTheUsersWorkNewestFirstAndChoosingOneShowsItsReport)
{
    auto viewer = Viewer();
    QTableWidget* jobs = viewer->Jobs();
    // DS has two jobs listed newest first, Second then First. Other belongs to LIN01 and is not
    // listed.
    ASSERT_EQ(jobs->rowCount(), 2);
    EXPECT_EQ(jobs->item(0, 0)->text().toStdString(), Second);
    EXPECT_EQ(jobs->item(1, 0)->text().toStdString(), First);
    // Column 2 shows the state in the interface language. First and Second show different states
    // and differ only in their JobSource.
    EXPECT_EQ(jobs->item(0, 2)->text(), QString::fromUtf16(u"已登记"));
    EXPECT_EQ(jobs->item(1, 2)->text(), QString::fromUtf16(u"排队中"));
    EXPECT_EQ(jobs->item(1, 4)->text(), QStringLiteral("First cost report: 3 rows"));
    EXPECT_TRUE(viewer->ReportText().isEmpty()) << "nothing is chosen yet";

    jobs->setCurrentCell(1, 0);
    EXPECT_EQ(viewer->CurrentJob(), First);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("First cost report")));
    jobs->setCurrentCell(0, 0);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("Second cost report")));

    // Work submitted while the viewer is open shows after a refresh; the chosen work stays chosen.
    const std::string third = [this] {
        demodb::DemoDatabase db(Home.DatabasePath());
        return demodb::JobQueue(db).Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request);
    }();
    viewer->Button("Refresh")->click();
    ASSERT_EQ(jobs->rowCount(), 3);
    EXPECT_EQ(jobs->item(0, 0)->text().toStdString(), third);
    // The new job takes row 0, so the chosen Second moves to row 1 and stays current.
    EXPECT_EQ(jobs->currentRow(), 1);
    EXPECT_EQ(viewer->CurrentJob(), Second);

    // Each viewer lists only its own user's jobs: LIN01 has one, and an unknown user has none.
    EXPECT_EQ(Viewer("LIN01")->Jobs()->rowCount(), 1);
    EXPECT_EQ(Viewer("NOBODY")->Jobs()->rowCount(), 0);
}

TEST_F(QueueManagerTest, PagesAndZoomStayWithinTheReport)
{
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->ShowJob(Second));
    const int pages = viewer->PageCount();
    ASSERT_GE(pages, 2) << "two hundred rows do not fit on one page";
    EXPECT_FALSE(viewer->Button("Previous")->isEnabled());
    // Clicking Next past the last page stays on the last page.
    for (int i = 0; i < pages + 2; ++i)
        viewer->Button("Next")->click();
    EXPECT_EQ(viewer->CurrentPage(), pages - 1);
    EXPECT_FALSE(viewer->Button("Next")->isEnabled());

    const double start = viewer->Zoom();
    viewer->Button("ZoomIn")->click();
    EXPECT_GT(viewer->Zoom(), start);
    // Thirty zoom-outs go past the lower limit. The zoom stays positive and the button turns off
    // there.
    for (int i = 0; i < 30; ++i)
        viewer->ZoomOut();
    EXPECT_GT(viewer->Zoom(), 0.0);
    EXPECT_FALSE(viewer->Button("ZoomOut")->isEnabled());

    ASSERT_TRUE(viewer->ShowJob(First));
    EXPECT_EQ(viewer->PageCount(), 1);
    // Showing another job starts again at page 0.
    EXPECT_EQ(viewer->CurrentPage(), 0) << "another report starts on its first page";
}

TEST_F(QueueManagerTest, SaveAsCopiesTheJobsFileToThePathChosen)
{
    QString answer;
    // The save prompt returns whatever answer holds at that moment. An empty answer stands for a
    // cancelled choice.
    SetViewerPrompts({[&answer](const QString&, const QString&, const QString&) { return answer; }, {}});
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->ShowJob(First));
    const std::string report = Home.Folder() + "/Reports/" + First + "/report.";

    struct Case { const char* button; const char* chosen; const char* written; const char* source; };
    // chosen is the path the prompt returns, and written is the file expected. An extension is
    // added only when none is given, and an upper-case .CSV is kept as given.
    const Case cases[] = {
        {"SavePdf", "copy.pdf", "copy.pdf", "pdf"},
        {"SaveHtml", "page", "page.html", "html"}, // the extension is added
        {"SaveCsv", "out/costs.CSV", "out/costs.CSV", "csv"},
    };
    std::filesystem::create_directories(Folder.File("out"));
    for (const Case& c : cases) {
        answer = QString::fromStdString(Folder.File(c.chosen));
        viewer->Button(c.button)->click();
        // The copy must match the job's source file byte for byte.
        EXPECT_EQ(ReadFile(Folder.File(c.written)), ReadFile(report + c.source)) << c.button;
        EXPECT_TRUE(viewer->Status()->text().contains(QString::fromStdString(c.written))) << viewer->Status()->text().toStdString();
    }

    // A copy over an existing file replaces it whole; a cancelled choice writes nothing.
    Folder.Write("copy.pdf", "old");
    answer = QString::fromStdString(Folder.File("copy.pdf"));
    EXPECT_TRUE(viewer->SaveAs(ReportFormat::Pdf));
    // The file's old content is replaced by the PDF stub SetUp wrote for First.
    EXPECT_EQ(ReadFile(Folder.File("copy.pdf")), "%PDF-1.4 first\n");
    answer.clear();
    EXPECT_FALSE(viewer->SaveAs(ReportFormat::Csv));

    // The second report has no CSV file; a folder that cannot be written to is reported.
    ASSERT_TRUE(viewer->ShowJob(Second));
    answer = QString::fromStdString(Folder.File("second.csv"));
    // Second has no CSV, so the save fails, no file is made and the status names CSV.
    EXPECT_FALSE(viewer->SaveAs(ReportFormat::Csv));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("second.csv")));
    EXPECT_TRUE(viewer->Status()->text().contains(QStringLiteral("CSV")));
    answer = QString::fromStdString(Folder.File("missing/folder/second.html"));
    // A target inside a folder that does not exist fails, and the status names that folder.
    EXPECT_FALSE(viewer->SaveAs(ReportFormat::Html));
    EXPECT_TRUE(viewer->Status()->text().contains(QStringLiteral("missing/folder"))) << viewer->Status()->text().toStdString();
}

TEST_F(QueueManagerTest, PrintingSendsEveryPageToThePrinterChosen)
{
    const std::string output = Folder.File("printed.pdf");
    bool asked = false;
    // The print prompt turns the printer into a PDF file writer, so the printed pages can be
    // counted afterwards.
    SetViewerPrompts({{}, [&](QPrinter& printer, QWidget*) {
                          asked = true;
                          printer.setOutputFormat(QPrinter::PdfFormat);
                          printer.setOutputFileName(QString::fromStdString(output));
                          return true;
                      }});
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->ShowJob(Second));
    viewer->Button("Print")->click();
    EXPECT_TRUE(asked);
    const std::string pdf = ReadFile(output);
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    std::size_t pages = 0;
    // Counts page objects by the exact text "/Type /Page" plus newline. "/Type /Pages" does not
    // match, because an "s" follows instead of the newline.
    for (std::size_t at = pdf.find("/Type /Page\n"); at != std::string::npos; at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(static_cast<int>(pages), viewer->PageCount());

    // Cancelling the printer's set-up prints nothing.
    SetViewerPrompts({{}, [](QPrinter&, QWidget*) { return false; }});
    // A prompt returning false stands for a cancelled set-up, and Print returns false.
    EXPECT_FALSE(viewer->Print());
}

TEST_F(QueueManagerTest, TheReportsPdfPagesAreTheViewersPagesAndThePrintedPages)
{
    // First's PDF stub is replaced by a three-page PDF, and the viewer's page count must follow
    // it.
    WritePdf(First, 3);
    const std::string output = Folder.File("printed.pdf");
    SetViewerPrompts({{}, [&](QPrinter& printer, QWidget*) {
                          printer.setOutputFormat(QPrinter::PdfFormat);
                          printer.setOutputFileName(QString::fromStdString(output));
                          return true;
                      }});
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->ShowJob(First));
    EXPECT_EQ(viewer->PageCount(), 3);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("Sheet 3"))) << viewer->ReportText().toStdString();
    EXPECT_EQ(viewer->Status()->text(), QStringLiteral("First cost report: 3 rows"));

    // At 100 % a page is as large as on paper on a screen of 96 dots per inch, and shows its page.
    const QSizeF a4 = QPageSize(QPageSize::A4).sizePoints() * 96.0 / 72.0;
    EXPECT_NEAR(viewer->PageView()->width(), a4.width(), 1.5);
    EXPECT_NEAR(viewer->PageView()->height(), a4.height(), 1.5);
    // x 150 and y 400 lie inside page 2's box (y 350 to 450) and on a blank part of page 1.
    const QPoint inSecondBox(150, BoxTop(1) + 50);
    // qGray above 200 is near white and below 60 near black; the page view is grabbed again on
    // each call.
    const auto shade = [&] { return qGray(viewer->PageView()->grab().toImage().pixel(inSecondBox)); };
    EXPECT_GT(shade(), 200) << "page 1 is white there";
    viewer->Button("Next")->click();
    EXPECT_LT(shade(), 60) << "page 2 has its box there";
    viewer->ZoomIn();
    // One zoom-in step is 25 %, so the view widens to 1.25 times A4.
    EXPECT_NEAR(viewer->PageView()->width(), a4.width() * 1.25, 1.5);

    ASSERT_TRUE(viewer->Print());
    QPdfDocument printed;
    ASSERT_EQ(printed.load(QString::fromStdString(output)), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 3);
    // The printed page keeps the PDF's A4 width in points.
    EXPECT_NEAR(printed.pagePointSize(2).width(), QPageSize(QPageSize::A4).sizePoints().width(), 1) << "on the PDF's paper";
}

TEST_F(QueueManagerTest, TheZoomIsShownAsAPercentageBetweenItsButtons)
{
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->ShowJob(First));
    viewer->show();
    QLabel* zoom = viewer->ZoomLabel();
    EXPECT_GE(zoom->geometry().left(), viewer->Button("ZoomOut")->geometry().right());
    EXPECT_LE(zoom->geometry().right(), viewer->Button("ZoomIn")->geometry().left());
    struct Step { const char* button; const char* shown; };
    // Each step multiplies or divides by 1.25: 100 becomes 125, then 156.25 shown as 156, then
    // back to 125, 100 and 80.
    const Step steps[] = {{nullptr, "100 %"}, {"ZoomIn", "125 %"}, {"ZoomIn", "156 %"}, {"ZoomOut", "125 %"},
                          {"ZoomOut", "100 %"}, {"ZoomOut", "80 %"}};
    for (const Step& step : steps) {
        if (step.button)
            viewer->Button(step.button)->click();
        EXPECT_EQ(zoom->text(), QString::fromLatin1(step.shown)) << (step.button ? step.button : "at first");
    }
    // Zooming out stops at 25 %, where the button turns off.
    while (viewer->Button("ZoomOut")->isEnabled())
        viewer->Button("ZoomOut")->click();
    EXPECT_EQ(zoom->text(), QStringLiteral("25 %"));
    viewer->hide();
}



QString U(const char16_t* text)
{
    // Shorthand for turning UTF-16 literals into QString in expectations.
    return QString::fromUtf16(text);
}

TEST_F(QueueManagerTest, ARunsReportFileIsReadOnlyFromInsideTheReportsFolder)
{
    const std::string reports = Home.Folder() + "/Reports";
    // Three report files: one in a run folder, one in Reports itself, and one outside. A folder
    // link points outside, and run 2's report.html is a link to the outside file.
    Folder.Write("home/Reports/runs/J1/1/report.html", "inside");
    Folder.Write("home/Reports/report.html", "the folder itself");
    Folder.Write("outside/report.html", "secret");
    std::filesystem::create_directories(reports + "/runs/J1/2");
    std::filesystem::create_directory_symlink(Folder.File("outside"), reports + "/runs/link");
    std::filesystem::create_symlink(Folder.File("outside/report.html"), reports + "/runs/J1/2/report.html");
    struct Case { const char* what; std::string folder; bool found; };
    // A file is found only in an absolute run folder below Reports that holds the file. Links and
    // ".." that lead out, Reports itself, a relative or empty folder, and a folder without the
    // file are all refused.
    const Case cases[] = {
        {"a run folder", reports + "/runs/J1/1", true},
        {"a folder elsewhere", Folder.File("outside"), false},
        {"a way out by ..", reports + "/runs/J1/1/../../../../outside", false},
        {"a link out of the folder", reports + "/runs/link", false},
        {"a report file that links out", reports + "/runs/J1/2", false},
        {"a relative folder", "Reports/runs/J1/1", false},
        {"the reports folder itself", reports, false},
        {"no folder", "", false},
        {"a run folder without files", reports + "/runs/J1/9", false},
    };
    for (const Case& c : cases) {
        const auto path = RunReportFileOf(Home.Folder(), c.folder, ReportFormat::Html);
        EXPECT_EQ(path.has_value(), c.found) << c.what;
        if (path) {
            // Any path returned must read back as the inside file, never the outside one.
            EXPECT_EQ(ReadFile(*path), "inside") << c.what;
        }
    }
}

TEST_F(QueueManagerTest, WorkWithoutItsReportSaysWhereItStands)
{
    using Setting = std::function<void(const demodb::DemoDatabase&, const std::string&)>;
    struct Case { const char* what; Setting set; const char16_t* state; std::vector<QString> says; };
    const Case cases[] = {
        {"waits for its set time", [](const auto& db, const auto& job) { test::SetNextRun(db, job, "2030-01-02 08:00:00", 0); },
         u"排队中", {U(u"排队中"), QStringLiteral("2030-01-02 08:00:00")}},
        {"waits to run at once", [](const auto&, const auto&) {}, u"排队中", {U(u"排队中"), U(u"尽快")}},
        {"runs", [](const auto& db, const auto& job) { demodb::JobRuns(db).SetJobState(job, "running"); }, u"运行中", {U(u"正在运行")}},
        {"failed", [](const auto& db, const auto& job) {
             test::FailJob(db, job, "no items match the conditions");
         }, u"失败", {U(u"失败"), QStringLiteral("no items match the conditions")}},
        {"cancelled", [](const auto& db, const auto& job) { std::string why; demodb::JobRuns(db).Cancel(job, "DS", why); },
         u"已取消", {U(u"已取消")}},
    };
    for (const Case& c : cases) {
        const std::string job = AddJob();
        // The setting gets a temporary DemoDatabase, destroyed before the viewer opens the file.
        c.set(demodb::DemoDatabase(Home.DatabasePath()), job);
        auto viewer = Viewer();
        const int row = RowOf(viewer->Jobs(), job);
        ASSERT_GE(row, 0) << c.what;
        EXPECT_EQ(viewer->Jobs()->item(row, 2)->text(), U(c.state)) << c.what;
        viewer->Jobs()->setCurrentCell(row, 0);
        EXPECT_EQ(viewer->CurrentJob(), job) << c.what;
        // None of these jobs has a report, so nothing is shown.
        EXPECT_TRUE(viewer->ReportText().isEmpty()) << c.what;
        const QString status = viewer->Status()->text();
        EXPECT_TRUE(status.contains(QString::fromStdString(job))) << c.what << ": " << status.toStdString();
        for (const QString& text : c.says)
            EXPECT_TRUE(status.contains(text)) << c.what << ": " << status.toStdString();
        EXPECT_FALSE(status.contains(U(u"找不到"))) << c.what << ": " << status.toStdString();
    }
}

TEST_F(QueueManagerTest, ThePastRunsOfTheChosenWorkOpenTheirKeptReports)
{
    const std::string job = AddJob();
    const std::string runs = Home.Folder() + "/Reports/runs/" + job;
    // Runs 1 and 2 keep HTML, text and CSV files. Run 3 is recorded and then marked removed, run
    // 4's folder is outside Reports, and run 5 failed without a folder.
    const struct { int run; const char* title; int rows; } kept[] = {{1, "Run one", 4}, {2, "Run two", 6}};
    for (const auto& k : kept) {
        const std::string folder = "home/Reports/runs/" + job + "/" + std::to_string(k.run);
        Folder.Write(folder + "/report.html", std::string("<html><body><h1>") + k.title + "</h1></body></html>");
        Folder.Write(folder + "/report.txt", std::string(k.title) + ": " + std::to_string(k.rows) + " rows\n");
        Folder.Write(folder + "/report.csv", std::string(k.title) + "\r\n");
    }
    Folder.Write("outside/report.html", "<html><body><h1>Secret</h1></body></html>");
    // The job's own folder is the newest run's, as the runner links it.
    std::filesystem::create_directory_symlink(runs + "/2", Home.Folder() + "/Reports/" + job);
    {
        demodb::DemoDatabase db(Home.DatabasePath());
        RecordRun(db, EndedRun(job, 1, "finished", runs + "/1"));
        RecordRun(db, EndedRun(job, 2, "finished", runs + "/2"));
        demodb::JobRuns(db).MarkRemoved(RecordRun(db, EndedRun(job, 3, "finished", runs + "/3")));
        RecordRun(db, EndedRun(job, 4, "finished", Folder.File("outside")));
        demodb::JobRun failed = EndedRun(job, 5, "failed");
        failed.Error = "the generator stopped";
        RecordRun(db, failed);
    }

    auto viewer = Viewer();
    viewer->Jobs()->setCurrentCell(RowOf(viewer->Jobs(), job), 0);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("Run two"))) << "the newest report first";
    // Five runs plus one entry at index 0. The runs follow newest first, so index 1 is run 5,
    // index 3 is run 3 and index 5 is run 1.
    ASSERT_EQ(viewer->Runs()->count(), 6);
    EXPECT_EQ(viewer->Runs()->itemData(1).toInt(), 5) << "newest run first";
    EXPECT_TRUE(viewer->Runs()->itemText(5).contains(U(u"第 1 次"))) << viewer->Runs()->itemText(5).toStdString();
    EXPECT_TRUE(viewer->Runs()->itemText(3).contains(U(u"输出已删除"))) << viewer->Runs()->itemText(3).toStdString();

    struct Case { int run; const char* report; QString status; };
    const Case cases[] = {
        {1, "Run one", QStringLiteral("Run one: 4 rows")},
        {2, "Run two", QStringLiteral("Run two: 6 rows")},
        {3, nullptr, U(u"第 3 次运行的输出已被删除")},
        {4, nullptr, U(u"第 4 次运行没有报表")}, // its folder is not under Reports: never read
        {5, nullptr, U(u"第 5 次运行失败: the generator stopped")},
    };
    for (const Case& c : cases) {
        ChooseRun(*viewer, c.run);
        // Choosing by run number must make that run current.
        EXPECT_EQ(viewer->CurrentRun(), c.run);
        if (c.report) {
            EXPECT_TRUE(viewer->ReportText().contains(QString::fromLatin1(c.report))) << c.run;
        } else {
            EXPECT_TRUE(viewer->ReportText().isEmpty()) << c.run << ": " << viewer->ReportText().toStdString();
        }
        EXPECT_TRUE(viewer->Status()->text().contains(c.status)) << c.run << ": " << viewer->Status()->text().toStdString();
    }

    // Saving copies the file of the run in view.
    ChooseRun(*viewer, 1);
    // Run 1 is in view, so the CSV copied is run 1's, not the newest run's.
    SetViewerPrompts({[this](const QString&, const QString&, const QString&) { return QString::fromStdString(Folder.File("run.csv")); }, {}});
    EXPECT_TRUE(viewer->SaveAs(ReportFormat::Csv));
    EXPECT_EQ(ReadFile(Folder.File("run.csv")), "Run one\r\n");
}

TEST_F(QueueManagerTest, CancelAndRunAgainActOnTheChosenWorkOfTheUser)
{
    const std::string job = AddJob();
    // Keeps the id RecordRun returns, which the rerun must point back to.
    long long first = 0;
    {
        demodb::DemoDatabase db(Home.DatabasePath());
        first = RecordRun(db, EndedRun(job, 1, "finished"));
        // A next run in 2030 keeps the job waiting, and that time appears in the status.
        test::SetNextRun(db, job, "2030-01-31 08:05:00", 1);
    }
    auto viewer = Viewer();
    viewer->Jobs()->setCurrentCell(RowOf(viewer->Jobs(), job), 0);
    EXPECT_TRUE(viewer->Status()->text().contains(QStringLiteral("2030-01-31 08:05:00"))) << viewer->Status()->text().toStdString();
    ChooseRun(*viewer, 1);
    ASSERT_TRUE(viewer->Button("RunAgain")->isEnabled());
    viewer->Button("RunAgain")->click();
    {
        demodb::DemoDatabase db(Home.DatabasePath());
        const auto runs = demodb::JobRuns(db).RunsOf(job);
        ASSERT_EQ(runs.size(), 2u);
        // RunsOf lists newest first, so front() is the new rerun.
        EXPECT_EQ(runs.front().State, "waiting");
        EXPECT_EQ(runs.front().RerunOf, first);
    }
    // The list grows by one: two runs plus the entry at index 0.
    EXPECT_EQ(viewer->Runs()->count(), 3);
    EXPECT_EQ(viewer->CurrentRun(), 1) << "the chosen run stays chosen";
    EXPECT_TRUE(viewer->Status()->text().contains(U(u"为第 2 次"))) << viewer->Status()->text().toStdString();

    ASSERT_TRUE(viewer->Button("CancelJob")->isEnabled());
    // Cancelling marks both the job and its waiting rerun as cancelled.
    viewer->Button("CancelJob")->click();
    {
        demodb::DemoDatabase db(Home.DatabasePath());
        EXPECT_EQ(demodb::JobQueue(db).Find(job)->State, "cancelled");
        EXPECT_EQ(demodb::JobRuns(db).RunsOf(job).front().State, "cancelled");
    }
    EXPECT_EQ(viewer->Jobs()->item(RowOf(viewer->Jobs(), job), 2)->text(), U(u"已取消"));
    EXPECT_TRUE(viewer->Status()->text().contains(U(u"已取消"))) << viewer->Status()->text().toStdString();
    // A cancelled job cannot be cancelled again.
    EXPECT_FALSE(viewer->Button("CancelJob")->isEnabled());

    // Another user's work is not the viewer's to cancel.
    viewer->ShowJob(Other);
    EXPECT_FALSE(viewer->Button("CancelJob")->isEnabled());
    // Calling CancelJob directly also refuses another user's job, and that job stays queued.
    EXPECT_FALSE(viewer->CancelJob());
    demodb::DemoDatabase db(Home.DatabasePath());
    EXPECT_EQ(demodb::JobQueue(db).Find(Other)->State, "queued");
}

TEST_F(QueueManagerTest, TheOpenViewerFollowsTheQueueKeepingTheChosenWorkAndItsReport)
{
    auto viewer = Viewer();
    viewer->show();
    viewer->Jobs()->setCurrentCell(RowOf(viewer->Jobs(), First), 0);
    viewer->ZoomIn();
    const double zoom = viewer->Zoom();
    const std::string later = AddJob();
    // WaitFor polls until the open viewer picks up the new job by itself, without Refresh.
    ASSERT_TRUE(WaitFor([&] { return viewer->Jobs()->rowCount() == 3; }));
    EXPECT_EQ(viewer->CurrentJob(), First);
    EXPECT_EQ(viewer->Jobs()->currentRow(), RowOf(viewer->Jobs(), First));
    // The zoom survives the viewer's own refresh.
    EXPECT_EQ(viewer->Zoom(), zoom);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("First cost report")));

    // The waiting work is chosen; its report shows once the runner has made it.
    viewer->Jobs()->setCurrentCell(RowOf(viewer->Jobs(), later), 0);
    EXPECT_TRUE(viewer->Status()->text().contains(U(u"排队中")));
    // The report files are written before the run is recorded, so they already exist when the
    // viewer sees the finished run.
    WriteReport(later, "Made while the viewer was open", 2);
    {
        demodb::DemoDatabase db(Home.DatabasePath());
        RecordRun(db, EndedRun(later, 1, "finished", Home.Folder() + "/Reports/" + later));
        test::SetNextRun(db, later, std::nullopt, 1);
    }
    ASSERT_TRUE(WaitFor([&] { return viewer->ReportText().contains(QStringLiteral("Made while the viewer was open")); }))
        << viewer->Status()->text().toStdString();
    EXPECT_EQ(viewer->Jobs()->item(RowOf(viewer->Jobs(), later), 2)->text(), U(u"已完成"));
    EXPECT_EQ(viewer->CurrentJob(), later);
    viewer->hide();
}

} // namespace
} // namespace kvtr::queuemanager
