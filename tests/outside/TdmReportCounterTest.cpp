/*
 * Drives TdmReportCounter through its Invoke entry point and checks what lands in the demo
 * database. Request and Request1 check the request the cost report form sends, which has three
 * elements, or five when periodic. They store a job in the queue and answer its identifier, or
 * "ERROR" with the reason left for ErrorDescript. UpdateStatus1 records a job's outcome, and
 * ReportToken gives a job's token only to its own user and company. GetPower answers rights, and
 * InsertConTable, LoadTable, ChangeConName, DeleteConTable and AS_GetRecords manage saved query
 * schemes per user and program. The last two tests create the server by its ProgID from a registry
 * file.
 */
#include "appserver/TdmReportCounter.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include "support/ScopedEnv.h"
#include "support/JobRequests.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace kvtr::appserver {
namespace {

using demodb::JobQueue;
using test::ScopedEnv;
using test::Rows;
using test::TempDir;

// A request as the cost report form sends it after its conversion to code-page-936 wide strings.
Variant MakeRequest(bool periodic = false)
{
    // Date and time of day added into one value; a stored job's RunAt is expected to show this
    // moment to the second.
    const double packed = EncodeDate(2024, 5, 1) + EncodeTime(10, 30, 0, 0);
    // The refusal cases index these rows from 1: row 1 is the program, row 2 the environment's own
    // row count (14), row 5 the user, row 9 the report kind and row 10 the generation mode, with 4
    // the company. Row 3 holds 11, the number of text and value rows below.
    Variant env = Rows({Variant(u"KVTR58"), Variant(14), Variant(11), Variant(u"DEMO"), Variant(u"DS"), Variant(u"Demo"),
                        Variant::FromDate(packed), Variant(u"KVTR58S.Class1"), Variant(periodic ? u"r" : u"R"),
                        Variant(periodic ? 2 : 0), Variant::FromDate(packed), Variant(u""), Variant(1), Variant(u"")});
    // Each text row pairs a caption with the name of the control it labels.
    Variant texts = Rows({VarArrayOf({Variant(u"选择品号"), Variant(u"sp01")}), VarArrayOf({Variant(u"选择有效日期"), Variant(u"me02")}),
                          VarArrayOf({Variant(u"呈现方式"), Variant(u"rg03")}), VarArrayOf({Variant(u"计算损耗率"), Variant(u"chk04")}),
                          VarArrayOf({Variant(u"仅打印纳入标准成本元件品号"), Variant(u"chk05")}),
                          VarArrayOf({Variant(u"不同主件品号分页"), Variant(u"chk06")}),
                          VarArrayOf({Variant(u"正式品号成本计算依据"), Variant(u"rg07")}), VarArrayOf({Variant(u"签核"), Variant(u"grpSignIn")}),
                          VarArrayOf({Variant(u"页脚"), Variant(u"grpNote")}), VarArrayOf({Variant(u"日期类型"), Variant(u"cboDateType")}),
                          VarArrayOf({Variant(u"打印日期"), Variant(u"edPrintDate")})});
    // One value per text row, in the same order; grouped controls answer small arrays instead of a
    // single text.
    Variant values = Rows({VarArrayOf({Variant(u"\x04"), Variant(u"5101-0001"), Variant(u"5101-0030")}), Variant(u"20240501"),
                           VarArrayOf({Variant(1), Variant(u"标准批量")}), Variant(u"N"), Variant(u"Y"), Variant(u"N"),
                           VarArrayOf({Variant(1), Variant(u"标准进价")}),
                           VarArrayOf({Variant(u"每页打印签核"), Variant(false), Variant(u"S002"), Variant(u"成本会计："), Variant(u""), Variant(u"")}),
                           VarArrayOf({Variant(u"每页打印页脚"), Variant(true), Variant(u"F002"), Variant(u""), Variant(u""), Variant(u"")}),
                           VarArrayOf({Variant(1), Variant(u"公历 YYYYMMDD")}), Variant(u"20240501")});
    // A plain request stops at three elements; a periodic one adds the schedule and the date rules
    // as elements 3 and 4.
    if (!periodic)
        return VarArrayOf({env, texts, values});
    // The broken-schedule test shows that putting 9 in place of the leading 1 of element 2 gets
    // the whole request refused.
    const Variant schedule = VarArrayOf({Variant(u"Y"), Variant(u"08:05"), VarArrayOf({Variant(1), VarArrayOf({Variant(u"1"), Variant(5)})}),
                                         VarArrayOf({Variant(u"20240501"), Variant(0)})});
    // Changing the leading 1 here to 2 also gets the request refused, as the broken-schedule test
    // shows.
    const Variant rules = VarArrayOf({Variant(1), Variant(u"1\x03me02\x03Y\x03" u"0\x03" u"0\x03" u"0\x03" u"0\x03" u"D\x03" u"2")});
    return VarArrayOf({env, texts, values, schedule, rules});
}

// Each test gets a fresh temporary folder and a server on a new demo.db in it, so jobs and schemes
// never carry over between tests.
class ServerTest : public ::testing::Test {
protected:
    // Settings() reads m_dir, which works only because m_dir is declared, and so constructed,
    // before m_server.
    ServerTest()
        : m_server(Settings())
    {
    }

    // Code page 936 and kind 0, the values the requests below are encoded for.
    ServerSettings Settings() const { return ServerSettings{m_dir.File("demo.db"), 936, 0}; }

    // The argument vector is a named local, so callers can pass brace lists of Variants.
    Variant Call(const std::string& name, std::vector<Variant> args = {}) { return m_server.Invoke(name, args); }

    std::size_t JobCount()
    {
        // Opens a separate connection on the same file for every count, so it sees only what the
        // server has actually written.
        demodb::DemoDatabase db(m_dir.File("demo.db"));
        return JobQueue(db).Jobs().size();
    }

    // Answers an empty optional for an unknown identifier, which lets tests assert before
    // dereferencing.
    std::optional<demodb::JobRecord> Job(const std::string& id)
    {
        demodb::DemoDatabase db(m_dir.File("demo.db"));
        return JobQueue(db).Find(id);
    }

    // Must stay above m_server: members are built in declaration order and the server's settings
    // use this folder's path.
    TempDir m_dir;
    TdmReportCounter m_server;
};

TEST_F(ServerTest, RequestStoresTheQueuedJobAndAnswersItsIdentifier)
{
    const Variant request = MakeRequest();
    // Request answers either a job identifier or the literal "ERROR", in which case ErrorDescript
    // holds the reason.
    const std::string id = Call("Request", {request}).ToString();
    ASSERT_NE(id, "ERROR") << Call("ErrorDescript").ToString();
    EXPECT_GE(id.size(), 8u);

    const auto job = Job(id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->State, "queued");
    EXPECT_EQ(job->Source, "Request");
    // The first eight characters of the identifier are the job key.
    EXPECT_EQ(job->JobKey, id.substr(0, 8));
    EXPECT_EQ(job->Program, "KVTR58");
    EXPECT_EQ(job->Submitter, "DS");
    EXPECT_EQ(job->Company, "DEMO");
    EXPECT_EQ(job->GenMode, 0);
    EXPECT_EQ(job->RunAt, "2024-05-01 10:30:00");
    EXPECT_FALSE(job->Schedule);
    // The whole request survives the JSON round trip unchanged, and Values keeps element 2 alone.
    EXPECT_EQ(demodb::VariantFromJson(job->Request), request);
    EXPECT_EQ(demodb::VariantFromJson(job->Values), request[2]);
    // The texts are searched as UTF-8, so the wide captions are stored converted to UTF-8.
    EXPECT_NE(job->Texts.find(reinterpret_cast<const char*>(u8"选择品号")), std::string::npos) << job->Texts;
}

TEST_F(ServerTest, PeriodicRequestKeepsScheduleAndDateRules)
{
    const Variant request = MakeRequest(true);
    const std::string id = Call("Request", {request}).ToString();
    ASSERT_NE(id, "ERROR") << Call("ErrorDescript").ToString();
    const auto job = Job(id);
    // Checked before the dereferences below, since a plain request leaves both optionals empty.
    ASSERT_TRUE(job && job->Schedule && job->DateRules);
    EXPECT_EQ(demodb::VariantFromJson(*job->Schedule), request[3]);
    EXPECT_EQ(demodb::VariantFromJson(*job->DateRules), request[4]);
    // Periodic requests carry the lowercase kind and mode 2 from rows 9 and 10 of the environment.
    EXPECT_EQ(job->ReportKind, "r");
    EXPECT_EQ(job->GenMode, 2);
}

TEST_F(ServerTest, MalformedRequestIsRefusedWithItsReasonAndNothingIsStored)
{
    struct Case { const char* what; std::function<void(Variant&)> spoil; const char* reason; };
    // Each case damages one part of an otherwise good request and names the marker the reason must
    // contain.
    const Case cases[] = {
        {"not an array", [](Variant& r) { r = Variant(u"KVTR58"); }, "array [0..2]"},
        {"four elements", [](Variant& r) { r.Array().Redim(3); }, "array [0..2]"},
        {"environment a text", [](Variant& r) { r[0] = Variant(u"env"); }, "element 0"},
        {"no program", [](Variant& r) { r[0][1] = Variant(u" "); }, "row 1"},
        {"wrong row count", [](Variant& r) { r[0][2] = Variant(13); }, "row 2"},
        {"no user", [](Variant& r) { r[0][5] = Variant::Null(); }, "row 5"},
        {"mode 7", [](Variant& r) { r[0][10] = Variant(7); }, "row 10"},
        {"texts short", [](Variant& r) { r[1].Array().Redim(10); }, "element 1"},
        {"text row not a pair", [](Variant& r) { r[1][3] = Variant(u"rg03"); }, "text row 3"},
        {"value row empty", [](Variant& r) { r[2][4] = Variant(); }, "value row 4"},
        {"automation object", [](Variant& r) { r[2][2] = Variant(std::make_shared<AutomationObject>()); }, "automation object"},
    };
    // Every case starts from a fresh request, so only one flaw is present at a time.
    for (const auto& c : cases) {
        Variant request = MakeRequest();
        c.spoil(request);
        EXPECT_EQ(Call("Request", {request}).ToString(), "ERROR") << c.what;
        // ErrorDescript answers wide text; it is converted to UTF-8 only so it can be searched.
        const std::string reason = WideToUtf8(Call("ErrorDescript").ToWide());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    // A call with no argument at all is refused too.
    EXPECT_EQ(Call("Request", {}).ToString(), "ERROR");
    // None of the refused requests left a job behind.
    EXPECT_EQ(JobCount(), 0u);

    // A good request afterwards succeeds and clears the reason.
    EXPECT_NE(Call("Request", {MakeRequest()}).ToString(), "ERROR");
    // A successful request resets ErrorDescript to empty rather than keeping the last refusal.
    EXPECT_EQ(Call("ErrorDescript").ToWide(), u"");
}

TEST_F(ServerTest, PeriodicRequestWithBrokenScheduleIsRefused)
{
    Variant request = MakeRequest(true);
    // The first entry of schedule element 2 goes from 1 to 9.
    request[3][2][0] = Variant(9);
    EXPECT_EQ(Call("Request", {request}).ToString(), "ERROR");
    request = MakeRequest(true);
    // The rules' leading 1 becomes 2 while only one rule string follows.
    request[4][0] = Variant(2);
    EXPECT_EQ(Call("Request", {request}).ToString(), "ERROR");
    EXPECT_EQ(JobCount(), 0u);
}

TEST_F(ServerTest, FailedStoreAnswersErrorAndLeavesNothingHalfStored)
{
    // With JOBSEQ emptied the server cannot complete the store, and it must answer "ERROR" and
    // leave no job row.
    demodb::DemoDatabase(m_dir.File("demo.db")).Exec("DELETE FROM JOBSEQ");
    EXPECT_EQ(Call("Request", {MakeRequest()}).ToString(), "ERROR");
    EXPECT_NE(WideToUtf8(Call("ErrorDescript").ToWide()).find("could not store"), std::string::npos);
    EXPECT_EQ(JobCount(), 0u);
}

TEST_F(ServerTest, JobIdentifiersDifferInTheirFirstEightCharacters)
{
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        // Request and Request1 alternate, so their keys must not collide across the two entry
        // points either.
        const std::string id = Call(i % 2 ? "Request1" : "Request", {MakeRequest(), Variant("PC01")}).ToString();
        ASSERT_GE(id.size(), 8u) << id;
        keys.insert(id.substr(0, 8));
    }
    EXPECT_EQ(keys.size(), 50u);

    struct IdCase { long long n; const char* id; };
    // The key is "J" plus seven base-36 digits (0–9 then A–Z): 35 gives Z, 36 gives 10, and 36^7 −
    // 1 = 78364164095 is the largest, JZZZZZZZ.
    const IdCase cases[] = {{1, "J0000001"}, {35, "J000000Z"}, {36, "J0000010"}, {78364164095LL, "JZZZZZZZ"}};
    for (const auto& c : cases)
        EXPECT_EQ(JobQueue::JobIdOf(c.n), c.id);
}

TEST_F(ServerTest, Request1RegistersADirectActionAndUpdateStatus1RecordsItsOutcome)
{
    // Request1 stores its second argument as the job's computer and registers the job instead of
    // queueing it.
    const std::string id = Call("Request1", {MakeRequest(), Variant("WORKSTATION7")}).ToString();
    ASSERT_NE(id, "ERROR");
    EXPECT_EQ(Job(id)->State, "registered");
    EXPECT_EQ(Job(id)->Computer, "WORKSTATION7");

    const double when = EncodeDate(2024, 5, 2) + EncodeTime(9, 0, 0, 0);
    // The outcome arrives as code-page-936 bytes and is stored as UTF-8, with its time taken from
    // the date argument.
    EXPECT_TRUE(Call("UpdateStatus1", {Variant(id), Variant(WideToMultiByte(936, u"报表已产生; ")), Variant::FromDate(when)}).ToBool());
    const auto job = Job(id);
    EXPECT_EQ(job->State, "finished");
    EXPECT_EQ(job->Outcome, std::string(reinterpret_cast<const char*>(u8"报表已产生; ")));
    EXPECT_EQ(job->OutcomeAt, "2024-05-02 09:00:00");
    // The "ERROR" answer of a failed request is no identifier, so updating it answers false.
    EXPECT_FALSE(Call("UpdateStatus1", {Variant("ERROR"), Variant(""), Variant::FromDate(when)}).ToBool());
}

TEST_F(ServerTest, ReportTokenIsAnsweredForTheJobsOwnUserAndCompanyOnly)
{
    const std::string id = Call("Request1", {MakeRequest(), Variant("WORKSTATION7")}).ToString();
    ASSERT_NE(id, "ERROR");
    const std::string token = Job(id)->ReportToken;
    // Every job carries a 32-character token.
    ASSERT_EQ(token.size(), 32u);
    ASSERT_NE(Job(Call("Request1", {MakeRequest(), Variant("WORKSTATION7")}).ToString())->ReportToken, token) << "each job has its own";
    struct Case { Variant job, user, company; std::string token; };
    const Case cases[] = {
        {Variant(Utf8ToWide(id)), Variant(u"DS"), Variant(u"DEMO"), token},
        {Variant(id), Variant("ds"), Variant("demo"), token},
        {Variant(id), Variant(u"LIN01"), Variant(u"DEMO"), ""},
        {Variant(id), Variant(u"DS"), Variant(u"OTHER"), ""},
        {Variant(id), Variant(), Variant(), ""},
        {Variant("J9999999"), Variant(u"DS"), Variant(u"DEMO"), ""},
        {Variant("ERROR"), Variant(u"DS"), Variant(u"DEMO"), ""},
    };
    // A wide or narrow identifier works, and user and company match in any case. A wrong user or
    // company, missing values, an unknown job and "ERROR" all answer an empty string.
    for (const Case& c : cases) {
        EXPECT_EQ(Call("ReportToken", {c.job, c.user, c.company}).ToString(), c.token) << c.job.ToString() << " " << c.user.ToString();
        const std::string reason = WideToUtf8(Call("ErrorDescript").ToWide());
        // A reason is left exactly when no token is answered.
        EXPECT_EQ(reason.empty(), !c.token.empty()) << reason;
        // A refusal must never reveal the token in its reason.
        EXPECT_EQ(reason.find(token), std::string::npos);
    }
}

TEST_F(ServerTest, GetPowerAnswersTheMostSpecificRightsRecord)
{
    // An empty last entry asks for the rights of the given user on the given program.
    const Variant everyone = Call("GetPower", {VarArrayOf({Variant("Demo"), Variant("DS"), Variant("KVTR58"), Variant("")})});
    EXPECT_EQ(everyone[0].ToString(), "KVTR58");
    EXPECT_EQ(everyone[1].ToString(), "YYYYYY,Y,Y,YYYYYYYY,Y,Y");
    // The last element holds a count followed by that many codes; here the count is 0 with nothing
    // after it.
    EXPECT_EQ(everyone[5], VarArrayOf({Variant(0)}));

    const Variant limited = Call("GetPower", {VarArrayOf({Variant("Demo"), Variant("ZHAO04"), Variant("KVTR58"), Variant("")})});
    // This user has a record of their own, so a narrower rights string wins over the general one.
    EXPECT_EQ(limited[1].ToString(), "YYYYNN,Y,N,YYYYYYNN,N,N");
    EXPECT_EQ(limited[4].ToString(), "1");
    // Two codes follow the count of 2.
    EXPECT_EQ(limited[5], VarArrayOf({Variant(2), Variant("RM"), Variant("SA")}));
    // SQLType reports 0, matching the kind in the fixture's settings.
    EXPECT_EQ(Call("SQLType").ToInt(), 0);
}

class SchemeTest : public ServerTest {
protected:
    // [name, user, date, program, save list, values, overwrite]; the name as GB bytes.
    std::string Insert(const std::u16string& name, const char* user, const char* program, const char* values, bool overwrite = false)
    {
        // Only the name is converted to code-page-936 bytes; user, program, date, save list and
        // values go as given.
        const Variant row = VarArrayOf({Variant(WideToMultiByte(936, name)), Variant(user), Variant("20240501"), Variant(program),
                                        Variant("sp01.style;me02.text;"), Variant(values), Variant(overwrite)});
        // An empty answer means stored; any other text is the refusal.
        return Call("InsertConTable", {row}).ToString();
    }

    // The schemes the provider delivers after LoadTable: name (decoded from GB) -> values.
    std::map<std::u16string, std::string> Load(const char* user, const char* program)
    {
        // LoadTable selects one user's schemes for one program; AS_GetRecords on pvdConSave then
        // answers field names in element 0 and rows in element 1.
        EXPECT_EQ(Call("LoadTable", {VarArrayOf({Variant(user), Variant(program)})}).ToString(), "");
        const Variant records = Call("AS_GetRecords", {Variant("pvdConSave")});
        EXPECT_EQ(records[0][0].ToString(), "NCONDITION");
        EXPECT_EQ(records[0][5].ToString(), "VCONDITION");
        std::map<std::u16string, std::string> schemes;
        // With no schemes stored the loop runs zero times, so Load answers an empty map.
        for (int i = 0; i <= records[1].HighBound(); ++i) {
            EXPECT_EQ(records[1][i][1].ToString(), user);
            EXPECT_EQ(records[1][i][2].ToString(), program);
            // Keyed by the decoded name, so size checks count distinct names.
            schemes[MultiByteToWide(936, records[1][i][0].ToString())] = records[1][i][5].ToString();
        }
        return schemes;
    }

    // Name bytes, user and program together identify one scheme for rename and delete.
    static Variant Key(const std::u16string& name, const char* user, const char* program)
    {
        return VarArrayOf({Variant(WideToMultiByte(936, name)), Variant(user), Variant(program)});
    }
};

TEST_F(SchemeTest, SchemesBelongToOneUserAndProgram)
{
    // The same name under another program or another user is a separate scheme.
    EXPECT_EQ(Insert(u"月结方案", "DS", "KVTR58", "sp_Range\x03" "A\x03" "B\r\n20240501\r\n"), "");
    EXPECT_EQ(Insert(u"月结方案", "DS", "KVTR51", "other program\r\n"), "");
    EXPECT_EQ(Insert(u"月结方案", "LIN01", "KVTR58", "other user\r\n"), "");
    EXPECT_EQ(Insert(u"试算", "DS", "KVTR58", "x\r\n"), "");

    const auto schemes = Load("DS", "KVTR58");
    ASSERT_EQ(schemes.size(), 2u);
    EXPECT_EQ(schemes.at(u"月结方案"), "sp_Range\x03" "A\x03" "B\r\n20240501\r\n");
    EXPECT_EQ(Load("LIN01", "KVTR58").size(), 1u);
    EXPECT_TRUE(Load("CHEN02", "KVTR58").empty());
}

TEST_F(SchemeTest, SavingAnExistingNameNeedsOverwrite)
{
    EXPECT_EQ(Insert(u"月结方案", "DS", "KVTR58", "first\r\n"), "");
    // Saving a taken name without overwrite is refused, and the first values stay.
    EXPECT_NE(Insert(u"月结方案", "DS", "KVTR58", "second\r\n"), "");
    EXPECT_EQ(Load("DS", "KVTR58").at(u"月结方案"), "first\r\n");
    EXPECT_EQ(Insert(u"月结方案", "DS", "KVTR58", "second\r\n", true), "");
    EXPECT_EQ(Load("DS", "KVTR58").at(u"月结方案"), "second\r\n");
    // Eleven Chinese characters are 22 bytes: longer than a name may be.
    EXPECT_NE(Insert(u"一二三四五六七八九十一", "DS", "KVTR58", "x\r\n"), "");
    // A name of blanks only is refused.
    EXPECT_NE(Insert(u"  ", "DS", "KVTR58", "x\r\n"), "");
}

TEST_F(SchemeTest, RenameAndDeleteWorkOnTheUsersOwnScheme)
{
    Insert(u"月结方案", "DS", "KVTR58", "a\r\n");
    Insert(u"季报", "DS", "KVTR58", "b\r\n");
    Insert(u"月结方案", "LIN01", "KVTR58", "c\r\n");

    // Renaming onto a name the user already has is refused.
    EXPECT_NE(Call("ChangeConName", {Key(u"月结方案", "DS", "KVTR58"), Key(u"季报", "DS", "KVTR58")}).ToString(), "");
    EXPECT_EQ(Call("ChangeConName", {Key(u"月结方案", "DS", "KVTR58"), Key(u"年报", "DS", "KVTR58")}).ToString(), "");
    // Renaming a scheme to its own name is accepted.
    EXPECT_EQ(Call("ChangeConName", {Key(u"年报", "DS", "KVTR58"), Key(u"年报", "DS", "KVTR58")}).ToString(), "");
    // Renaming a scheme that does not exist is refused.
    EXPECT_NE(Call("ChangeConName", {Key(u"无此方案", "DS", "KVTR58"), Key(u"新", "DS", "KVTR58")}).ToString(), "");
    auto schemes = Load("DS", "KVTR58");
    EXPECT_EQ(schemes.count(u"年报"), 1u);
    EXPECT_EQ(schemes.count(u"月结方案"), 0u);
    // The other user's scheme with the old name is untouched.
    EXPECT_EQ(Load("LIN01", "KVTR58").count(u"月结方案"), 1u);

    EXPECT_EQ(Call("DeleteConTable", {Key(u"年报", "DS", "KVTR58")}).ToString(), "");
    // Deleting the same scheme twice fails the second time.
    EXPECT_NE(Call("DeleteConTable", {Key(u"年报", "DS", "KVTR58")}).ToString(), "");
    EXPECT_EQ(Load("DS", "KVTR58").size(), 1u);
    // An unknown provider name throws instead of answering empty records.
    EXPECT_THROW(Call("AS_GetRecords", {Variant("pvdOther")}), EOleError);
}

TEST_F(SchemeTest, NamesAreStoredAsTypedOrRefusedWithAReason)
{
    struct Case {
        std::u16string name;
        bool stored;
    };
    // Quotes, percent signs and semicolons are kept as typed. Names are limited to 20 bytes in
    // code page 936, so ten Chinese characters fit and one more byte does not. Line breaks and
    // tabs are refused.
    const Case cases[] = {
        {u"it's \"50%\"; x", true},
        {u"a' OR '1'='1", true},
        {u"一二三四五六七八九十", true}, // 20 bytes
        {u"一二三四五六七八九十1", false}, // 21 bytes
        {u"two\r\nlines", false},
        {u"tab\there", false},
    };
    for (const auto& c : cases) {
        const std::string answer = Insert(c.name, "DS", "KVTR58", "v\r\n");
        EXPECT_EQ(answer.empty(), c.stored) << answer;
        // The count after each insert shows whether that case's name was stored or refused with
        // nothing written.
        EXPECT_EQ(Load("DS", "KVTR58").count(c.name), c.stored ? 1u : 0u);
    }
    // A rename to a name that is taken, or that is too long, keeps both schemes as they were.
    EXPECT_NE(Call("ChangeConName", {Key(u"a' OR '1'='1", "DS", "KVTR58"), Key(u"一二三四五六七八九十", "DS", "KVTR58")}).ToString(), "");
    EXPECT_NE(Call("ChangeConName", {Key(u"a' OR '1'='1", "DS", "KVTR58"), Key(u"一二三四五六七八九十1", "DS", "KVTR58")}).ToString(), "");
    EXPECT_NE(Call("ChangeConName", {Key(u"a' OR '1'='1", "DS", "KVTR58"), Key(u"new\nline", "DS", "KVTR58")}).ToString(), "");
    // Only the three names accepted above remain, so neither failed rename removed or added a
    // scheme.
    EXPECT_EQ(Load("DS", "KVTR58").size(), 3u);
}

TEST(ServerByProgID, CreatedFromTheRegistryOnTheInstallationsDatabase)
{
    TempDir dir;
    const demodb::Installation installation(dir.File("home"));
    installation.Setup();
    ScopedEnv registry("KVTR_REGISTRY", installation.RegistryPath());

    // The server is built only from the registry entries the installation wrote, with no settings
    // passed in.
    const Variant server = CreateOleObject("ReportCounterS.dmReportCounter");
    const std::string id = server.Call("Request", {MakeRequest()}).ToString();
    ASSERT_NE(id, "ERROR") << server.Call("ErrorDescript").ToString();
    demodb::DemoDatabase db(installation.DatabasePath());
    const auto job = JobQueue(db).Find(id);
    ASSERT_TRUE(job);
    // The token answered over the object interface is the one stored for the job.
    EXPECT_EQ(server.Call("ReportToken", {Variant(id), Variant(u"DS"), Variant(u"DEMO")}).ToString(), job->ReportToken);
}

TEST(ServerByProgID, ServerWhoseDatabaseCannotBeOpenedIsNotCreated)
{
    TempDir dir;
    // "blocker" is a plain file, so no database can be created at a path below it.
    const std::string blocker = dir.Write("blocker", "a file");
    // The registry names the library and points the database into that impossible folder.
    dir.Write("registry.ini", "[HKEY_CLASSES_ROOT\\ReportCounterS.dmReportCounter]\nLibrary=ReportCounterS.so\nDatabase=" + blocker + "/demo.db\n");
    ScopedEnv registry("KVTR_REGISTRY", dir.File("registry.ini"));
    try {
        CreateOleObject("ReportCounterS.dmReportCounter");
        FAIL() << "the server was created";
    } catch (const EOleError& e) {
        // The creation error names the database file it could not open.
        EXPECT_NE(std::string(e.what()).find("demo.db"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace kvtr::appserver
