// The host's own windows: the lookup window, the date picker, the work queue and the list of
// programs read in the interface language and show what a person needs to read.

#include "host/HostProgram.h"
#include "host/HostText.h"
#include "host/JobConditions.h"
#include "host/JobQueueWindow.h"
#include "host/ProgramsWindow.h"
#include "host/THostLookup.h"
#include "host/TfrmHostCalendar.h"
#include "host/TfrmHostLookup.h"

#include "queuemanager/ReportViewerWindow.h"

#include "demodb/JobQueue.h"

#include "platform/controls/TButton.h"
#include "platform/controls/TListColumn.h"
#include "platform/controls/TListColumns.h"
#include "platform/controls/TListView.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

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
    void TearDown() override { SetDialogDriver(nullptr); }

    test::TempDir Folder;
    std::shared_ptr<HostContext> Context = std::make_shared<HostContext>(Folder.File("demo.db"));
};

// A request as the module sends it: environment, condition texts and values.
Variant Request()
{
    Variant env = VarArrayCreate(1, 2);
    env[1] = "KVTR58";
    env[2] = 14;
    Variant texts = VarArrayCreate(1, 4);
    texts[1] = VarArrayOf({Wide(u"选择品号"), Variant("sp01")});
    texts[2] = VarArrayOf({Wide(u"呈现方式"), Variant("rg03")});
    texts[3] = VarArrayOf({Wide(u"计算损耗率"), Variant("chk04")});
    texts[4] = VarArrayOf({Wide(u"选择有效日期"), Variant("me02")});
    Variant values = VarArrayCreate(1, 4);
    values[1] = VarArrayOf({Wide(u"\x04"), Variant("5101-0001"), Variant("5101-0020")});
    values[2] = VarArrayOf({Variant(1), Wide(u"标准批量")});
    values[3] = "N";
    values[4] = "";
    return VarArrayOf({env, texts, values});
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
    auto& driver = test::InstallScriptedDriver();
    const Variant lookup(std::make_shared<THostLookup>(Context));
    for (const auto& c : cases) {
        Context->Language = c.language;
        QString title, first, second, ok;
        driver.Act([&](TForm& form) {
            auto& window = dynamic_cast<TfrmHostLookup&>(form);
            title = window.Widget()->windowTitle();
            first = window.ToScreenText(window.lvRows->Columns()->Items(0)->Caption());
            second = window.ToScreenText(window.lvRows->Columns()->Items(1)->Caption());
            ok = window.ToScreenText(window.btnOk->Caption());
            window.SetModalResult(mrCancel);
        });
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
        auto* picker = CreateComponent<TfrmHostCalendar>(nullptr, c.language);
        auto* calendar = picker->Widget()->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        auto* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        QStringList header;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            header << days->model()->data(days->model()->index(0, column)).toString();
        EXPECT_TRUE(header.contains(U(c.monday))) << header.join(u' ').toStdString();
        EXPECT_EQ(picker->ToScreenText(picker->btnToday->Caption()), U(c.today));
        picker->Free();
    }
}

TEST_F(HostWindowsTest, ConditionValuesReadAsTheyWereChosen)
{
    struct ValueCase { Variant value; const char8_t* expect; };
    const ValueCase cases[] = {
        {VarArrayOf({Wide(u"\x04"), Variant("A-1"), Variant("B-2")}), u8"A-1 ~ B-2"},
        {VarArrayOf({Wide(u"\x04"), Variant(""), Variant("")}), u8""},
        {VarArrayOf({Wide(u"\x05"), VarArrayOf({Variant("A-1"), Variant("Item A")}), VarArrayOf({Variant("C-3"), Variant("Item C")})}), u8"A-1, C-3"},
        {VarArrayOf({Variant(2), Wide(u"标准成本")}), u8"标准成本"},
        {Variant("Y"), u8"Y"},
        {VarArrayOf({Wide(u"每页打印页脚"), Variant(true), Variant("F002"), Variant("line 1"), Variant("")}), u8"每页打印页脚 / Y / F002 / line 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConditionValueText(c.value), reinterpret_cast<const char*>(c.expect)) << reinterpret_cast<const char*>(c.expect);
}

TEST_F(HostWindowsTest, WorkQueueShowsEachJobsConditionsAsATableInTheInterfaceLanguage)
{
    demodb::JobQueue(Context->Database).Add(Request(), demodb::JobSource::Request);
    JobQueueWindow window(nullptr, Context->Database, demodb::Language::Chs);
    ASSERT_EQ(window.Jobs()->rowCount(), 1);
    EXPECT_EQ(window.Jobs()->horizontalHeaderItem(0)->text(), U(u"工作编号"));
    EXPECT_EQ(window.Jobs()->item(0, 2)->text(), U(u"排队中"));
    const auto* close = window.findChild<QDialogButtonBox*>()->buttons().value(0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), U(u"关闭"));

    QTableWidget* conditions = window.Conditions();
    ASSERT_EQ(conditions->rowCount(), 4);
    EXPECT_EQ(conditions->horizontalHeaderItem(2)->text(), U(u"内容"));
    const struct { int row; const char16_t* caption; const char* control; const char16_t* value; } rows[] = {
        {0, u"选择品号", "sp01", u"5101-0001 ~ 5101-0020"},
        {1, u"呈现方式", "rg03", u"标准批量"},
        {2, u"计算损耗率", "chk04", u"N"},
        {3, u"选择有效日期", "me02", u""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(conditions->item(r.row, 0)->text(), U(r.caption));
        EXPECT_EQ(conditions->item(r.row, 1)->text(), QString::fromLatin1(r.control));
        EXPECT_EQ(conditions->item(r.row, 2)->text(), U(r.value));
    }
}

TEST_F(HostWindowsTest, ProgramsWithoutTheirModuleAreMarkedAndDoNotOpen)
{
    HostOptions options;
    options.Home = Folder.File("home");
    options.LibraryFolder = KVTR_HOST_BIN_DIR;
    HostProgram host(options);
    ProgramsWindow window(host);
    QTreeWidget* list = window.List();
    ASSERT_GE(list->topLevelItemCount(), 2);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("KVTR58")) << "an installed program is chosen";
    EXPECT_TRUE(window.OpenButton()->isEnabled());
    bool sawMissing = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const bool installed = item->text(0) == QStringLiteral("KVTR58");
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
    Folder.Write("home/Reports/" + job + "/report.html", "<html><body><p>Costs of the chosen items</p></body></html>");
    Folder.Write("home/Reports/" + job + "/report.txt", "3 items costed\n");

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
    viewer->Jobs()->setCurrentCell(0, 0);
    EXPECT_TRUE(viewer->ReportText().contains(QStringLiteral("Costs of the chosen items")));
    delete viewer;

    host.OpenReportViewer(job);
    ASSERT_EQ(viewers().size(), 1u);
    EXPECT_EQ(viewers().front()->CurrentJob(), job);
    EXPECT_EQ(viewers().front()->Status()->text(), QStringLiteral("3 items costed"));
    delete viewers().front();

    // Without a display the same command prints where the report's files are.
    std::ostringstream out;
    HostOptions printing = options;
    printing.ViewerJob = job;
    EXPECT_EQ(HostProgram(printing).ViewerMode(out), ExitOk);
    EXPECT_NE(out.str().find(job + ": 3 items costed"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("html: " + host.Installation().Folder() + "/Reports/" + job + "/report.html"), std::string::npos) << out.str();
    std::ostringstream missing;
    printing.ViewerJob = "J9999999";
    EXPECT_EQ(HostProgram(printing).ViewerMode(missing), ExitNoJob);
    EXPECT_NE(missing.str().find("cannot be found"), std::string::npos);
}
