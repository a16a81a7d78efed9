// The host's own windows: the lookup window, the date picker, the work queue and the list of
// programs read in the interface language and show what a person needs to read; the work queue
// window cancels a job and runs a run again, and the inbox shows the user's messages.

#include "host/HostProgram.h"
#include "host/HostText.h"
#include "host/InboxWindow.h"
#include "host/JobConditions.h"
#include "host/JobQueueWindow.h"
#include "host/ProgramsWindow.h"
#include "host/THostLookup.h"
#include "host/TfrmHostCalendar.h"
#include "host/TfrmHostLookup.h"

#include "queuemanager/ReportViewerWindow.h"

#include "demodb/Inbox.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"

#include "platform/controls/TButton.h"
#include "platform/controls/TListColumn.h"
#include "platform/controls/TListColumns.h"
#include "platform/controls/TListView.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "support/QtApp.h"
#include "support/QueueFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>

#include <filesystem>
#include <sstream>

using namespace kvtr;
using namespace kvtr::host;

namespace {

QString U(const char16_t* text)
{
    return QString::fromUtf16(text);
}

Variant Wide(const char16_t* text)
{
    return Variant(WideString(text));
}

class HostWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApplication(); }
    // Clears any scripted dialog driver a test installed, so that a later test's modal dialogs are
    // not answered by this test's callbacks.
    void TearDown() override { SetDialogDriver(nullptr); }

    test::TempDir Folder;
    // Declared after Folder because members are built in declaration order, and this initializer
    // calls Folder.File. Each test gets a fresh database file in its own temporary folder, so
    // jobs, runs and messages never carry over between tests.
    std::shared_ptr<HostContext> Context = std::make_shared<HostContext>(Folder.File("demo.db"));
};

// A request as the module sends it: environment, condition texts and values.
Variant Request()
{
    // The environment array is 1-based. Only slots 1 and 2 are filled, with the program name and a
    // number; the window tests read nothing else from it.
    Variant env = VarArrayCreate(1, 2);
    env[1] = "KVTR58";
    env[2] = 14;
    // Each condition text pairs the caption shown on the form with a control name. The work queue
    // window is expected to show the caption only.
    Variant texts = VarArrayCreate(1, 4);
    texts[1] = VarArrayOf({Wide(u"选择品号"), Variant("sp01")});
    texts[2] = VarArrayOf({Wide(u"呈现方式"), Variant("rg03")});
    texts[3] = VarArrayOf({Wide(u"计算损耗率"), Variant("chk04")});
    texts[4] = VarArrayOf({Wide(u"选择有效日期"), Variant("me02")});
    Variant values = VarArrayCreate(1, 4);
    // Values line up with texts by index. The first is expected to read "5101-0001 ~ 5101-0020",
    // the second "标准批量", the third ("N") "否", and the empty fourth as an empty cell.
    values[1] = VarArrayOf({Wide(u"\x04"), Variant("5101-0001"), Variant("5101-0020")});
    values[2] = VarArrayOf({Variant(1), Wide(u"标准批量")});
    values[3] = "N";
    values[4] = "";
    // The request is the triple of environment, texts and values that JobQueue::Add takes. Every
    // job in these tests is built from it, so all of them show the same four conditions.
    return VarArrayOf({env, texts, values});
}

// A run that ended in state, with its moments.
demodb::JobRun EndedRun(const std::string& job, int runNo, const char* scheduled, const char* started, const char* ended, const char* state)
{
    // Only the identity, the three moments and the state are filled here. Tests set Missed, Rows
    // or Error on the result themselves before recording it.
    demodb::JobRun run;
    run.JobId = job;
    run.RunNo = runNo;
    run.Scheduled = scheduled;
    run.Started = started;
    run.Ended = ended;
    run.State = state;
    return run;
}

using test::RecordRun;
using test::WaitFor;

// Returns the first row whose column 0 holds text (a job id), or -1 when none does. The null check
// skips rows whose first cell was never filled.
int RowOf(const QTableWidget* table, const std::string& text)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == QString::fromStdString(text))
            return row;
    return -1;
}

} // namespace

TEST_F(HostWindowsTest, LookupWindowNamesItsQueryAndColumnsInTheInterfaceLanguage)
{
    struct LanguageCase { demodb::Language language; const char16_t* title; const char16_t* first; const char16_t* second; const char16_t* ok; };
    const LanguageCase cases[] = {
        {demodb::Language::Chs, u"开窗查询 - 品号资料", u"品号", u"品名", u"确定"},
        {demodb::Language::Cht, u"開窗查詢 - 品號資料", u"品號", u"品名", u"確定"},
        {demodb::Language::Eng, u"Lookup - Items", u"Item number", u"Name", u"OK"},
    };
    // The scripted driver takes the person's place at modal dialogs. The callback given to Act
    // runs on the form once it opens; here it reads the texts and sets mrCancel so that F2GetData
    // returns.
    auto& driver = test::InstallScriptedDriver();
    const Variant lookup(std::make_shared<THostLookup>(Context));
    // The same lookup object serves every language; only Context->Language changes. The window
    // must therefore take the language from the context each time it opens.
    for (const auto& c : cases) {
        Context->Language = c.language;
        QString title, first, second, ok;
        driver.Act([&](TForm& form) {
            auto& window = dynamic_cast<TfrmHostLookup&>(form);
            title = window.Widget()->windowTitle();
            // Captions go through ToScreenText before they are compared, so the test checks what
            // the screen shows and not the stored caption.
            first = window.ToScreenText(window.lvRows->Columns()->Items(0)->Caption());
            second = window.ToScreenText(window.lvRows->Columns()->Items(1)->Caption());
            ok = window.ToScreenText(window.btnOk->Caption());
            window.SetModalResult(mrCancel);
        });
        // The argument array opens the lookup on BOMMI. The expected titles, "品号资料" and "Items",
        // are tied to that table in the cases above.
        lookup.Call("F2GetData", {VarArrayOf({Variant("BOMMI"), Variant("01"), VarArrayOf({Variant("")}), Variant(false), Variant("")})});
        EXPECT_EQ(title, U(c.title));
        EXPECT_EQ(first, U(c.first));
        EXPECT_EQ(second, U(c.second));
        EXPECT_EQ(ok, U(c.ok));
    }
}

TEST_F(HostWindowsTest, DatePickerNamesTheWeekdaysInTheInterfaceLanguage)
{
    struct LanguageCase { demodb::Language language; const char16_t* monday; const char16_t* today; };
    const LanguageCase cases[] = {
        {demodb::Language::Chs, u"周一", u"今天"},
        {demodb::Language::Cht, u"週一", u"今天"},
        {demodb::Language::Eng, u"Mon", u"Today"},
    };
    for (const auto& c : cases) {
        // Each picker is given its language directly, not through Context, and is freed at the end
        // of each pass.
        auto* picker = CreateComponent<TfrmHostCalendar>(nullptr, c.language);
        auto* calendar = picker->Widget()->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        // The weekday names are read from row 0 of the model behind the calendar's internal
        // QTableView.
        auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        QStringList header;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            header << days->model()->data(days->model()->index(0, column)).toString();
        // The test uses contains rather than a column index, so it does not depend on which
        // weekday the calendar shows first.
        EXPECT_TRUE(header.contains(U(c.monday))) << header.join(u' ').toStdString();
        EXPECT_EQ(picker->ToScreenText(picker->btnToday->Caption()), U(c.today));
        picker->Free();
    }
}

TEST_F(HostWindowsTest, ConditionValuesReadAsTheyWereChosen)
{
    struct ValueCase { Variant value; const char8_t* expect; };
    // A \x04 array with two ends reads "A-1 ~ B-2", and reads empty when both ends are empty. A
    // \x05 list of code/name pairs keeps only the codes, joined by ", ". A number/caption pair
    // shows the caption, and a plain string shows as it is. The last case joins its non-empty
    // parts with " / ", printing true as Y and dropping the empty end.
    const ValueCase cases[] = {
        {VarArrayOf({Wide(u"\x04"), Variant("A-1"), Variant("B-2")}), u8"A-1 ~ B-2"},
        {VarArrayOf({Wide(u"\x04"), Variant(""), Variant("")}), u8""},
        {VarArrayOf({Wide(u"\x05"), VarArrayOf({Variant("A-1"), Variant("Item A")}), VarArrayOf({Variant("C-3"), Variant("Item C")})}), u8"A-1, C-3"},
        {VarArrayOf({Variant(2), Wide(u"标准成本")}), u8"标准成本"},
        {Variant("Y"), u8"Y"},
        {VarArrayOf({Wide(u"每页打印页脚"), Variant(true), Variant("F002"), Variant("line 1"), Variant("")}), u8"每页打印页脚 / Y / F002 / line 1"},
    };
    // char8_t literals keep the expected UTF-8 bytes. The reinterpret_cast lets them compare with
    // the std::string that ConditionValueText returns.
    for (const auto& c : cases)
        EXPECT_EQ(ConditionValueText(c.value), reinterpret_cast<const char*>(c.expect)) << reinterpret_cast<const char*>(c.expect);
}

TEST_F(HostWindowsTest, WorkQueueShowsEachJobsConditionsAsATableInTheInterfaceLanguage)
{
    // One Request gives one job row, owned by user "DS", whom the window is opened for.
    demodb::JobQueue(Context->Database).Add(Request(), demodb::JobSource::Request);
    JobQueueWindow window(nullptr, Context->Database, demodb::Language::Chs, "DS");
    ASSERT_EQ(window.Jobs()->rowCount(), 1);
    EXPECT_EQ(window.Jobs()->horizontalHeaderItem(0)->text(), U(u"工作编号"));
    // Column 2 holds the job state in the interface language; a job just added reads "排队中".
    EXPECT_EQ(window.Jobs()->item(0, 2)->text(), U(u"排队中"));
    // value(0) yields nullptr when the button box has no buttons, which the ASSERT below then
    // reports.
    const auto* close = window.findChild<QDialogButtonBox*>()->buttons().value(0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), U(u"关闭"));

    QTableWidget* conditions = window.Conditions();
    // The four rows match the four condition texts of Request. Two columns means caption and value
    // only.
    ASSERT_EQ(conditions->rowCount(), 4);
    ASSERT_EQ(conditions->columnCount(), 2) << "captions and values as the form shows them, no control names";
    EXPECT_EQ(conditions->horizontalHeaderItem(1)->text(), U(u"内容"));
    const struct { int row; const char16_t* caption; const char16_t* value; } rows[] = {
        {0, u"选择品号", u"5101-0001 ~ 5101-0020"},
        {1, u"呈现方式", u"标准批量"},
        {2, u"计算损耗率", u"否"},
        {3, u"选择有效日期", u""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(conditions->item(r.row, 0)->text(), U(r.caption));
        EXPECT_EQ(conditions->item(r.row, 1)->text(), U(r.value));
    }

    // With a Traditional interface the stored Simplified texts are shown in Traditional.
    JobQueueWindow traditional(nullptr, Context->Database, demodb::Language::Cht, "DS");
    // Values are converted as well: "标准批量" becomes "標準批量", while the item numbers and "否" read the
    // same in both scripts.
    const struct { int row; const char16_t* caption; const char16_t* value; } chtRows[] = {
        {0, u"選擇品號", u"5101-0001 ~ 5101-0020"},
        {1, u"呈現方式", u"標準批量"},
        {2, u"計算損耗率", u"否"},
    };
    for (const auto& r : chtRows) {
        EXPECT_EQ(traditional.Conditions()->item(r.row, 0)->text(), U(r.caption));
        EXPECT_EQ(traditional.Conditions()->item(r.row, 1)->text(), U(r.value));
    }
}

TEST_F(HostWindowsTest, RefreshReadsTheWorkQueueAtOnce)
{
    demodb::JobQueue(Context->Database).Add(Request(), demodb::JobSource::Request);
    JobQueueWindow window(nullptr, Context->Database, demodb::Language::Cht, "DS");
    ASSERT_EQ(window.Jobs()->rowCount(), 1);
    // This job is added after the window read the queue. The count is checked straight after the
    // click with no wait, so only the Refresh handler can have listed it.
    demodb::JobQueue(Context->Database).Add(Request(), demodb::JobSource::Request);
    // The button is found by its object name, "Refresh". Renaming that object breaks the lookup
    // even if the text stays the same.
    auto* refresh = window.findChild<QPushButton*>(QStringLiteral("Refresh"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), U(u"重新整理"));
    refresh->click();
    EXPECT_EQ(window.Jobs()->rowCount(), 2) << "the job sent meanwhile is listed without waiting";
}

TEST_F(HostWindowsTest, ProgramsWithoutTheirModuleAreMarkedAndDoNotOpen)
{
    HostOptions options;
    options.Home = Folder.File("home");
    // The test expects only KVTR58's module in KVTR_HOST_BIN_DIR; every other program in the list
    // counts as missing.
    options.LibraryFolder = KVTR_HOST_BIN_DIR;
    HostProgram host(options);
    ProgramsWindow window(host);
    QTreeWidget* list = window.List();
    // At least two rows are needed: the installed program and at least one missing one for the
    // loop to meet.
    ASSERT_GE(list->topLevelItemCount(), 2);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("KVTR58")) << "an installed program is chosen";
    EXPECT_TRUE(window.OpenButton()->isEnabled());
    bool sawMissing = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const bool installed = item->text(0) == QStringLiteral("KVTR58");
        // An item is enabled exactly when its program is installed, and column 2 carries "未安装"
        // exactly when it is not.
        EXPECT_EQ(item->flags().testFlag(Qt::ItemIsEnabled), installed) << item->text(0).toStdString();
        EXPECT_EQ(item->text(2).contains(U(u"未安装")), !installed) << item->text(0).toStdString();
        if (!installed) {
            sawMissing = true;
            // A person cannot choose it, so nothing can open it.
            list->setCurrentItem(item);
            EXPECT_NE(list->currentItem(), item);
        }
    }
    EXPECT_TRUE(sawMissing);
}

TEST_F(HostWindowsTest, ReportViewerOpensFromTheProgramsWindowAndTheCommandLine)
{
    struct OptionCase { std::vector<std::string> args; std::string job; };
    // All three argument lists are expected to give Viewer mode. A job id is taken only from a
    // plain argument after --viewer; in the third case "--user" is not read as a job.
    const OptionCase optionCases[] = {
        {{"--viewer"}, ""},
        {{"--viewer", "J0000001", "--user", "LIN01"}, "J0000001"},
        {{"--viewer", "--user", "LIN01"}, ""},
    };
    for (const OptionCase& c : optionCases) {
        const HostOptions parsed = ParseHostOptions(c.args);
        EXPECT_EQ(parsed.Mode, HostMode::Viewer);
        EXPECT_EQ(parsed.ViewerJob, c.job);
    }

    HostOptions options;
    options.Home = Folder.File("home");
    options.LibraryFolder = KVTR_HOST_BIN_DIR;
    HostProgram host(options);
    // The environment runs from 1 to 9, and only slots 1, 4, 5 and 9 are set. User "DS" in "DEMO"
    // is what ties the job to this host's viewer.
    Variant env = VarArrayCreate(1, 9);
    env[1] = "KVTR58";
    env[4] = "DEMO";
    env[5] = "DS";
    env[9] = "R";
    Variant texts = VarArrayCreate(1, 1);
    texts[1] = VarArrayOf({Wide(u"选择有效日期"), Variant("me02")});
    Variant values = VarArrayCreate(1, 1);
    values[1] = "20240501";
    const std::string job = demodb::JobQueue(host.Context()->Database).Add(VarArrayOf({env, texts, values}), demodb::JobSource::Request);
    // The viewer takes its page from report.html and its status line from report.txt, as the later
    // checks on ReportText and Status show.
    Folder.Write("home/Reports/" + job + "/report.html", "<html><body><p>Costs of the chosen items</p></body></html>");
    Folder.Write("home/Reports/" + job + "/report.txt", "3 items costed\n");

    // Collects the visible ReportViewerWindow top-level widgets. Counting them after each open
    // shows that each action opened exactly one viewer.
    const auto viewers = [] {
        std::vector<queuemanager::ReportViewerWindow*> open;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* viewer = dynamic_cast<queuemanager::ReportViewerWindow*>(widget); viewer && viewer->isVisible())
                open.push_back(viewer);
        return open;
    };
    ProgramsWindow window(host);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("ReportViewer"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), U(u"报表查看"));
    button->click();
    ASSERT_EQ(viewers().size(), 1u);
    queuemanager::ReportViewerWindow* viewer = viewers().front();
    ASSERT_EQ(viewer->Jobs()->rowCount(), 1);
    // Choosing row 0 loads that job's report into the viewer's text.
    viewer->Jobs()->setCurrentCell(0, 0);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("Costs of the chosen items")));
    // Deleting the viewer takes it off the top-level list, so the next count starts from none.
    delete viewer;

    // OpenReportViewer opens straight on the given job; no row has to be chosen.
    host.OpenReportViewer(job);
    ASSERT_EQ(viewers().size(), 1u);
    EXPECT_EQ(viewers().front()->CurrentJob(), job);
    EXPECT_EQ(viewers().front()->Status()->text(), QStringLiteral("3 items costed"));
    delete viewers().front();

    // Without a display the same command prints where the report's files are.
    std::ostringstream out;
    HostOptions printing = options;
    printing.ViewerJob = job;
    // ViewerMode writes to the stream instead of opening a window. It gives the job's status from
    // report.txt and the full path of report.html under the installation folder.
    EXPECT_EQ(HostProgram(printing).ViewerMode(out), ExitOk);
    EXPECT_NE(out.str().find(job + ": 3 items costed"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("html: " + host.Installation().Folder() + "/Reports/" + job + "/report.html"), std::string::npos) << out.str();
    std::ostringstream missing;
    printing.ViewerJob = "J9999999";
    // An unknown job id ends with ExitNoJob and a "cannot be found" line.
    EXPECT_EQ(HostProgram(printing).ViewerMode(missing), ExitNoJob);
    EXPECT_NE(missing.str().find("cannot be found"), std::string::npos);
    // Work that has not run yet says when it runs.
    test::SetNextRun(host.Context()->Database, job, "2030-01-02 08:00:00", 0);
    // With its reports folder gone, the job has nothing to show. The message quotes the next run
    // set above, and the exit code is still ExitNoJob, as for an unknown job.
    std::filesystem::remove_all(host.Installation().Folder() + "/Reports/" + job);
    std::ostringstream waiting;
    printing.ViewerJob = job;
    EXPECT_EQ(HostProgram(printing).ViewerMode(waiting), ExitNoJob);
    EXPECT_NE(waiting.str().find(job + " is waiting; it runs at 2030-01-02 08:00:00"), std::string::npos) << waiting.str();
}

// A periodic job that ran twice (the first run missed while no server ran, the second failed) and
// a job that failed, as the queue's runner leaves them.
class WorkQueueRunsTest : public HostWindowsTest {
protected:
    // Failed is added after Periodic, so it is the newest job and the window lists it first.
    // FirstRun keeps the id that RecordRun returns for run 1; a rerun must point back to that id.
    void SetUp() override
    {
        HostWindowsTest::SetUp();
        const demodb::DemoDatabase& db = Context->Database;
        Periodic = demodb::JobQueue(db).Add(Request(), demodb::JobSource::Request);
        demodb::JobRun first = EndedRun(Periodic, 1, "2025-01-31 08:05:00", "2025-02-03 09:00:00", "2025-02-03 09:00:04", "finished");
        // This run was scheduled for 31 January but started on 3 February. The window is expected
        // to note it as missed even though its state is finished.
        first.Missed = true;
        first.Rows = 12;
        FirstRun = RecordRun(db, first);
        demodb::JobRun second = EndedRun(Periodic, 2, "2025-02-28 08:05:00", "2025-02-28 08:05:01", "2025-02-28 08:05:02", "failed");
        second.Error = "the generator stopped";
        RecordRun(db, second);
        test::SetNextRun(db, Periodic, "2025-03-31 08:05:00", 2);
        Failed = demodb::JobQueue(db).Add(Request(), demodb::JobSource::Request);
        demodb::JobRun failed = EndedRun(Failed, 1, "", "2025-02-01 10:00:00", "2025-02-01 10:00:01", "failed");
        failed.Error = "no items match the conditions";
        RecordRun(db, failed);
        // std::nullopt clears the next run, so the next-run column stays empty for this job.
        test::SetNextRun(db, Failed, std::nullopt, 1);
        // FailJob sets the job's own state and error, which the jobs table shows in columns 2 and
        // 8, apart from its runs.
        test::FailJob(db, Failed, "no items match the conditions");
    }

    // The job ids come from Add; tests find the job rows with RowOf because the table lists the
    // newest first.
    std::string Periodic, Failed;
    long long FirstRun = 0;
};

TEST_F(WorkQueueRunsTest, TheWindowShowsStateNextRunFailureAndTheRunsOfTheChosenJob)
{
    struct LanguageCase { demodb::Language language; const char16_t* waiting; const char16_t* failed; const char16_t* cancel; const char16_t* again; };
    const LanguageCase cases[] = {
        {demodb::Language::Chs, u"排队中", u"失败", u"取消作业", u"再次运行"},
        {demodb::Language::Cht, u"排隊中", u"失敗", u"取消作業", u"再次執行"},
        {demodb::Language::Eng, u"waiting", u"failed", u"Cancel job", u"Run again"},
    };
    // Only the texts change with the language; row order, next run and error text are checked the
    // same way in every case.
    for (const auto& c : cases) {
        JobQueueWindow window(nullptr, Context->Database, c.language, "DS");
        QTableWidget* jobs = window.Jobs();
        ASSERT_EQ(jobs->rowCount(), 2);
        const int failed = RowOf(jobs, Failed);
        const int periodic = RowOf(jobs, Periodic);
        EXPECT_EQ(failed, 0) << "newest first";
        EXPECT_EQ(jobs->item(failed, 2)->text(), U(c.failed));
        // Column 8 shows the stored error text untranslated; column 7 holds the next run.
        EXPECT_EQ(jobs->item(failed, 8)->text(), QStringLiteral("no items match the conditions"));
        EXPECT_EQ(jobs->item(failed, 7)->text(), QString()) << "a failed job runs no more";
        EXPECT_EQ(jobs->item(periodic, 2)->text(), U(c.waiting));
        EXPECT_EQ(jobs->item(periodic, 7)->text(), QStringLiteral("2025-03-31 08:05:00"));
        EXPECT_EQ(jobs->item(periodic, 8)->text(), QString());
        EXPECT_EQ(window.CancelButton()->text(), U(c.cancel));
        EXPECT_EQ(window.RunAgainButton()->text(), U(c.again));
    }

    JobQueueWindow window(nullptr, Context->Database, demodb::Language::Chs, "DS");
    // The window opens on row 0, the failed job, for which Cancel is off.
    EXPECT_FALSE(window.CancelButton()->isEnabled()) << "the failed job is chosen first";
    // Choosing the periodic job fills the runs table with its runs and keeps its conditions below.
    window.Jobs()->setCurrentCell(RowOf(window.Jobs(), Periodic), 0);
    QTableWidget* runs = window.Runs();
    ASSERT_EQ(runs->rowCount(), 2);
    // Runs are listed newest first, so run 2 is in row 0 and run 1 in row 1. The columns are run
    // number, scheduled, started, ended, state, rows and note. A failed run shows its error as the
    // note and an empty rows cell.
    const struct { int row; const char* run; const char* scheduled; const char16_t* state; const char* rows; const char16_t* note; } expected[] = {
        {0, "2", "2025-02-28 08:05:00", u"失败", "", u"the generator stopped"},
        {1, "1", "2025-01-31 08:05:00", u"已完成", "12", u"错过 (到期时服务器未运行)"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(runs->item(e.row, 0)->text(), QString::fromLatin1(e.run));
        EXPECT_EQ(runs->item(e.row, 1)->text(), QString::fromLatin1(e.scheduled));
        EXPECT_EQ(runs->item(e.row, 4)->text(), U(e.state));
        EXPECT_EQ(runs->item(e.row, 5)->text(), QString::fromLatin1(e.rows));
        EXPECT_EQ(runs->item(e.row, 6)->text(), U(e.note));
    }
    EXPECT_EQ(runs->item(1, 2)->text(), QStringLiteral("2025-02-03 09:00:00"));
    EXPECT_EQ(runs->item(1, 3)->text(), QStringLiteral("2025-02-03 09:00:04"));
    EXPECT_EQ(window.Conditions()->rowCount(), 4) << "the conditions of the chosen job stay below";
    EXPECT_TRUE(window.CancelButton()->isEnabled());
    // Run again acts on a chosen run, so it stays off until a row of the runs table is chosen.
    EXPECT_FALSE(window.RunAgainButton()->isEnabled()) << "no run is chosen yet";
}

TEST_F(WorkQueueRunsTest, CancelStopsTheChosenJobAndRunAgainQueuesTheChosenRunOnceMore)
{
    JobQueueWindow window(nullptr, Context->Database, demodb::Language::Chs, "DS");
    window.Jobs()->setCurrentCell(RowOf(window.Jobs(), Periodic), 0);
    // Row 1 is run 1 because the runs table lists the newest first.
    window.Runs()->setCurrentCell(1, 0); // run 1
    ASSERT_TRUE(window.RunAgainButton()->isEnabled());
    window.RunAgainButton()->click();

    // RunsOf also gives the newest first: the new run 3 is at the front, waiting, with RerunOf
    // holding run 1's id.
    const auto runs = demodb::JobRuns(Context->Database).RunsOf(Periodic);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.front().RunNo, 3);
    EXPECT_EQ(runs.front().State, "waiting");
    EXPECT_EQ(runs.front().RerunOf, FirstRun);
    ASSERT_EQ(window.Runs()->rowCount(), 3);
    EXPECT_EQ(window.Runs()->item(0, 4)->text(), U(u"排队中"));
    EXPECT_EQ(window.Runs()->item(0, 6)->text(), U(u"再次运行第 1 次"));
    // The new run takes row 0 and pushes run 1 from row 1 to row 2. The window keeps the same run
    // chosen, not the same row.
    EXPECT_EQ(window.Runs()->currentRow(), 2) << "run 1 stays chosen";
    EXPECT_TRUE(window.Status()->text().contains(U(u"为第 3 次"))) << window.Status()->text().toStdString();

    // Cancel acts on the chosen job. Its state becomes cancelled, its next run is cleared, and its
    // waiting run 3 is cancelled with it.
    window.CancelButton()->click();
    const auto job = demodb::JobQueue(Context->Database).Find(Periodic);
    EXPECT_EQ(job->State, "cancelled");
    EXPECT_FALSE(job->NextRun.has_value());
    EXPECT_EQ(demodb::JobRuns(Context->Database).RunsOf(Periodic).front().State, "cancelled") << "its waiting run is dropped";
    const int row = RowOf(window.Jobs(), Periodic);
    // After cancelling, the same job stays chosen, and Cancel is off because the job is no longer
    // waiting.
    EXPECT_EQ(window.Jobs()->currentRow(), row);
    EXPECT_EQ(window.Jobs()->item(row, 2)->text(), U(u"已取消"));
    EXPECT_EQ(window.Jobs()->item(row, 7)->text(), QString());
    EXPECT_FALSE(window.CancelButton()->isEnabled());
    EXPECT_TRUE(window.Status()->text().contains(QString::fromStdString(Periodic)));
}

TEST_F(WorkQueueRunsTest, TheOpenWindowFollowsTheQueueAndKeepsTheChosenJobAndRun)
{
    JobQueueWindow window(nullptr, Context->Database, demodb::Language::Chs, "DS");
    // The window is shown and no button is pressed. The new rows checked below can only come from
    // the window reading the queue again by itself while WaitFor polls.
    window.show();
    window.Jobs()->setCurrentCell(RowOf(window.Jobs(), Periodic), 0);
    window.Runs()->setCurrentCell(0, 0); // run 2
    // The runner starts run 3 and another job arrives while the window is open.
    demodb::JobRun third = EndedRun(Periodic, 3, "2025-03-31 08:05:00", "2025-03-31 08:05:00", "2025-03-31 08:05:03", "finished");
    third.Rows = 7;
    // Run 3 is recorded directly, as the runner would leave it: finished, with 7 rows.
    RecordRun(Context->Database, third);
    const std::string later = demodb::JobQueue(Context->Database).Add(Request(), demodb::JobSource::Request);
    // Three jobs and three runs of the chosen job mean that both tables were read again.
    ASSERT_TRUE(WaitFor([&] { return window.Jobs()->rowCount() == 3 && window.Runs()->rowCount() == 3; }));
    // The job added last is the newest, so it takes row 0 and moves Periodic down one row. The
    // current row is expected to follow Periodic.
    EXPECT_EQ(RowOf(window.Jobs(), later), 0);
    EXPECT_EQ(window.Jobs()->currentRow(), RowOf(window.Jobs(), Periodic));
    EXPECT_EQ(window.Runs()->item(0, 5)->text(), QStringLiteral("7"));
    // Run 3 takes row 0, so run 2 moves from row 0 to row 1 and stays chosen.
    EXPECT_EQ(window.Runs()->currentRow(), 1) << "run 2 stays chosen";
    window.close();
}

TEST_F(HostWindowsTest, TheProgramsWindowCountsUnreadMessagesAndOpeningOneMarksItRead)
{
    HostOptions options;
    options.Home = Folder.File("home");
    options.LibraryFolder = KVTR_HOST_BIN_DIR;
    HostProgram host(options);
    demodb::Inbox inbox(host.Context()->Database);
    inbox.Add("DS", "J0000001", 1, "Report J0000001 is ready", "12 rows\nSee the report viewer.", "2025-02-01 08:00:00");
    // The second Add returns the id of J0000002's message, which is kept for the check at the end.
    const long long second = inbox.Add("DS", "J0000002", std::nullopt, "J0000002 failed", "no items match", "2025-02-02 08:00:00");
    inbox.Add("DS", "J0000003", 2, "Report J0000003 is ready", "3 rows", "2025-02-03 08:00:00");
    // This message belongs to LIN01, so DS's unread count stays at 3 and its list shows three
    // rows.
    inbox.Add("LIN01", "J0000004", 1, "Not for DS", "", "2025-02-04 08:00:00");

    ProgramsWindow window(host);
    // The button text carries the unread count in parentheses.
    EXPECT_EQ(window.InboxButton()->text(), U(u"消息 (3)"));
    window.InboxButton()->click();
    InboxWindow* messages = window.Inbox();
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->isVisible());
    QTableWidget* list = messages->Messages();
    ASSERT_EQ(list->rowCount(), 3) << "only the user's messages";
    // Messages are listed newest first by time. The columns are read state, time and title.
    const struct { int row; const char* title; const char* time; } rows[] = {
        {0, "Report J0000003 is ready", "2025-02-03 08:00:00"},
        {1, "J0000002 failed", "2025-02-02 08:00:00"},
        {2, "Report J0000001 is ready", "2025-02-01 08:00:00"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(list->item(r.row, 0)->text(), U(u"未读"));
        EXPECT_EQ(list->item(r.row, 1)->text(), QString::fromLatin1(r.time));
        EXPECT_EQ(list->item(r.row, 2)->text(), QString::fromLatin1(r.title));
    }
    EXPECT_EQ(inbox.UnreadCount("DS"), 3) << "opening the list marks nothing read";

    // Choosing row 1 opens J0000002's message. Its body and heading show, and it is marked read
    // both in the list and in the inbox, which lowers the button count to 2.
    list->setCurrentCell(1, 0);
    EXPECT_EQ(messages->Body()->toPlainText(), QStringLiteral("no items match"));
    EXPECT_TRUE(messages->Heading()->text().contains(QStringLiteral("J0000002 failed")));
    EXPECT_EQ(list->item(1, 0)->text(), U(u"已读"));
    EXPECT_EQ(inbox.UnreadCount("DS"), 2);
    EXPECT_EQ(window.InboxButton()->text(), U(u"消息 (2)"));

    // A message that arrives later shows in the list and in the count; the open one stays open.
    inbox.Add("DS", "J0000005", 1, "Report J0000005 is ready", "", "2025-02-05 08:00:00");
    // The new message makes four rows and three unread ones: J0000001, J0000003 and J0000005. The
    // wait covers the window picking it up by itself.
    ASSERT_TRUE(WaitFor([&] { return list->rowCount() == 4 && window.InboxButton()->text() == U(u"消息 (3)"); }))
        << list->rowCount() << " " << window.InboxButton()->text().toStdString();
    ASSERT_GE(list->currentRow(), 0);
    // The selection follows the message, not the row: J0000002 stays current after the new message
    // is placed above it.
    EXPECT_EQ(list->item(list->currentRow(), 2)->text(), QStringLiteral("J0000002 failed"));
    // MessagesOf is also newest first: with J0000005 and J0000003 ahead of it, J0000002's message
    // is at index 2.
    EXPECT_EQ(inbox.MessagesOf("DS")[2].MessageId, second);
    messages->close();
}
