// The queue manager: OpenReport opens the report viewer on a job's report, the viewer lists the
// user's work, pages and zooms the report, prints it and saves copies of its files.

#include "queuemanager/ReportViewerWindow.h"
#include "queuemanager/TQueueManager.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include "platform/runtime/DateTime.h"

#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/JobRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kvtr::queuemanager {
namespace {

using test::TempDir;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The argument the report form hands to OpenReport.
Variant OpenReportArgument(const std::string& jobId, const std::string& user)
{
    const Variant job = VarArrayOf({Variant(jobId), Variant(jobId.substr(0, 8) + "0001"), Variant(user), Variant(2)});
    return VarArrayOf({job, Variant(user), Variant(true)});
}

class QueueManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        Home.Setup();
        demodb::DemoDatabase db(Home.DatabasePath());
        demodb::JobQueue queue(db);
        First = queue.Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request);
        Other = queue.Add(test::SmallJobRequest(u"LIN01"), demodb::JobSource::Request);
        Second = queue.Add(test::SmallJobRequest(u"DS"), demodb::JobSource::Request1);
        WriteReport(First, "First cost report", 3);
        Folder.Write("home/Reports/" + First + "/report.csv", "item,cost\r\n5101-0001,12.50\r\n");
        Folder.Write("home/Reports/" + First + "/report.pdf", "%PDF-1.4 first\n");
        WriteReport(Second, "Second cost report", 200);
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("ReportViewer"))
                delete widget;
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
        Folder.Write("home/Reports/" + jobId + "/report.txt", title + ": " + std::to_string(rows) + " rows\n");
    }

    std::unique_ptr<ReportViewerWindow> Viewer(const std::string& user = "DS")
    {
        return std::make_unique<ReportViewerWindow>(Home.Folder(), Home.DatabasePath(), user, demodb::Language::Chs);
    }

    static std::vector<ReportViewerWindow*> OpenViewers()
    {
        std::vector<ReportViewerWindow*> viewers;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* viewer = dynamic_cast<ReportViewerWindow*>(widget); viewer && viewer->isVisible())
                viewers.push_back(viewer);
        return viewers;
    }

    TempDir Folder;
    demodb::Installation Home{Folder.File("home")};
    std::string First, Other, Second;
    ViewerPrompts Saved = SetViewerPrompts({});
};

TEST_F(QueueManagerTest, OpenReportShowsTheReportOrSaysWhyNot)
{
    struct Case { std::string jobId; int result; const char* text; const char* status; };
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
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(OpenViewers().empty());
    }
}

TEST_F(QueueManagerTest, OpenReportRefusesAnArgumentOfAnotherShape)
{
    TQueueManager manager(Home.Folder(), Home.DatabasePath());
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
    EXPECT_TRUE(OpenViewers().empty());
}

TEST_F(QueueManagerTest, TheInstallationRegistersTheQueueManagerForTheForm)
{
    test::ScopedEnv registry("KVTR_REGISTRY", Home.RegistryPath());
    test::ScopedEnv home("KVTR_HOME", Folder.File("elsewhere"));
    const Variant manager = CreateOleObject("QueueManagerC.Class1");
    std::vector<Variant> found{OpenReportArgument(First, "DS")};
    EXPECT_EQ(manager.ToObject()->Invoke("OpenReport", found).ToInt(), OpenReportShown);
    std::vector<Variant> missing{OpenReportArgument("J9999999", "DS")};
    EXPECT_EQ(manager.ToObject()->Invoke("OpenReport", missing).ToInt(), OpenReportNotFound);
    int viewers = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        viewers += widget->objectName() == QLatin1String("ReportViewer") && widget->isVisible();
    EXPECT_EQ(viewers, 2);
}

TEST_F(QueueManagerTest, TheListHoldsTheUsersWorkNewestFirstAndChoosingOneShowsItsReport)
{
    auto viewer = Viewer();
    QTableWidget* jobs = viewer->Jobs();
    ASSERT_EQ(jobs->rowCount(), 2);
    EXPECT_EQ(jobs->item(0, 0)->text().toStdString(), Second);
    EXPECT_EQ(jobs->item(1, 0)->text().toStdString(), First);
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
    EXPECT_EQ(jobs->currentRow(), 1);
    EXPECT_EQ(viewer->CurrentJob(), Second);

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
    for (int i = 0; i < pages + 2; ++i)
        viewer->Button("Next")->click();
    EXPECT_EQ(viewer->CurrentPage(), pages - 1);
    EXPECT_FALSE(viewer->Button("Next")->isEnabled());

    const double start = viewer->Zoom();
    viewer->Button("ZoomIn")->click();
    EXPECT_GT(viewer->Zoom(), start);
    for (int i = 0; i < 30; ++i)
        viewer->ZoomOut();
    EXPECT_GT(viewer->Zoom(), 0.0);
    EXPECT_FALSE(viewer->Button("ZoomOut")->isEnabled());

    ASSERT_TRUE(viewer->ShowJob(First));
    EXPECT_EQ(viewer->PageCount(), 1);
    EXPECT_EQ(viewer->CurrentPage(), 0) << "another report starts on its first page";
}

TEST_F(QueueManagerTest, SaveAsCopiesTheJobsFileToThePathChosen)
{
    QString answer;
    SetViewerPrompts({[&answer](const QString&, const QString&, const QString&) { return answer; }, {}});
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->ShowJob(First));
    const std::string report = Home.Folder() + "/Reports/" + First + "/report.";

    struct Case { const char* button; const char* chosen; const char* written; const char* source; };
    const Case cases[] = {
        {"SavePdf", "copy.pdf", "copy.pdf", "pdf"},
        {"SaveHtml", "page", "page.html", "html"}, // the extension is added
        {"SaveCsv", "out/costs.CSV", "out/costs.CSV", "csv"},
    };
    std::filesystem::create_directories(Folder.File("out"));
    for (const Case& c : cases) {
        answer = QString::fromStdString(Folder.File(c.chosen));
        viewer->Button(c.button)->click();
        EXPECT_EQ(ReadFile(Folder.File(c.written)), ReadFile(report + c.source)) << c.button;
        EXPECT_TRUE(viewer->Status()->text().contains(QString::fromStdString(c.written))) << viewer->Status()->text().toStdString();
    }

    // A copy over an existing file replaces it whole; a cancelled choice writes nothing.
    Folder.Write("copy.pdf", "old");
    answer = QString::fromStdString(Folder.File("copy.pdf"));
    EXPECT_TRUE(viewer->SaveAs(ReportFormat::Pdf));
    EXPECT_EQ(ReadFile(Folder.File("copy.pdf")), "%PDF-1.4 first\n");
    answer.clear();
    EXPECT_FALSE(viewer->SaveAs(ReportFormat::Csv));

    // The second report has no CSV file; a folder that cannot be written to is reported.
    ASSERT_TRUE(viewer->ShowJob(Second));
    answer = QString::fromStdString(Folder.File("second.csv"));
    EXPECT_FALSE(viewer->SaveAs(ReportFormat::Csv));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("second.csv")));
    EXPECT_TRUE(viewer->Status()->text().contains(QStringLiteral("CSV")));
    answer = QString::fromStdString(Folder.File("missing/folder/second.html"));
    EXPECT_FALSE(viewer->SaveAs(ReportFormat::Html));
    EXPECT_TRUE(viewer->Status()->text().contains(QStringLiteral("missing/folder"))) << viewer->Status()->text().toStdString();
}

TEST_F(QueueManagerTest, PrintingSendsEveryPageToThePrinterChosen)
{
    const std::string output = Folder.File("printed.pdf");
    bool asked = false;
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
    for (std::size_t at = pdf.find("/Type /Page\n"); at != std::string::npos; at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(static_cast<int>(pages), viewer->PageCount());

    // Cancelling the printer's set-up prints nothing.
    SetViewerPrompts({{}, [](QPrinter&, QWidget*) { return false; }});
    EXPECT_FALSE(viewer->Print());
}

} // namespace
} // namespace kvtr::queuemanager
