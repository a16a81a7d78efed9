/*
 * These tests check how GeneratorSettings::Read reads the settings file in a given folder. Only
 * keys under [Work Queue] count, and section and key names match without regard to case, with the
 * spaces around a value ignored. A missing file or a value that is not understood leaves the
 * default in place.
 */
#include "generator/GeneratorSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kvtr::generator {
namespace {

// Y, yes and 1 turn partial reports on. N, an unknown word, the right key under another section,
// another key and a missing file all keep StopReport.
TEST(GeneratorSettings, PartialReportsAreOnlyMadeWhenTheServerSettingsAskForThem)
{
    struct Case {
        const char* ini; // nullptr: no settings file
        FailedItems expected;
    };
    const Case cases[] = {
        {nullptr, FailedItems::StopReport},
        {"[CodePage]\nUICodePage=936\n", FailedItems::StopReport},
        {"[Work Queue]\nPartialReports=N\n", FailedItems::StopReport},
        {"[Work Queue]\nPartialReports=maybe\n", FailedItems::StopReport},
        {"[Report Output]\nPartialReports=Y\n", FailedItems::StopReport},
        {"[Work Queue]\nPartialReports=Y\n", FailedItems::ListInReport},
        {"[work queue]\npartialreports = yes \n", FailedItems::ListInReport},
        {"[Work Queue]\nPollSeconds=5\nPartialReports=1\n", FailedItems::ListInReport},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no case sees the file of the one before.
        kvtr::test::TempDir dir;
        if (c.ini)
            std::ofstream(dir.File("QuorvelS.ini")) << c.ini;
        EXPECT_EQ(GeneratorSettings::Read(dir.Path()).OnFailedItem, c.expected) << (c.ini ? c.ini : "no file");
    }
}

// Only a whole number above zero is taken. Zero, a negative number, a word, exponent notation, a
// number too large for 64 bits and the right key under another section all give
// DefaultMaxReportRows.
TEST(GeneratorSettings, TheRowLimitOfAMainItemIsAWholeNumberAboveZeroOrTheDefault)
{
    struct Case {
        const char* ini; // nullptr: no settings file
        std::uint64_t expected;
    };
    const Case cases[] = {
        {nullptr, DefaultMaxReportRows},
        {"[Work Queue]\nPartialReports=Y\n", DefaultMaxReportRows},
        {"[Work Queue]\nMaxReportRows=500\n", 500},
        {"[work queue]\nmaxreportrows = 250000 \n", 250000},
        {"[Work Queue]\nMaxReportRows=0\n", DefaultMaxReportRows},
        {"[Work Queue]\nMaxReportRows=-20\n", DefaultMaxReportRows},
        {"[Work Queue]\nMaxReportRows=many\n", DefaultMaxReportRows},
        {"[Work Queue]\nMaxReportRows=1e6\n", DefaultMaxReportRows},
        {"[Work Queue]\nMaxReportRows=99999999999999999999999\n", DefaultMaxReportRows},
        {"[Report Output]\nMaxReportRows=500\n", DefaultMaxReportRows},
    };
    for (const Case& c : cases) {
        kvtr::test::TempDir dir;
        if (c.ini)
            std::ofstream(dir.File("QuorvelS.ini")) << c.ini;
        EXPECT_EQ(GeneratorSettings::Read(dir.Path()).MaxReportRows, c.expected) << (c.ini ? c.ini : "no file");
    }
}

} // namespace
} // namespace kvtr::generator
