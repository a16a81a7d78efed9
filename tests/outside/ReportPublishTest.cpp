#include "demodb/ReportPublish.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtr::demodb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A run that writes its files, the same text in each.
std::string MakeRun(const std::string& home, const std::string& text, bool whole = true)
{
    const std::string folder = NewRunFolder(home, "J0000001", "r");
    for (const char* name : {"report.html", "report.csv", "report.pdf", "report.txt"}) {
        std::ofstream(fs::path(folder) / name) << text;
        if (!whole)
            break;
    }
    return folder;
}

TEST(ReportPublish, AJobsReportIsOneRunWholeAndARunThatStoppedHalfWayNeverBecomesIt)
{
    TempDir home;
    // A report of the layout before run folders.
    home.Write("Reports/J0000001/report.html", "earlier");
    const std::string first = MakeRun(home.Path(), "first");
    PublishReport(home.Path(), "J0000001", first);
    const fs::path report = fs::path(home.Path()) / "Reports" / "J0000001";
    EXPECT_EQ(fs::canonical(report), fs::canonical(first));

    MakeRun(home.Path(), "stopped", false); // killed after its first file
    for (const char* name : {"report.html", "report.csv", "report.pdf", "report.txt"})
        EXPECT_EQ(ReadFile(report / name), "first") << name;

    const std::string second = MakeRun(home.Path(), "second");
    PublishReport(home.Path(), "J0000001", second);
    for (const char* name : {"report.html", "report.csv", "report.pdf", "report.txt"})
        EXPECT_EQ(ReadFile(report / name), "second") << name;
    EXPECT_FALSE(fs::exists(first)) << "a replaced direct run is removed";
    std::size_t runs = 0;
    for (const auto& entry : fs::directory_iterator(report.string() + ".runs"))
        runs += entry.is_directory();
    EXPECT_EQ(runs, 3u) << "the second run, the stopped one (kept for a day) and the earlier layout's report";
}

TEST(ReportPublish, RunsOfOneJobAtOnceAllPutTheirReportInPlace)
{
    TempDir home;
    std::vector<pid_t> children;
    for (int p = 0; p < 4; ++p) {
        const pid_t child = fork();
        if (child == 0) {
            int status = 0;
            try {
                for (int i = 0; i < 10; ++i)
                    PublishReport(home.Path(), "J0000001", MakeRun(home.Path(), std::to_string(p)));
            } catch (const std::exception&) {
                status = 1;
            }
            _exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const fs::path report = fs::path(home.Path()) / "Reports" / "J0000001";
    const std::string text = ReadFile(report / "report.html");
    for (const char* name : {"report.csv", "report.pdf", "report.txt"})
        EXPECT_EQ(ReadFile(report / name), text);
    std::size_t runs = 0;
    for (const auto& entry : fs::directory_iterator(report.string() + ".runs"))
        runs += entry.is_directory();
    EXPECT_EQ(runs, 1u) << "only the report remains";
}

} // namespace
} // namespace kvtr::demodb
