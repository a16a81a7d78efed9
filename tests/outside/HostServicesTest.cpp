// The host's application object and services on a fresh demo database: messages, the counter's
// allow-list, the validator, the lookup window and the date picker (answered by script).

#include "host/HostText.h"
#include "host/THostApplication.h"
#include "host/THostCounter.h"
#include "host/THostLookup.h"
#include "host/THostValidator.h"
#include "host/TfrmHostCalendar.h"
#include "host/TfrmHostLookup.h"

#include "demodb/SchemeTable.h"
#include "downloader/FileArea.h"

#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/controls/TButton.h"
#include "platform/forms/TForm.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRect>

using namespace kvtr;
using namespace kvtr::host;

namespace {

// Fixture for the service tests: every test gets its own temporary folder and a HostContext whose
// demo database is demo.db inside it, so no test sees what another wrote.
class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApplication(); }
    // Drops any scripted dialog driver a test installed, so its queued answers cannot reach
    // dialogs shown by later tests.
    void TearDown() override { SetDialogDriver(nullptr); }

    // GB bytes of a UTF-8 text, as the services answer in the data code page 936.
    static Variant Gb(const char8_t* utf8) { return DataText(reinterpret_cast<const char*>(utf8), 936); }

    test::TempDir Folder;
    // Must stay declared after Folder: members are initialized in declaration order, and this
    // initializer already calls Folder.File.
    std::shared_ptr<HostContext> Context = std::make_shared<HostContext>(Folder.File("demo.db"));
};

TEST_F(HostServicesTest, MessagesComeInTheInterfaceLanguageAndAMissingOneIsNamed)
{
    // The application shares Context, so the language switch below reaches it without making a new
    // one.
    auto app = std::make_shared<THostApplication>(Context);
    // In the default language the text comes back as code page 936 bytes, which is why the
    // expectation goes through Gb.
    EXPECT_EQ(Variant(app).Call("GetMessage", {Variant("I"), Variant("000004")}), Gb(u8"工作已送出，工作编号：%s"));
    Context->Language = demodb::Language::Eng;
    EXPECT_EQ(Variant(app).Call("GetMessage", {Variant("E"), Variant("000006")}),
              Variant("Cannot connect to the report application server."));
    // An unknown number throws nothing; the answer carries the kind and number as E;999999, so the
    // missing message can be found.
    EXPECT_NE(Variant(app).Call("GetMessage", {Variant("E"), Variant("999999")}).ToString().find("E;999999"), std::string::npos);
    EXPECT_EQ(Variant(app).Get("ProductID"), Variant(THostApplication::HostProductID));
    EXPECT_TRUE(Variant(app).Call("Com_Counter").Type() == VarType::Dispatch);
}

TEST_F(HostServicesTest, SimpleSqlAnswersOnlyTheModulesOwnQueries)
{
    // Gives StartupPortal a known value, Y, for the allowed query to return.
    Context->Database.Exec("UPDATE VXRINTMA SET MA003 = 'Y' WHERE MA001 = 'StartupPortal'");
    const Variant counter(std::make_shared<THostCounter>(Context));
    const Variant scope = VarArrayOf({Variant("DEMO"), Variant("DEMO")});
    // Each call passes the name SimpleSQL, a key of the SQL text and the column MA003, and the
    // DEMO scope as where.
    auto ask = [&](const char* sql) {
        Variant name = "SimpleSQL";
        Variant key = VarArrayOf({Variant(sql), Variant("MA003")});
        Variant where = scope;
        return counter.CallVars("GetCounter", name, key, where);
    };
    const Variant answer = ask("SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal' ");
    ASSERT_TRUE(answer.IsArray());
    EXPECT_EQ(answer[0][0], Variant("Y"));
    // Extra blanks, a trailing blank and lower-case keywords are still accepted; the lower-case
    // key value in the refused list is not.
    EXPECT_TRUE(ask("select  MA003 from VXRINTMA where MA001='Portal WS'").IsArray());

    const char* refused[] = {
        "SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal'; DELETE FROM JOBQUEUE",
        "SELECT MA003 FROM VXRINTMA WHERE MA001='startupportal'",
        "DROP TABLE VXRINTMA",
        "",
    };
    // An appended statement, a changed key value, a different statement and empty text each raise
    // EOleError.
    for (const char* sql : refused)
        EXPECT_THROW(ask(sql), EOleError) << sql;
    // The allowed query still answers Y after all the refusals.
    EXPECT_EQ(ask("SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal'")[0][0], Variant("Y")) << "nothing was run";
}

TEST_F(HostServicesTest, ValidatorFindsProgramsItemsAndSchemesByTheirKeys)
{
    // Gives GENES a scheme named Monthly, saved by DS for KVTR58, for the GENES cases to look up.
    demodb::SchemeTable(Context->Database).Insert({"Monthly", "DS", "KVTR58", "20240501", "sp01.text;", "x"}, demodb::Overwrite::No);
    const Variant validator(std::make_shared<THostValidator>(Context));
    struct Case { const char* table; const char* code; Variant key; bool found; Variant first; };
    const Case cases[] = {
        {"ADMMB", "01", VarArrayOf({Variant("KVTR58")}), true, Gb(u8"产品结构成本表")},
        {"BOMMI", "01", VarArrayOf({Variant("5101-0001")}), true, Variant("5101-0001")},
        {"GENES", "01", VarArrayOf({Variant("Monthly"), Variant("DS"), Variant("KVTR58")}), true, Variant("Monthly")},
        {"GENES", "01", VarArrayOf({Variant("Monthly"), Variant("LIN01"), Variant("KVTR58")}), false, Variant()},
        {"ADMMB", "01", VarArrayOf({Variant("KVTR99")}), false, Variant()},
        {"NOSUCH", "01", VarArrayOf({Variant("")}), false, Variant()},
    };
    for (const Case& c : cases) {
        // Both operations must agree on every case.
        for (const char* operation : {"CheckValue", "QueryData"}) {
            // result starts as a text so the check below can tell that a miss empties it, while a
            // hit answers the found record in it.
            Variant table = c.table, code = c.code, db = "DEMO", key = c.key, result = "untouched";
            EXPECT_EQ(validator.CallVars(operation, table, code, db, key, result).ToBool(), c.found) << c.table << " " << operation;
            EXPECT_EQ(c.found ? result[0] : result, c.first) << c.table << " " << operation;
        }
    }
}

TEST_F(HostServicesTest, LookupWindowAnswersTheChosenRecordsOrNothing)
{
    auto& driver = test::InstallScriptedDriver();
    const Variant lookup(std::make_shared<THostLookup>(Context));
    // Builds the lookup's parameter array: 0 the table, 1 the code, 2 a key of one empty text, 3
    // whether several records may be chosen, 4 the text typed so far; later slots stay as created.
    auto params = [](bool multi, const char* typed) {
        Variant p = VarArrayCreate(0, 18);
        p[0] = "BOMMI";
        p[1] = "01";
        p[2] = VarArrayOf({Variant("")});
        p[3] = multi;
        p[4] = typed;
        return p;
    };
    std::vector<std::string> shown;
    // Handles the next form shown: notes the first column of each listed row, selects two codes
    // and presses OK. A failed ASSERT here returns from the lambda only, before the click.
    driver.Act([&](TForm& form) {
        auto& window = dynamic_cast<TfrmHostLookup&>(form);
        for (const auto& row : window.Rows())
            shown.push_back(row[0]);
        ASSERT_TRUE(window.SelectCodes({"5101-0002", "5101-0005"}));
        window.btnOk->Click();
    });
    // The typed text 5101-000 narrows the list to nine rows, and both selected records come back,
    // 5101-0002 first.
    const Variant chosen = lookup.Call("F2GetData", {params(true, "5101-000")});
    ASSERT_TRUE(chosen.IsArray());
    ASSERT_EQ(chosen.HighBound(), 1);
    EXPECT_EQ(chosen[0][0], Variant("5101-0002"));
    EXPECT_EQ(chosen[1][0], Variant("5101-0005"));
    EXPECT_EQ(shown.size(), 9u) << "the typed text filters the list";

    driver.Act([](TForm& form) {
        auto& window = dynamic_cast<TfrmHostLookup&>(form);
        window.SelectCodes({"5101-0002", "5101-0005"});
        window.btnOk->Click();
    });
    // With single selection the same two codes give one record, the one selected last, 5101-0005.
    const Variant single = lookup.Call("F2GetData", {params(false, "")});
    ASSERT_EQ(single.HighBound(), 0) << "single selection keeps one record";
    EXPECT_EQ(single[0][0], Variant("5101-0005"));

    // Closing with Cancel answers an empty Variant.
    driver.Answer(mrCancel);
    EXPECT_TRUE(lookup.Call("F2GetData", {params(true, "")}).IsEmpty());
    // No form arrived without a prepared action or answer.
    EXPECT_EQ(driver.UnexpectedCount(), 0);
}

TEST_F(HostServicesTest, DatePickerShowsRepublicYearsWhenAskedAndAnswersEightDigits)
{
    auto& driver = test::InstallScriptedDriver();
    const Variant lookup(std::make_shared<THostLookup>(Context));
    std::string heading;
    // Reads the heading before changing anything, so it reflects the initial date 20240501 passed
    // below, then sets 15 March and presses OK.
    driver.Act([&](TForm& form) {
        auto& picker = dynamic_cast<TfrmHostCalendar&>(form);
        heading = picker.Heading();
        picker.SetDate("20240315");
        picker.btnOk->Click();
    });
    // The first element asks for Republic years: 2024 minus 1911 is the 113 in the heading.
    EXPECT_EQ(lookup.Call("ShowInputDay", {VarArrayOf({Variant(true), Variant("20240501"), Variant("DEMO")})}), Variant("20240315"));
    EXPECT_EQ(heading, reinterpret_cast<const char*>(u8"民国113年05月"));

    // This time nothing is pressed; ShowInputDay then answers empty text, and the heading keeps
    // the Gregorian year.
    driver.Act([&](TForm& form) { heading = dynamic_cast<TfrmHostCalendar&>(form).Heading(); });
    EXPECT_EQ(lookup.Call("ShowInputDay", {VarArrayOf({Variant(false), Variant("20240501"), Variant("DEMO")})}), Variant(""))
        << "closing without OK cancels";
    EXPECT_EQ(heading, reinterpret_cast<const char*>(u8"2024年05月"));
}

TEST(HostQtTexts, QtsOwnDialogsSpeakTheInterfaceLanguage)
{
    test::EnsureApplication();
    // Cases run in order, so the English case also shows that installing English takes the Chinese
    // translation installed just before off again.
    const struct { demodb::Language language; bool installed; const char16_t* save; } cases[] = {
        {demodb::Language::Chs, true, u"保存"},
        {demodb::Language::Cht, true, u"儲存"},
        {demodb::Language::Eng, false, u"Save"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallQtTranslations(c.language), c.installed);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QString::fromUtf16(c.save));
    }
}

TEST(HostCalendar, OpensBelowItsFieldAboveWhenThereIsNoRoomAndNeverOffTheScreen)
{
    struct Case {
        const char* what;
        QRect field;
        QPoint expected;
    };
    const QRect screen(0, 0, 1024, 768);
    const QSize size(300, 300);
    // Screen 1024 by 768, picker 300 by 300. Below a field at y 100 and 21 high the top is 122; at
    // y 600, 622 + 300 passes 768, so it opens above at 600 - 302 = 298; at x 900 it is pulled
    // left to 1024 - 300 = 724; at x -40 it is pushed to 0.
    const Case cases[] = {
        {"room below", QRect(100, 100, 85, 21), QPoint(100, 122)},
        {"no room below", QRect(100, 600, 85, 21), QPoint(100, 298)},
        {"at the right edge", QRect(900, 100, 85, 21), QPoint(724, 122)},
        {"left of the screen", QRect(-40, 0, 85, 21), QPoint(0, 22)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmHostCalendar::PlaceFor(c.field, size, screen), c.expected) << c.what;
}

} // namespace

TEST_F(HostServicesTest, FileListFindsALibraryWhateverTheCaseOfTheNameAskedFor)
{
    Context->LibraryFolder = Folder.Path() + "/lib";
    const std::string library = Folder.Write("lib/KVTR58S.so", "library");
    auto app = std::make_shared<THostApplication>(Context);
    // The asked name matches in any case and a relative folder part still finds the same library;
    // a name not found answers an empty path.
    const std::pair<const char*, std::string> cases[] = {
        {"kvtr58s.so", library}, {"KVTR58S.so", library}, {"other.so", ""}, {"../lib/kvtr58s.so", library}};
    for (const auto& [asked, path] : cases) {
        const std::string info = Variant(app).Call("GetFileList", {VarArrayOf({Variant(asked)})}).ToString();
        EXPECT_NE(info.find("<Path>" + path + "</Path>"), std::string::npos) << asked << ": " << info;
        // Modify is empty exactly when nothing was found.
        EXPECT_EQ(info.find("<Modify></Modify>") == std::string::npos, !path.empty()) << asked << ": " << info;
    }
}

TEST_F(HostServicesTest, FileListAnswersAPublishedFileFromTheServersFileArea)
{
    Context->LibraryFolder = Folder.Path();
    Context->FileArea = downloader::FileAreaOf(Folder.File("home"));
    const std::string built = Folder.Write("KVTR58S.so", "built");
    auto app = std::make_shared<THostApplication>(Context);
    auto answer = [&] { return Variant(app).Call("GetFileList", {VarArrayOf({Variant("KVTR58S.so")})}).ToString(); };
    // Not published: the library folder's own file.
    EXPECT_NE(answer().find("<Path>" + built + "</Path>"), std::string::npos) << answer();
    const downloader::Manifest published = downloader::Publish(built, Context->FileArea);
    // Once published the answer is exact: the manifest's modify stamp and the file area's copy
    // under its lower-case name, FileArea joined to it with no separator added.
    EXPECT_EQ(answer(), "<Modify>" + published.Modify + "</Modify><Path>" + Context->FileArea + "kvtr58s.so</Path>");
}
