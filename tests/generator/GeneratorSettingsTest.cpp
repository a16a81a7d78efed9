#include "generator/GeneratorSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kvtr::generator {
namespace {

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
        kvtr::test::TempDir dir;
        if (c.ini)
            std::ofstream(dir.File("QuorvelS.ini")) << c.ini;
        EXPECT_EQ(GeneratorSettings::Read(dir.Path()).OnFailedItem, c.expected) << (c.ini ? c.ini : "no file");
    }
}

} // namespace
} // namespace kvtr::generator
