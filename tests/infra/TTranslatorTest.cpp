/*
 * Tests the translator that turns Simplified Chinese GB text into Traditional Big5 text and back.
 * It covers round trips of mixed text, bytes that form no character, and failure to load the
 * conversion library. Expected values are built from UTF-16 literals through the two code pages,
 * so each case compares encoded bytes.
 */
#include "infra/TTranslator.h"

#include "platform/runtime/CodePage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kvtr;

namespace {

// Encoding wide literals at run time keeps the expected bytes independent of how this source file
// is saved.
AnsiString Gb(const char16_t* text) { return WideToMultiByte(CP_GB, text); }
AnsiString Big5(const char16_t* text) { return WideToMultiByte(CP_BIG5, text); }

// Loads the library from folder for one test.
class LibraryFolder {
public:
    explicit LibraryFolder(const std::string& folder) { TTranslator::SetLibraryFolder(folder); }
    // Clearing the folder in the destructor keeps the override from reaching later tests, even
    // when a test leaves early through an ASSERT.
    ~LibraryFolder() { TTranslator::SetLibraryFolder(""); }
};

} // namespace

TEST(TTranslator, SimplifiedBecomesTraditionalAndBack)
{
    struct Case { const char16_t* simplified; const char16_t* traditional; };
    const Case cases[] = {
        {u"确定", u"確定"},
        {u"物料成本报表", u"物料成本報表"},
        {u"简体 ABC 123 发国际", u"簡體 ABC 123 發國際"},
        {u"主件品号：5101-0001\r\n", u"主件品號：5101-0001\r\n"},
        {u"", u""},
    };
    // One translator serves every case, so no case may depend on what an earlier call left behind.
    // The empty pair checks that empty input gives empty output in both directions.
    TTranslator translator;
    for (const Case& c : cases) {
        EXPECT_EQ(translator.GBToBig5(Gb(c.simplified)), Big5(c.traditional)) << WideToUtf8(c.simplified);
        EXPECT_EQ(translator.Big5ToGB(Big5(c.traditional)), Gb(c.simplified)) << WideToUtf8(c.traditional);
    }
}

// Each byte or pair that decodes to nothing yields one '?', and conversion goes on. For example, a
// lead byte before '1' gives "?1", because the digit is not swallowed as a trail byte.
TEST(TTranslator, BytesThatAreNoCharacterBecomeQuestionMarksWithoutStopping)
{
    struct Case { const char* name; AnsiString gb; AnsiString big5; };
    const AnsiString ok = Gb(u"确");
    const Case cases[] = {
        {"lead byte at the end", "A" + ok + "\xB7", "A" + Big5(u"確") + "?"},
        {"lead byte before a digit", "\xB7" "1" + ok, "?1" + Big5(u"確")},
        {"bytes 0x80 and 0xFF", "\x80\xFF" + ok, "??" + Big5(u"確")},
        {"GB character without a Big5 code", "\x81\x40" "B", "?B"},
        {"lone lead byte", "\xB7", "?"},
    };
    TTranslator translator;
    for (const Case& c : cases)
        EXPECT_EQ(translator.GBToBig5(c.gb), c.big5) << c.name;
    // The Big5 to GB direction follows the same one-'?'-per-bad-byte rule.
    EXPECT_EQ(translator.Big5ToGB("\xA4" "1\xFF"), "?1?");
}

TEST(TTranslator, MissingLibraryOrEntryPointsRaise)
{
    test::TempDir dir;
    {
        // The folder is empty here, so construction must throw the load message.
        LibraryFolder folder(dir.Path());
        try {
            TTranslator translator;
            FAIL() << "loaded a library from an empty folder";
        } catch (const ETranslatorError& e) {
            EXPECT_STREQ(e.what(), "Load Library Vevoradori.so Error!");
        }
    }
    // Any other library under the translator's name lacks the two conversions.
    const char* bin = std::getenv("KVTR_BIN_DIR");
    ASSERT_TRUE(bin);
    // KVTR_BIN_DIR must name the build's binary folder. Copying another built library under
    // LibraryName makes loading succeed but the symbol lookup fail, which gives the second
    // message.
    std::filesystem::copy_file(std::string(bin) + "/GlyphRes.so", dir.File(TTranslator::LibraryName));
    LibraryFolder folder(dir.Path());
    try {
        TTranslator translator;
        FAIL() << "loaded a library without its entry points";
    } catch (const ETranslatorError& e) {
        EXPECT_STREQ(e.what(), "Get Library Procedure Address Error!");
    }
}
