// The current build and the earlier build 7.0.4 from the same sources: every difference the
// edition switches name shows in the build these tests are compiled in exactly when its switch is
// on, and the request of a scripted job is otherwise the same, element by element.

#include "jobs/JobsTestSupport.h"

#include "controls/TSelectPanel.h"
#include "controls/TVxRadioButton.h"
#include "controls/TVxRadioGroup.h"
#include "controls/TVxSpinEdit.h"
#include "controls/TYenCheckBox.h"
#include "controls/TYenMaskEdit.h"
#include "framework/TClientDataSet.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/runtime/DateTime.h"
#include "reports/TfrmKvtr58.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// Path of the shared module whose symbols are inspected: KVTR_BIN_DIR when set, otherwise the
// working directory. It is used only for the nm call and for failure messages.
std::string BuiltModule()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    return std::string(dir ? dir : ".") + "/Kvtr58C.so";
}

// The names the built module's symbol table holds (demangled), as nm lists them.
const std::string& ModuleSymbols()
{
    // The static local is filled once per test process, so nm runs once however many observations
    // ask. If popen fails or nm prints nothing, the text stays empty and every ModuleDefines call
    // then answers false.
    static const std::string symbols = [] {
        std::string text;
        // The path is single-quoted so that a directory with spaces stays one shell argument, and
        // stderr is discarded so that only symbol lines are collected. --defined-only counts
        // classes the module itself contains, not symbols it merely references.
        if (FILE* pipe = popen(("nm -C --defined-only '" + BuiltModule() + "' 2>/dev/null").c_str(), "r")) {
            char buffer[1024];
            // Lines longer than the buffer arrive in several pieces, but appending them in order
            // rebuilds the listing unchanged.
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            pclose(pipe);
        }
        return text;
    }();
    return symbols;
}

// A plain substring search over the whole listing. Passing a name ending in "::" matches any
// member of that class but not a class whose name merely starts with it: "kvtr::TfrmNotify::" does
// not match "kvtr::TfrmNotifyX::".
bool ModuleDefines(const char* name)
{
    return ModuleSymbols().find(name) != std::string::npos;
}

// The cost report form's fixture, open to the observations below.
class EditionTest : public JobFormTest<TfrmKvtr58> {
public:
    using JobFormTest::Dialogs;
    using JobFormTest::frm;
    using JobFormTest::Host;
    using JobFormTest::Installation;
    using JobFormTest::Open;
};

// One difference between the builds: its switch, and what a person (or a host reading the
// module's files and settings) observes of it. Every observation holds exactly when the feature
// is built in.
struct Difference {
    // Also becomes the test's name suffix through the INSTANTIATE name generator, so it must be a
    // valid test name (letters, digits, underscores) and unique in the table.
    const char* Name;
    // The compile-time switch this difference hangs on; every observation is compared with it.
    bool Built;
    // Returns one flag per observable sign of the feature; a sign that is present reads true.
    std::vector<bool> (*Observe)(EditionTest& t);
};

// Two controls looked up by name on the opened form, and two classes looked up among the module's
// own symbols.
std::vector<bool> ObserveCompletionNotice(EditionTest& t)
{
    EXPECT_TRUE(t.Open());
    return {t.frm->FindComponent("chkNotify") != nullptr, t.frm->FindComponent("btnNotify") != nullptr,
            ModuleDefines("kvtr::TfrmNotify::"), ModuleDefines("kvtr::TfrmPortalUser::")};
}

std::vector<bool> ObserveHourlySchedule(EditionTest& t)
{
    EXPECT_TRUE(t.Open());
    return {t.frm->FindComponent("rbEveryHour") != nullptr, t.frm->FindComponent("edEveryHour") != nullptr};
}

std::vector<bool> ObserveWebReport(EditionTest& t)
{
    EXPECT_TRUE(t.Open());
    return {t.frm->FindComponent("btnWebDesign") != nullptr};
}

// No form is needed here. The expectation keeps an empty nm listing from passing silently as "not
// built" in a build without the feature.
std::vector<bool> ObserveVxEdit(EditionTest& t)
{
    EXPECT_FALSE(ModuleSymbols().empty()) << "nm lists no symbols of " << BuiltModule();
    return {ModuleDefines("kvtr::TVxEdit::")};
}

std::vector<bool> ObserveMessageCenterKeys(EditionTest& t)
{
    // Each TQuorvelIniC is constructed right after its file is written. So `set` reads the
    // explicit keys, and `defaults` reads a file that lacks both sections and must fall back to Y,
    // 1, 1, 1 and 0.
    t.Installation.Dir().Write("client/QuorvelC.ini", "[UserDefine]\nCreateGifBeforeSendEF=N\n"
                                                      "[TaskMessageCenter Setting]\nAutoCheckNewMsg=0\nCheckInterval=5\n"
                                                      "PopupMsg=0\nLoginCheck=1\n");
    const TQuorvelIniC set;
    t.Installation.Dir().Write("client/QuorvelC.ini", "[Server Information]\nComputerName=127.0.0.1\n");
    const TQuorvelIniC defaults;
    return {set.CreateGifBeforeSendEF == "N",  set.AutoCheckNewMsg == "0",     set.CheckInterval == "5",
            set.PopupMsg == "0",               set.LoginCheck == "1",          defaults.CreateGifBeforeSendEF == "Y",
            defaults.AutoCheckNewMsg == "1",   defaults.CheckInterval == "1",  defaults.PopupMsg == "1",
            defaults.LoginCheck == "0"};
}

std::vector<bool> ObserveSystemControlKeys(EditionTest& t)
{
    // A server ini with both keys. The second observation expects OtherSystemControlAddress to
    // come from MainServerName, not from SystemControlAddress.
    t.Installation.Dir().Write("server/QuorvelS.ini",
                               "[DBE Setting]\nMainServerName=db01\nSystemControlAddress=ctl01\n");
    const TQuorvelIniS ini;
    return {ini.SystemControlAddress == "ctl01", ini.OtherSystemControlAddress == "db01"};
}

std::vector<bool> ObserveDataFieldTexts(EditionTest& t)
{
    EXPECT_TRUE(t.Open());
    // Events bound to the form's own DataFieldGetText and DataFieldSetText, compared with the
    // handlers the NCONDITION field carries after Open.
    const TFieldGetTextEvent getText(t.frm, &TfrmBaseGene::DataFieldGetText);
    const TFieldSetTextEvent setText(t.frm, &TfrmBaseGene::DataFieldSetText);
    TField* name = t.frm->ClientDataSet1->FieldByName("NCONDITION");
    return {name->OnGetText() == getText, name->OnSetText() == setText};
}

// No form is opened. Both digit strings are expected to be rejected when the switch is on and
// accepted otherwise.
std::vector<bool> ObserveDigitsDateBounds(EditionTest&)
{
    return {!IsValidDigitsDate("17521231"), !IsValidDigitsDate("00010101")};
}

std::vector<bool> ObserveValidationMessages(EditionTest& t)
{
    // E000001 formats its argument with %s, so the expected dialog text "Error: code not found" is
    // the I000008 text substituted into E000001's.
    t.Host->Messages["I000008"] = "code not found";
    t.Host->Messages["E000001"] = "Error: %s";
    EXPECT_TRUE(t.Open());
    Variant result;
    // The call's return value is not an observation. Only the dialog text and the logged code
    // "E;000001;" tell the builds apart.
    EXPECT_FALSE(t.frm->ValidateCode("BOMMI", "01", "E", 0, result, Variant("ZZZ"))) << "fails in every build";
    return {!t.Dialogs->Records().empty() && t.Dialogs->Last().Text == "Error: code not found",
            t.frm->MsgCodeLog.find("E;000001;") != AnsiString::npos};
}

std::vector<bool> ObserveClassificationLabels(EditionTest& t)
{
    EXPECT_TRUE(t.Open());
    // The codes are passed in different letter case ("SYS007", "sys010"), so the observation also
    // covers the lookup ignoring case.
    return {t.frm->GetSysInfo("SYS007") == "商品分类方式一", t.frm->GetSysInfo("sys010") == "商品分类方式四"};
}

std::vector<bool> ObserveCancelSilence(EditionTest& t)
{
    EXPECT_TRUE(t.Open());
    // Showing the form and processing messages lets SetFocus take effect. The EXPECT_EQ confirms
    // that Cancel is really the active control before anything is recorded.
    t.frm->Show();
    Application->ProcessMessages();
    t.frm->btnCancel->SetFocus();
    EXPECT_EQ(t.frm->ActiveControl(), t.frm->btnCancel);
    // Dialogs and the log are cleared so that only the two calls below can leave a trace; both
    // traces are expected to stay empty.
    t.Dialogs->Clear();
    t.frm->MsgCodeLog.clear();
    t.frm->ShowMessageCode("E;000015");
    t.frm->RecordError("disk full");
    return {t.Dialogs->Records().empty(), t.frm->MsgCodeLog.empty()};
}

std::vector<bool> ObserveQuerySwitch(EditionTest& t)
{
    // The validator's answer for this key carries "Y" as its fourth element. The query button
    // being disabled is the observation, and the design button being enabled is a precondition in
    // every build.
    t.Host->Validator->Answers["ADMMB;11;KVTR58"] = VarArrayOf({Variant(""), Variant(""), Variant(""), Variant("Y")});
    EXPECT_TRUE(t.Open());
    EXPECT_TRUE(t.frm->btnDesign->Enabled()) << "the server is local";
    return {!t.frm->btnQuery->Enabled()};
}

// One entry per switch, in the order the parameterised tests run.
const Difference Differences[] = {
    {"CompletionNotice", Edition::HasCompletionNotice, ObserveCompletionNotice},
    {"HourlySchedule", Edition::HasHourlySchedule, ObserveHourlySchedule},
    {"WebReport", Edition::HasWebReport, ObserveWebReport},
    {"VxEdit", Edition::HasVxEdit, ObserveVxEdit},
    {"MessageCenterKeys", Edition::HasMessageCenterKeys, ObserveMessageCenterKeys},
    {"SystemControlKeys", Edition::HasSystemControlKeys, ObserveSystemControlKeys},
    {"DataFieldTexts", Edition::HasDataFieldTexts, ObserveDataFieldTexts},
    {"DigitsDateBounds", Edition::HasDigitsDateBounds, ObserveDigitsDateBounds},
    {"ValidationMessages", Edition::HasValidationMessages, ObserveValidationMessages},
    {"ClassificationLabels", Edition::HasClassificationLabels, ObserveClassificationLabels},
    {"CancelSilence", Edition::HasCancelSilence, ObserveCancelSilence},
    {"QuerySwitch", Edition::HasQuerySwitch, ObserveQuerySwitch},
};

// The difference by its name in the test's listing.
void PrintTo(const Difference& d, std::ostream* out)
{
    *out << d.Name;
}

class EditionDifferenceTest : public EditionTest, public ::testing::WithParamInterface<Difference> {};

} // namespace

// ASSERT_FALSE keeps an Observe that returns nothing from passing without checking anything.
// Observations are numbered from 1 in the failure message.
TEST_P(EditionDifferenceTest, ShowsExactlyWhenItsSwitchIsOn)
{
    const Difference& d = GetParam();
    const std::vector<bool> seen = d.Observe(*this);
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], d.Built) << d.Name << ", observation " << i + 1 << " (built: " << d.Built << ")";
}

// Test names come from Difference::Name, giving for example
// Edition/EditionDifferenceTest.HourlySchedule.
INSTANTIATE_TEST_SUITE_P(Edition, EditionDifferenceTest, ::testing::ValuesIn(Differences),
                         [](const ::testing::TestParamInfo<Difference>& info) { return std::string(info.param.Name); });

TEST(EditionSwitches, TheEarlierBuildLeavesOutEveryDifferenceAndTheCurrentBuildNone)
{
#if defined(KVTR_EDITION_704)
    // The KVTR_EDITION_704 macro picks both the expected FileVersion and the value every switch
    // must have. A switch flipped alone in either build fails here, even if its own observations
    // agree with it.
    const bool current = false;
    EXPECT_STREQ(Edition::FileVersion, "7.0.4");
#else
    const bool current = true;
    EXPECT_STREQ(Edition::FileVersion, "7.1.0");
#endif
    for (const Difference& d : Differences)
        EXPECT_EQ(d.Built, current) << d.Name;
}

// --- The request of scripted jobs.

namespace {

// Every leaf of a request as "path value" lines ("[0][12] L\"...\""), in order. A date-time within
// two minutes of now is the moment of packing and reads "Date(now)".
void Flatten(const Variant& value, const std::string& path, std::vector<std::pair<std::string, std::string>>& leaves)
{
    // An array first yields a leaf for its bounds, then each element under its index. The
    // comparison therefore catches a change of shape as well as of content: element 12 of
    // request[0] becomes "request[0][12]".
    if (value.IsArray()) {
        leaves.emplace_back(path, "Array(" + std::to_string(value.LowBound()) + ".." + std::to_string(value.HighBound()) + ")");
        for (int i = value.LowBound(); i <= value.HighBound(); ++i)
            Flatten(value[i], path + "[" + std::to_string(i) + "]", leaves);
        return;
    }
    // Dates are in days, so 2.0 / 24 / 60 is two minutes. Only a packing timestamp close to the
    // run is normalised; a scheduled date such as 2030/05/01 keeps its literal value in the
    // fixture.
    if (value.Type() == VarType::Date && std::fabs(value.ToDate() - Now()) < 2.0 / 24 / 60) {
        leaves.emplace_back(path, "Date(now)");
        return;
    }
    leaves.emplace_back(path, value.Debug());
}

std::string FixturePath(const std::string& name)
{
    // Fixtures are read from the source tree when KVTR_SOURCE_DIR is set, otherwise relative to
    // the working directory.
    const char* source = std::getenv("KVTR_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/reports/fixtures/" + name;
}

// The stored request of the current build: "path value" lines, as Flatten makes them.
std::vector<std::pair<std::string, std::string>> StoredRequest(const std::string& name)
{
    // If the file cannot be opened, the loop reads nothing and an empty list is returned;
    // ExpectSentAsStored then fails with the path.
    std::vector<std::pair<std::string, std::string>> leaves;
    std::ifstream in(FixturePath(name));
    for (std::string line; std::getline(in, line);) {
        // Skips the "#" header line that update mode writes, and any blank lines.
        if (line.empty() || line[0] == '#')
            continue;
        // The split is at the first space only, so values may contain spaces. A line without a
        // space yields an empty value.
        const std::size_t space = line.find(' ');
        leaves.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return leaves;
}

// Where the request of a build without a feature differs from the stored one, and what it holds
// there instead.
struct KnownDifference {
    // A leaf path in Flatten's form, starting at "request".
    const char* Path;
    bool Built;
    // The value a build without the feature sends at Path, written as Flatten writes it.
    const char* Without;
};
// One entry: the element that holds the list of people to notify.
const KnownDifference RequestDifferences[] = {
    // Nobody is to be told: the list is sent empty, as when "完成后通知" is not checked.
    {"request[0][12]", Edition::HasCompletionNotice, "L\"\""},
};

class ScriptedJobTest : public JobFormTest<TfrmKvtr58> {
protected:
    void SetUp() override
    {
        JobFormTest::SetUp();
        // Registered before Open so that the message shown when the job is sent has its format
        // text.
        Host->Messages["I000004"] = "Job %s";
        // An ASSERT in SetUp stops the test before its body runs if the form does not open.
        ASSERT_TRUE(Open());
    }
    // The report's own conditions: a range of items, the effective date, two choices and a switch.
    void EnterConditions()
    {
        // The range mode of the item panel is chosen before both ends are typed.
        frm->sp01->SetUserChoice(true);
        frm->sp01->BeginEdit()->SetText("5101-0001");
        frm->sp01->FinalEdit()->SetText("5101-0020");
        frm->me02->SetText("2024/05/01");
        frm->rg03->SetItemIndex(1);
        frm->rg07->SetItemIndex(1);
        // Click, not SetChecked, so chk04's click handler runs as it would for a user.
        frm->chk04->Click();
        frm->edPrintDate->SetText("2024/12/31");
    }
    // Asks for the completion notice where the build has one: the default list, the user alone.
    void NotifyWhenDone()
    {
        // In a build without the notice the control is absent and the cast yields null. The click
        // is skipped, and the request then differs only at the RequestDifferences path.
        if (auto* notify = dynamic_cast<TControl*>(frm->FindComponent("chkNotify")))
            notify->Click();
    }
    // The stored request is the current build's: KVTR_UPDATE_FIXTURES=1 writes it anew from a run of
    // the current build (after a deliberate change of the request).
    void ExpectSentAsStored(const std::string& fixture)
    {
        // Exactly one request must reach the server. Otherwise the dialogs that were shown are
        // printed to explain why.
        ASSERT_EQ(Server->Requests.size(), 1u) << "the job was not sent: " << ::testing::PrintToString(Shown());
        std::vector<std::pair<std::string, std::string>> sent;
        Flatten(Sent(), "request", sent);
        if (std::getenv("KVTR_UPDATE_FIXTURES")) {
            // Update mode refuses to run in the 7.0.4 build, so the stored fixtures always
            // describe the current build. After writing, the test is skipped rather than compared
            // with what it just wrote.
            ASSERT_STREQ(Edition::FileVersion, "7.1.0") << "the stored requests are the current build's";
            std::ofstream out(FixturePath(fixture));
            out << "# " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
                << ": the request the current build sends, one element a line (path, then value).\n";
            for (const auto& [path, value] : sent)
                out << path << " " << value << "\n";
            GTEST_SKIP() << "written " << FixturePath(fixture);
        }
        std::vector<std::pair<std::string, std::string>> stored = StoredRequest(fixture);
        ASSERT_FALSE(stored.empty()) << "no stored request " << FixturePath(fixture);
        // For each switch that is off, the stored value at its path is replaced by the Without
        // value. The comparison below then expects exactly that difference and no other.
        for (const KnownDifference& d : RequestDifferences)
            for (auto& [path, value] : stored)
                if (!d.Built && path == d.Path)
                    value = d.Without;
        // Runs to the longer of the two lists. A missing element on either side shows as
        // "(nothing)", so an added or dropped element is reported at its position.
        for (std::size_t i = 0; i < std::max(sent.size(), stored.size()); ++i) {
            const std::string actual = i < sent.size() ? sent[i].first + " " + sent[i].second : "(nothing)";
            const std::string expected = i < stored.size() ? stored[i].first + " " + stored[i].second : "(nothing)";
            EXPECT_EQ(actual, expected) << "element " << i + 1 << " of " << fixture;
        }
    }
};

} // namespace

TEST_F(ScriptedJobTest, JobAtASetTimeIsSentAsStoredExceptForTheKnownDifferences)
{
    EnterConditions();
    // The one-time schedule at a fixed future date and time. Being more than two minutes from now,
    // it stays literal in the flattened request.
    frm->rdoExceptTime->SetChecked(true);
    frm->edDate->SetText("2030/05/01");
    frm->edHour->SetText("10");
    frm->edMin->SetText("30");
    frm->edSec->SetText("15");
    NotifyWhenDone();
    frm->btnOk->Click();
    ExpectSentAsStored("JobAtSetTime.request");
}

TEST_F(ScriptedJobTest, WeeklyJobIsSentAsStoredExceptForTheKnownDifferences)
{
    EnterConditions();
    // Press and release on the speed button act as a user's click. ASSERT_TRUE confirms it latched
    // down before the period fields are filled.
    frm->btnPeriod->MouseDown(mbLeft, {}, 5, 5);
    frm->btnPeriod->MouseUp(mbLeft, {}, 5, 5);
    ASSERT_TRUE(frm->btnPeriod->Down());
    frm->meStartDate->SetText("2030/05/01");
    frm->sePeriodHour->SetText("8");
    frm->sePeriodMin->SetText("5");
    // Every 2 weeks on the day at combo index 5, with the second end-of-cycle option set to 3.
    frm->rdoEveryWeek->ButtonClicked();
    frm->meWeek->SetText("2");
    frm->cboDayofWeek->SetItemIndex(5);
    frm->rbCycleRang_2->ButtonClicked();
    frm->meCycleRang_2->SetText("3");
    NotifyWhenDone();
    frm->btnOk->Click();
    ExpectSentAsStored("WeeklyJob.request");
}
