/*
 * Tests the XML recipient list written for completion notices. Each recipient becomes an element
 * R<row> under Root, behind a GB2312 declaration, with its attributes escaped. The tests pin the
 * exact bytes written and the "N" written for a list with no coded recipient. They also cover
 * round trips of awkward text and how loading finds rows and reads the three message channels. The
 * fixture skips every test in an edition without completion notices.
 */
#include "jobs/NotifyList.h"

#include "infra/Edition.h"

#include <gtest/gtest.h>

using namespace kvtr;

namespace {
const std::string Decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

NotifyRecipient Recipient(int row, const char* id, const char* name, const char* mob, const char* mail, const char* type,
                          const char* msg)
{
    // Fields are in order: row, ID, Name, Mob, Mail, Type, Msg.
    return NotifyRecipient{row, id, name, mob, mail, type, msg};
}

class NotifyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if constexpr (!Edition::HasCompletionNotice)
            GTEST_SKIP() << "the earlier build notifies nobody";
    }
};
} // namespace

TEST_F(NotifyListTest, DefaultListIsTheUserByMessageOnly)
{
    // The default list holds one recipient, with an empty Name, no Mob or Mail, Type 5 and Msg
    // YNN.
    EXPECT_EQ(DefaultNotifyXml("DS"), Decl + "<Root><R1 ID=\"DS\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
    // A code with markup in it cannot break the list open.
    EXPECT_EQ(DefaultNotifyXml("a\"/><R9 ID=\"x&<"),
              Decl + "<Root><R1 ID=\"a&quot;/&gt;&lt;R9 ID=&quot;x&amp;&lt;\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
    // Parsing undoes the escaping, so exactly one recipient comes back with the ID intact.
    const auto back = ParseNotifyXml(DefaultNotifyXml("a\"/><R9 ID=\"x&<"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].ID, "a\"/><R9 ID=\"x&<");
}

TEST_F(NotifyListTest, EveryChannelCombinationIsWrittenByteForByte)
{
    const char* combos[] = {"NNN", "YNN", "NYN", "NNY", "YYN", "YNY", "NYY", "YYY"};
    for (const char* msg : combos) {
        // Expected output: Name is always written, while Mob, Mail and Type appear only when
        // non-empty. Type keeps only the text before the first dot, so "1.系统用户" becomes "1". Row 3
        // has no ID and is dropped, yet row 4 keeps R4, so element numbers can have gaps.
        const std::vector<NotifyRecipient> list = {
            Recipient(1, "DS", "管理员", "13800000000", "ds@demo.cn", "1.系统用户", msg),
            Recipient(2, "P01", "Portal One", "", "", "5.Portal用户", msg),
            Recipient(3, "", "no code", "1", "x@y", "1", "YYY"),
            Recipient(4, "Z", "", "", "z@demo.cn", "", msg),
        };
        const std::string m = msg;
        EXPECT_EQ(NotifyXml(list),
                  Decl + "<Root><R1 ID=\"DS\" Name=\"管理员\" Mob=\"13800000000\" Mail=\"ds@demo.cn\" Type=\"1\" Msg=\"" + m
                      + "\"/><R2 ID=\"P01\" Name=\"Portal One\" Type=\"5\" Msg=\"" + m + "\"/><R4 ID=\"Z\" Name=\"\" Mail=\"z@demo.cn\" Msg=\""
                      + m + "\"/></Root>")
            << msg;
    }
}

TEST_F(NotifyListTest, ListWithoutACodeIsN)
{
    // An empty list and a list whose recipients all lack an ID both give "N".
    EXPECT_EQ(NotifyXml({}), "N");
    EXPECT_EQ(NotifyXml({Recipient(1, "", "name only", "", "", "", "YNN")}), "N");
}

TEST_F(NotifyListTest, HardTextsRoundTripUnchanged)
{
    const char* texts[] = {
        "O'Brien \"the <boss>\" & co",
        "line one\r\nline two\tend",
        "錢 鍾書 堃 喆",   // characters of the GBK extension, outside GB2312
        "  leading and trailing  ",
        "&amp; already escaped &#10;",
    };
    // Comparing whole records checks that every field, the row included, survives escaping. This
    // includes characters outside GB2312 in a list declared as GB2312.
    for (const char* t : texts) {
        const auto back = ParseNotifyXml(NotifyXml({Recipient(1, t, t, t, t, "5", "YYN")}));
        ASSERT_EQ(back.size(), 1u) << t;
        EXPECT_EQ(back[0], Recipient(1, t, t, t, t, "5", "YYN")) << t;
    }
}

TEST_F(NotifyListTest, LoadingLooksForR1ToTheNumberOfChildren)
{
    struct Case { std::string text; int rows; std::vector<std::string> ids; };
    const Case cases[] = {
        {"N", 0, {}},
        {"", 0, {}},
        {"<Root><R1 ID=\"a\"", 0, {}},
        {Decl + "<Root/>", 0, {}},
        {Decl + "<Root><R1 ID=\"a\"/><R2 ID=\"b\"/></Root>", 2, {"a", "b"}},
        // A recipient in row 3 alone is not found: only R1 is looked for.
        {Decl + "<Root><R3 ID=\"c\" Msg=\"YYY\"/></Root>", 1, {}},
        {Decl + "<Root><R2 ID=\"b\"/><R1 ID=\"a\"/><R7 ID=\"g\"/></Root>", 3, {"a", "b"}},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that the row count is written on every input, including "N", empty
        // and broken text.
        int rows = -1;
        // rows is the number of children of Root. Only R1 to R<rows> are looked up, in that order,
        // so results follow row number, not document order. An R7 beyond three children is never
        // found.
        const auto list = ParseNotifyXml(c.text, &rows);
        EXPECT_EQ(rows, c.rows) << c.text;
        std::vector<std::string> ids;
        for (const auto& r : list)
            ids.push_back(r.ID);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
}

TEST_F(NotifyListTest, MessageChannelsAreReadFromTheFirstThreeCharacters)
{
    // Msg is cut or padded to three characters. Missing positions and anything but an upper-case Y
    // become N, so "yyy" reads as NNN.
    const struct { const char* msg; const char* expect; } cases[] = {
        {"YNY", "YNY"}, {"Y", "YNN"}, {"", "NNN"}, {"yyy", "NNN"}, {"NNYY", "NNY"},
    };
    for (const auto& c : cases) {
        const auto list = ParseNotifyXml(Decl + "<Root><R1 ID=\"a\" Msg=\"" + c.msg + "\"/></Root>");
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Msg, c.expect) << c.msg;
    }
}
