#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

namespace kvtr::demodb {
namespace {

// Builds a one-dimensional VariantArray with bounds 1 to items.size() and fills it from index 1,
// so three items sit at indexes 1, 2 and 3. The case list below shows that such an array is
// written as an object with "low" and "items", not as a bare list.
Variant OneBased(std::initializer_list<Variant> items)
{
    VariantArray array(1, static_cast<int>(items.size()));
    int i = 1;
    for (const Variant& item : items)
        array[i++] = item;
    return Variant(std::move(array));
}

TEST(VariantJson, RequestShapedValueReadsBackEqual)
{
    // A two-dimensional array with bounds 0..1 by 0..2, which is six cells with only two of them
    // assigned, so the round trip must also carry the bounds and the untouched cells.
    VariantArray grid(0, 1, 0, 2);
    grid.At(0, 0) = Variant(u"VXR002");
    grid.At(1, 2) = Variant(7);
    const Variant request = VarArrayOf({
        OneBased({Variant(u"KVTR58"), Variant(14), Variant::FromDate(EncodeDate(2024, 5, 1) + EncodeTime(10, 30, 0, 0)), Variant(true)}),
        OneBased({VarArrayOf({Variant(u"选择品号"), Variant(u"sp01")})}),
        OneBased({VarArrayOf({Variant(u"\x04"), Variant(u"5101-0001"), Variant(u"5101-0030")}), Variant(2.5), Variant(1.0)}),
        Variant(std::move(grid)),
        VarArrayOf({Variant::Null(), Variant(), Variant(u"tab\tquote\" back\\ line\r\n")}),
    });
    // One value covers dates, Null beside empty, one-based and two-dimensional bounds, non-Latin
    // text, and a tab, quote, backslash, CR and LF. The JSON is printed when the read-back value
    // differs.
    const std::string json = VariantToJson(request);
    EXPECT_EQ(VariantFromJson(json), request) << json;
}

TEST(VariantJson, TextIsReadableJson)
{
    struct Case { Variant value; const char* json; };
    // Null is written as JSON null, while an empty Variant is tagged {"empty":true}. The double
    // 1.0 keeps its ".0" so its text differs from an integer's. A date carries both text and
    // serial: 10:30 is 10.5/24 = 0.4375 of a day, so 2024-05-01 10:30 gives 45413.4375.
    const Case cases[] = {
        {Variant(12), "12"},
        {Variant(1.0), "1.0"},
        {Variant(false), "false"},
        {Variant::Null(), "null"},
        {Variant(), "{\"empty\":true}"},
        {Variant(u"\x04" u"A"), "\"\\u0004A\""},
        {OneBased({Variant(1), Variant(2)}), "{\"low\":1,\"items\":[1,2]}"},
        {VarArrayOf({Variant(u"a")}), "[\"a\"]"},
        {Variant::FromDate(EncodeDate(2024, 5, 1) + EncodeTime(10, 30, 0, 0)), "{\"date\":\"2024-05-01 10:30:00\",\"serial\":45413.4375}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantToJson(c.value), c.json) << c.value.Debug();
}

TEST(VariantJson, ByteStringsAreReadInTheirCodePage)
{
    // "月结" as GB bytes and as Big5 bytes both become the same UTF-8 text.
    const std::string gb = WideToMultiByte(936, u"月结");
    // The code page passed to VariantToJson decides how the narrow bytes are read, and the
    // expected text is the same characters in UTF-8 between quotes.
    EXPECT_EQ(VariantToJson(Variant(gb), 936), std::string("\"") + reinterpret_cast<const char*>(u8"月结") + "\"");
    const std::string big5 = WideToMultiByte(950, u"月結");
    EXPECT_EQ(VariantToJson(Variant(big5), 950), std::string("\"") + reinterpret_cast<const char*>(u8"月結") + "\"");
}

TEST(VariantJson, BrokenTextRaises)
{
    // In order: empty input, an unclosed array, an object with no recognised tag, an unterminated
    // string, text after a complete value, and a truncated literal.
    for (const char* text : {"", "[1,", "{\"a\":1}", "\"open", "[1] 2", "tru"})
        EXPECT_THROW(VariantFromJson(text), EConvertError) << text;
}

TEST(VariantJson, NestingDeeperThanTheBoundIsRefusedWithoutExhaustingTheStack)
{
    // Wraps inner in depth copies of open and close, so nested(2, '[', "1", ']') gives [[1]].
    const auto nested = [](int depth, char open, const std::string& inner, char close) {
        return std::string(static_cast<std::size_t>(depth), open) + inner + std::string(static_cast<std::size_t>(depth), close);
    };
    struct Case {
        const char* what;
        std::string json;
        bool accepted;
    };
    // Exactly MaxVariantDepth levels must parse and one more must not. The 300000-deep cases,
    // closed and unclosed, require the refusal to come before recursion can use up the stack.
    // MaxVariantDepth tagged wrappers, each an object around an array, also go past the bound.
    const Case cases[] = {
        {"arrays at the bound", nested(MaxVariantDepth, '[', "1", ']'), true},
        {"arrays one level past the bound", nested(MaxVariantDepth + 1, '[', "1", ']'), false},
        {"arrays hundreds of thousands deep", nested(300000, '[', "", ']'), false},
        {"unclosed arrays hundreds of thousands deep", std::string(300000, '['), false},
        {"tagged arrays past the bound", [] {
             std::string json = "1";
             for (int i = 0; i < MaxVariantDepth; ++i)
                 json = "{\"low\":1,\"items\":[" + json + "]}";
             return json;
         }(), false},
    };
    for (const Case& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW(VariantFromJson(c.json)) << c.what;
            continue;
        }
        // A refusal passes only as an EConvertError whose message says "nested deeper than", so
        // failing for another reason, such as the unclosed text simply ending, does not count.
        try {
            VariantFromJson(c.json);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EConvertError& error) {
            EXPECT_NE(std::string(error.what()).find("nested deeper than"), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

TEST(VariantJson, ControlCharactersAreWrittenAsEscapesAndReadBack)
{
    struct Case {
        const char16_t* text;
        const char* json;
    };
    const Case cases[] = {
        {u"\x1b[2J", "\"\\u001b[2J\""},
        {u"a\x7f" u"b", "\"a\\u007fb\""},
        {u"\x9b" u"31m", "\"\\u009b31m\""},
        {u"\x85\xa0", "\"\\u0085\xc2\xa0\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VariantToJson(Variant(c.text)), c.json);
        EXPECT_EQ(VariantFromJson(c.json), Variant(c.text)) << c.json;
    }
}

} // namespace
} // namespace kvtr::demodb
