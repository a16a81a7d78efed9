/*
 * Tests how the form finds a generator library and runs it. The helpers write the server ini's
 * work folder list, collect the file names the fake host was asked for through GetFileList, and
 * read the last line the test generator wrote to runs.log. The tests then check which folder wins,
 * which parameters each run kind passes, and how an error text reported by the generator is
 * logged.
 */
#include "FrameworkTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kvtr;
using namespace kvtr::test;

namespace {

class GeneratorTest : public GeneFormTest {
protected:
    void SetWorkFolders(const std::vector<std::string>& folders)
    {
        // The folders become keys F0, F1 and so on under WorkDLLPath in QuorvelS.ini, in the given
        // order.
        std::string ini = "[WorkDLLPath]\n";
        for (std::size_t i = 0; i < folders.size(); ++i)
            ini += "F" + std::to_string(i) + "=" + folders[i] + "\n";
        Installation.Dir().Write("server/QuorvelS.ini", ini);
    }
    std::vector<std::string> FileListAsked() const
    {
        std::vector<std::string> names;
        for (const FakeCall& call : Host->Calls)
            if (call.Name == "GetFileList")
                names.push_back(call.Args.at(0)[0].ToString());
        return names;
    }
    std::string LastRun() const
    {
        std::ifstream in(Installation.Dir().File("runs.log"));
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        return last;
    }
};

TEST_F(GeneratorTest, TheLibraryIsTakenFromTheFirstWorkFolderHoldingItAfterTheHostToldOfItsFile)
{
    const TempDir& dir = Installation.Dir();
    dir.Write("b/KVTTESTS.so", "library");
    dir.Write("c/KVTTESTS.so", "library");
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::string found;
        std::size_t asked;
    };
    // KVTTEST is looked for as KVTTESTS.so, and the folders are searched in order, so b wins over
    // c. When no folder holds the file the host is still asked once; with no folders it is not
    // asked at all.
    const Case cases[] = {
        {"second folder", {dir.File("a"), dir.File("b"), dir.File("c")}, dir.File("b/KVTTESTS.so"), 1},
        {"nowhere, fall-back asked", {dir.File("a"), dir.File("x_S_PKG"), dir.File("y")}, "", 1},
        {"no folders", {}, "", 0},
    };
    ASSERT_TRUE(Init());
    for (const auto& c : cases) {
        Host->Calls.clear();
        AnsiString problem;
        EXPECT_EQ(frm->FindGenerator("KVTTEST", c.folders, problem), c.found) << c.what;
        const std::vector<std::string> asked(c.asked, "kvttests.so");
        EXPECT_EQ(FileListAsked(), asked) << c.what << ": the host is asked by the file's name in lower case";
    }
}

TEST_F(GeneratorTest, KindBGetsSevenParametersEveryOtherKindTwelveAndTheErrorTextIsRecorded)
{
    SetWorkFolders({KVTR_GENERATOR_DIR "/run"});
    ScopedEnv log("KVTR_TEST_GENERATOR_LOG", Installation.Dir().File("runs.log"));
    ASSERT_TRUE(Init());
    const Variant values = VarArrayOf({Variant("A"), Variant("B")});
    auto run = [&](const char* kind) {
        return frm->RunInProcess("J1", "KVTR58", "X", "C1", "U1", "KVTR58S.Class1", kind, "DB1", values, 1, "K1");
    };

    // This value makes the test generator finish normally; the error value set further down makes
    // it report an error text instead.
    ScopedEnv finishes("KVTR_TEST_GENERATOR", "ok");
    frm->RecordError("an earlier message");
    EXPECT_TRUE(run("b"));
    // Kind b logs seven fields, with the two values shown as [2]; kind r logs twelve fields and is
    // passed on as R.
    EXPECT_EQ(LastRun(), "J1|C1|U1|[2]|DB1|K1|7");
    EXPECT_EQ(frm->MsgTextLog, "") << "a run without an error text clears the logs";
    EXPECT_TRUE(run("r"));
    EXPECT_EQ(LastRun(), "J1|X|C1|U1|DB1|[2]|1|R|K1|7|0|936");

    ScopedEnv reports("KVTR_TEST_GENERATOR", "error");
    // The error text and its code land in MsgTextLog and MsgCodeLog, each ended by a semicolon and
    // a space, yet the run still returns true.
    EXPECT_TRUE(run("R")) << "an error text of its own is no failure of the run";
    EXPECT_EQ(frm->MsgTextLog, "no items in the range; ");
    EXPECT_EQ(frm->MsgCodeLog, "E;-1; ");
}

} // namespace
