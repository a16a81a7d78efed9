// The new-file check with the real downloader DIDoruRida.so against a server file area in a
// temporary installation, and with small stand-ins of the downloader that lack an entry point.

#include "infra/NewFileDownload.h"
#include "infra/TDIDoruRida.h"

#include "downloader/FileArea.h"

#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMessageButton.h"
#include "platform/forms/TMessageForm.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvtr;
namespace fs = std::filesystem;

namespace {

// The two contents differ, so reading the local file shows whether an update replaced it. NewBytes
// is 50 bytes long, the size that PublishArchive writes into the manifest and that the size
// failures below quote as "the 50 bytes".
const std::string OldBytes = "old library";
const std::string NewBytes = "NEW-LIBRARY-CONTENT-0123456789-NEW-LIBRARY-CONTENT";

std::string ReadFile(const std::string& path)
{
    // Reads in binary, so the archive bytes and the zeros of large entries come back unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Today()
{
    // Local date as YYYYMMDD, the date part of the daily log file name. The 16-byte buffer holds
    // the 8 digits and the terminator.
    const std::time_t now = std::time(nullptr);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y%m%d", std::localtime(&now));
    return buffer;
}

// One entry for WriteZip. Bytes is the entry's content, or the link target when SymbolicLink is
// set. Deflated compresses the entry; otherwise it is stored as is.
struct ZipEntry {
    std::string Name;
    std::string Bytes;
    bool SymbolicLink = false;
    bool Deflated = false;
};

// An archive of the entries, stored without compression (unless deflated) so that a test can find
// their bytes. A name may come twice: the archive then names two entries alike, as no tool that
// checks its input writes it.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // Pairs of (name written to the archive, name wanted) for each entry whose name repeats an
    // earlier one.
    std::vector<std::pair<std::string, std::string>> twins;
    std::vector<std::string> names;
    for (const ZipEntry& entry : entries) {
        std::string name = entry.Name;
        // With ZIP_FL_OVERWRITE, adding an existing name would replace the earlier entry. A repeat
        // is therefore written under a placeholder of the same length, ending in '#'.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            name.back() = '#'; // renamed back below, in the written bytes
            twins.emplace_back(name, entry.Name);
        }
        names.push_back(name);
        // The last argument 0 leaves the buffer owned by the caller. The entries must stay alive
        // until zip_close, which reads the sources when it writes the archive.
        zip_source_t* source = zip_source_buffer(archive, entry.Bytes.data(), entry.Bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << entry.Name;
        // Stored entries keep their bytes verbatim in the file. The "corrupted archive" case
        // depends on this to find NewBytes and flip one of its bytes.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.Deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (entry.SymbolicLink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
    if (twins.empty())
        return;
    // The placeholder and the wanted name have the same length, so swapping them keeps every
    // offset in the archive valid. Each occurrence is replaced, which covers both the local header
    // and the central directory.
    std::string bytes = ReadFile(path);
    for (const auto& [written, wanted] : twins)
        for (auto at = bytes.find(written); at != std::string::npos; at = bytes.find(written, at + 1))
            bytes.replace(at, written.size(), wanted);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets a fresh home folder with a tmp folder and a registry that turns updates on. The
// old library sits in S_PKG and the new build in build/. Tests publish to the file area and then
// call CheckNewFile through Check.
class NewFileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests call QCoreApplication::processEvents, and the dialogs are Qt forms.
        test::EnsureApplication();
        fs::create_directories(Home.File("tmp"));
        // GoAhead=1 is the switch value that UpdatingIsOnOnlyWhenTheSwitchIsOne shows enables
        // updating.
        SetRegistry("[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nGoAhead=1\n");
        Local = Home.Write("S_PKG/KVTR58S.so", OldBytes);
        Build = Home.Write("build/KVTR58S.so", NewBytes);
    }
    void TearDown() override
    {
        // The dialog driver and the library folder are process-wide settings that some tests
        // change. They are reset here so they do not reach the next test.
        SetDialogDriver(nullptr);
        TDIDoruRida::SetLibraryFolder("");
    }

    void SetRegistry(const std::string& text) { Home.Write("registry.ini", text); }

    // The archive is Published() + ".zip" and its manifest is Published() + ".manifest".
    // Published() uses the lower-case file name.
    std::string Area() const { return downloader::FileAreaOf(Home.Path()); }
    std::string Published() const { return Area() + "kvtr58s.so"; }

    // The host's answer for a file published in the area, or with a stamp and path of our own.
    static std::string Answer(const std::string& stamp, const std::string& path)
    {
        // The tagged form of the host's answer. The first test also passes the quoted "Modify =
        // '…' Path = '…'" form.
        return "<Modify>" + stamp + "</Modify><Path>" + path + "</Path>";
    }
    // The stamp comes from what downloader::Publish reports, so the answer matches the published
    // manifest.
    std::string PublishBuild() { return Answer(downloader::Publish(Build, Area()).Modify, Published()); }

    // Publishes a hand-made archive with a manifest that matches it, as a careless server would;
    // the manifest names file with the size and checksum of the build.
    std::string PublishArchive(const std::vector<ZipEntry>& entries, const std::string& file = "KVTR58S.so")
    {
        fs::create_directories(Area());
        WriteZip(Published() + ".zip", entries);
        downloader::Manifest manifest;
        manifest.File = file;
        // A stamp far in the future, so the server copy always counts as newer than the local
        // file.
        manifest.Modify = "2099/01/01 00:00:00";
        manifest.Size = static_cast<std::int64_t>(NewBytes.size());
        // The checksum is taken from the build, that is, of NewBytes. Any entry with other bytes
        // then fails the checksum test when unpacked.
        manifest.Sha256 = downloader::Sha256OfFile(Build);
        // The size and checksum of the archive as written, so the download check passes. Each case
        // then fails in unpacking.
        manifest.ZipSize = static_cast<std::int64_t>(fs::file_size(Published() + ".zip"));
        manifest.ZipSha256 = downloader::Sha256OfFile(Published() + ".zip");
        std::ofstream(Published() + ".manifest", std::ios::binary) << downloader::ManifestText(manifest);
        return Answer(manifest.Modify, Published());
    }

    bool Check(const std::string& fileInfo, bool interactive, const std::string& localFile = {})
    {
        // A sentinel value, so a test can see whether CheckNewFile wrote an error. An empty
        // localFile means the fixture's Local.
        Error = "unchanged";
        return CheckNewFile(fileInfo, localFile.empty() ? Local : localFile, Error, interactive);
    }

    // The log that CheckNewFile writes under the source DIDoruRidaNewFileU, using today's daily
    // file name.
    std::string DownloadLog() const { return ReadFile(Home.File("Log/Alert_DIDoruRidaNewFileU_" + Today() + ".log")); }

    // The message dialogs shown so far.
    int MessagesShown() const
    {
        const auto& records = Dialogs.Records();
        // Progress dialogs are recorded too, as in the first test, so only message records are
        // counted.
        return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.IsMessage; }));
    }

    // Files of the local library folder: a refused or failed update leaves no temporary file.
    std::vector<std::string> LocalFolder() const { return Names(Home.File("S_PKG")); }

    // Sorted, so the comparisons with literal vectors do not depend on the order in which
    // directory entries are returned.
    static std::vector<std::string> Names(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built in declaration order. Home must come first because the environment entries
    // below use its path.
    test::TempDir Home;
    test::ScopedEnv HomeEnv{"KVTR_HOME", Home.Path()};
    test::ScopedEnv RegistryEnv{"KVTR_REGISTRY", Home.File("registry.ini")};
    // The update's temporary folders go under the home's tmp folder, so tests can check that it is
    // empty afterwards.
    test::ScopedEnv TmpEnv{"TMPDIR", Home.File("tmp")};
    ScriptedDialogDriver& Dialogs = test::InstallScriptedDriver();
    std::string Local;
    std::string Build;
    // The error text that CheckNewFile fills, read after each Check.
    AnsiString Error;
};

TEST_F(NewFileDownloadTest, NewerServerCopyIsInstalledAndAfterwardsNothingIsFetched)
{
    // First check: the server copy is newer, so it is downloaded, unpacked and installed. There is
    // one progress dialog and no message, and no temporary file is left.
    const std::string fileInfo = PublishBuild();
    ASSERT_TRUE(Check(fileInfo, true)) << Error;
    EXPECT_EQ(ReadFile(Local), NewBytes);
    EXPECT_NE(DownloadLog().find("New file[" + Local + "] installed from [" + Published() + ".zip]"), std::string::npos);
    ASSERT_EQ(Dialogs.Records().size(), 1u);
    EXPECT_EQ(Dialogs.Last().FormClass, "TProgressDialog");
    EXPECT_EQ(LocalFolder(), std::vector<std::string>{"KVTR58S.so"});
    EXPECT_TRUE(fs::is_empty(Home.File("tmp")));

    // The copy is current now: without the archive on the server the check still passes, in
    // either form of the host's answer.
    fs::remove(Published() + ".zip");
    // The stamp as the manifest holds it, used to build the second form of the answer.
    const auto manifest = downloader::ReadManifest(Published() + ".manifest");
    ASSERT_TRUE(manifest);
    // The stamps now match, so neither form fetches anything. The missing archive therefore causes
    // no failure.
    for (const std::string& again : {fileInfo, "Modify = '" + manifest->Modify + "' Path = '" + Published() + "'"}) {
        EXPECT_TRUE(Check(again, false)) << again;
        EXPECT_EQ(ReadFile(Local), NewBytes);
    }
}

TEST_F(NewFileDownloadTest, ServerCopyThatIsMissingLeavesTheLocalFile)
{
    // Nothing published and no stamp: the local copy is all there is.
    EXPECT_TRUE(Check(Answer("", ""), false));
    // A newer stamp for a file the server does not have: the download fails with the reason.
    EXPECT_FALSE(Check(Answer("2099/01/01 00:00:00", Published()), false));
    // Non-interactive, so the failure only goes to Error and the log, and no dialog appears.
    const std::string expected = "DownLoad new file[" + Local + "] failed. the server has no file " + Published() + ".zip";
    EXPECT_EQ(Error, expected);
    // Log lines begin with a bracketed time stamp, so "] " anchors the text at the start of the
    // message.
    EXPECT_NE(DownloadLog().find("] " + expected), std::string::npos);
    EXPECT_EQ(ReadFile(Local), OldBytes);
    EXPECT_TRUE(Dialogs.Records().empty());
}

TEST_F(NewFileDownloadTest, RetryAfterAFailedDownloadFetchesAgain)
{
    // The stamp is newer but nothing is published, so the first download fails.
    const std::string fileInfo = Answer("2099/01/01 00:00:00", Published());
    std::string shown;
    // Runs for the first dialog, which is the error message. The archive is published before Retry
    // is pressed, so the second attempt finds it.
    Dialogs.Act([&](TForm& form) {
        shown = "dialog";
        PublishBuild(); // the server gets the file while the person looks at the message
        form.SetModalResult(mrRetry);
    });
    ASSERT_TRUE(Check(fileInfo, true)) << Error;
    EXPECT_EQ(shown, "dialog");
    EXPECT_EQ(ReadFile(Local), NewBytes);
    const auto& records = Dialogs.Records();
    const auto message = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.IsMessage; });
    ASSERT_NE(message, records.end());
    EXPECT_EQ(message->Type, mtError);
    EXPECT_EQ(message->Text, "DownLoad new file[" + Local + "] failed. the server has no file " + Published() + ".zip");
    // The message offers Abort and then Retry, in that order.
    ASSERT_EQ(message->Buttons.size(), 2u);
    EXPECT_EQ(message->Buttons[0].Name, "Abort");
    EXPECT_EQ(message->Buttons[1].Name, "Retry");
    EXPECT_EQ(Dialogs.UnexpectedCount(), 0);
}

TEST_F(NewFileDownloadTest, AbortAndCancelEndTheCheckWithTheFailure)
{
    // Both cases end with Abort. One fails because nothing is published; the other is cancelled in
    // the progress window while downloading a real archive.
    struct Case { const char* name; bool cancel; const char* reason; };
    const Case cases[] = {
        {"abort after a failed download", false, "the server has no file "},
        {"cancel in the progress window", true, "cancelled"},
    };
    // The area is removed at the end of each case, so the cancel case starts from an empty server.
    for (const Case& c : cases) {
        Dialogs.Clear();
        std::string fileInfo = Answer("2099/01/01 00:00:00", Published());
        if (c.cancel) {
            fileInfo = PublishBuild();
            Dialogs.CancelNextProgress();
        }
        Dialogs.AnswerButton("Abort");
        EXPECT_FALSE(Check(fileInfo, true)) << c.name;
        // rfind(prefix, 0) == 0 is a starts-with test. The rest of the text, such as the path, is
        // not compared.
        EXPECT_EQ(Error.rfind("DownLoad new file[" + Local + "] failed. " + c.reason, 0), 0u) << c.name << ": " << Error;
        EXPECT_EQ(Dialogs.Last().Text, Error) << c.name;
        // No queued answer is left, so in both cases a message was shown and took the Abort.
        EXPECT_EQ(Dialogs.PendingAnswers(), 0u) << c.name;
        EXPECT_EQ(ReadFile(Local), OldBytes) << c.name;
        // Clears the archive that the cancel case published.
        fs::remove_all(Area());
    }
}

TEST_F(NewFileDownloadTest, MissingEntryPointsAreNamedInTheFailure)
{
    // Each folder holds a fixture downloader library that lacks one entry point; "no library here"
    // has no library at all. A missing compare function has no prefix; the other two carry the
    // prefix of the step that failed.
    struct Case { const char* folder; std::string error; };
    const Case cases[] = {
        {"nocompare", "function DiDoruRida.CompareFileToDown not found!"},
        {"nodownload", "DownLoad new file[" + Local + "] failed. function DiDoruRida.DIDoruRidaFile not found!"},
        {"nounzip", "Unzip new file[" + Local + "] failed. function DiDoruRida.UnZipFilesOrDir not found!"},
        {"no library here", "function DiDoruRida.CompareFileToDown not found!"},
    };
    // Published once, so every case reaches as far as its missing entry point allows.
    const std::string fileInfo = PublishBuild();
    for (const Case& c : cases) {
        TDIDoruRida::SetLibraryFolder(std::string(KVTR_FIXTURE_DIR) + "/" + c.folder);
        EXPECT_FALSE(Check(fileInfo, false)) << c.folder;
        EXPECT_EQ(Error, c.error) << c.folder;
        // The trailing "\n" checks that the error ends its log line.
        EXPECT_NE(DownloadLog().find("] " + c.error + "\n"), std::string::npos) << c.folder;
        EXPECT_EQ(ReadFile(Local), OldBytes) << c.folder;
    }
}

TEST_F(NewFileDownloadTest, DownloaderIsCalledWithTheFixedArgumentsAndRetriedWithTheSameOnes)
{
    // The recording library writes one line per download call to the file named by
    // DIDORURIDA_FIXTURE_LOG, and fails with "offline".
    TDIDoruRida::SetLibraryFolder(std::string(KVTR_FIXTURE_DIR) + "/recording");
    const test::ScopedEnv log("DIDORURIDA_FIXTURE_LOG", Home.File("calls.txt"));
    struct Case { std::string path; std::string source; };
    // The archive name is the lower-case file name plus ".zip", in the folder of the host's path.
    // An empty path leaves only the bare name.
    const Case cases[] = {
        {"/srv/Files/KVTR58S.so", "/srv/Files/kvtr58s.so.zip"},
        {"", "kvtr58s.so.zip"}, // no path: the bare file name
    };
    for (const Case& c : cases) {
        fs::remove(Home.File("calls.txt"));
        // Retry and then Abort, so exactly two download calls are expected.
        Dialogs.AnswerButton("Retry");
        Dialogs.AnswerButton("Abort");
        EXPECT_FALSE(Check(Answer("2099/01/01 00:00:00", c.path), true));
        EXPECT_EQ(Error, "DownLoad new file[" + Local + "] failed. offline");
        std::istringstream calls(ReadFile(Home.File("calls.txt")));
        std::string first, second, extra;
        ASSERT_TRUE(std::getline(calls, first) && std::getline(calls, second)) << c.source;
        EXPECT_FALSE(std::getline(calls, extra));
        // The retry repeats the call with the very same arguments, including the temporary target
        // folder.
        EXPECT_EQ(first, second);
        // The temporary folder name has a part that varies between runs, so only the start and the
        // end of the line are compared. The end is 19 characters: "/KVTR58S.so.zip|1|0".
        const std::string prefix = "0||PLMQ|60|" + c.source + "|" + Home.File("tmp/DIDoruRida-");
        EXPECT_EQ(first.rfind(prefix, 0), 0u) << first;
        EXPECT_EQ(first.substr(first.size() - 19), "/KVTR58S.so.zip|1|0");
    }
}

TEST_F(NewFileDownloadTest, UnsafeOrDamagedArchivesAreNotInstalled)
{
    // Same length as NewBytes with one byte changed. Only the checksum can tell the two apart.
    std::string unlike = NewBytes;
    unlike[3] ^= 0x20;
    struct Case { const char* name; std::function<std::string()> publish; const char* reason; };
    // Every case must leave the local file, the local folder, tmp and the home folder as they
    // were. Each reason is a prefix, with %s standing for the local file.
    const Case cases[] = {
        {"entry climbing out", [&] { return PublishArchive({{"KVTR58S.so", NewBytes}, {"../evil.so", "evil"}}); },
         "Unzip new file[%s] failed. the archive entry \"../evil.so\" would land outside the target folder"},
        {"absolute entry", [&] { return PublishArchive({{"KVTR58S.so", NewBytes}, {"/tmp/evil.so", "evil"}}); },
         "Unzip new file[%s] failed. the archive entry \"/tmp/evil.so\" would land outside the target folder"},
        {"symbolic link", [&] { return PublishArchive({{"KVTR58S.so", NewBytes}, {"link.so", "/etc/passwd", true}}); },
         "Unzip new file[%s] failed. the archive entry \"link.so\" is a symbolic link"},
        {"entry named \".\"", [&] { return PublishArchive({{"KVTR58S.so", NewBytes}, {".", "x"}}); },
         "Unzip new file[%s] failed. the archive entry \".\" is not the file the server published (KVTR58S.so);"
         " nothing was unpacked"},
        {"entry over a folder that exists",
         [&] {
             // A folder that already exists in the target, so the entry named "plugins" would meet
             // it.
             fs::create_directories(Home.File("S_PKG/plugins"));
             return PublishArchive({{"KVTR58S.so", NewBytes}, {"plugins", "x"}});
         },
         "Unzip new file[%s] failed. the archive entry \"plugins\" is not the file the server published (KVTR58S.so)"},
        {"another file only", [&] { return PublishArchive({{"OTHER.so", NewBytes}}); },
         "Unzip new file[%s] failed. the archive entry \"OTHER.so\" is not the file the server published (KVTR58S.so)"},
        {"the file twice", [&] { return PublishArchive({{"KVTR58S.so", NewBytes}, {"KVTR58S.so", unlike}}); },
         "Unzip new file[%s] failed. the archive holds "},
        {"the file again in a folder", [&] { return PublishArchive({{"KVTR58S.so", NewBytes}, {"sub/KVTR58S.so", NewBytes}}); },
         "Unzip new file[%s] failed. the archive entry \"sub/KVTR58S.so\" is not the file the server published"},
        {"manifest naming another file", [&] { return PublishArchive({{"OTHER.so", NewBytes}}, "OTHER.so"); },
         "Unzip new file[%s] failed. the archive KVTR58S.so.zip brings \"OTHER.so\", not the file it is named after"},
        {"file unlike its checksum", [&] { return PublishArchive({{"KVTR58S.so", unlike}}); },
         "Unzip new file[%s] failed. the checksum of \"KVTR58S.so\" does not match the one the server published"},
        {"file longer than published", [&] { return PublishArchive({{"KVTR58S.so", NewBytes + "tampered"}}); },
         "Unzip new file[%s] failed. the archive entry \"KVTR58S.so\" holds more than the 50 bytes the server published"},
        // 32 MiB of zeros in a 32 KiB archive: reading stops one byte past the published size.
        {"file that unpacks far past its size",
         [&] { return PublishArchive({{"KVTR58S.so", std::string(std::size_t(32) << 20, '\0'), false, true}}); },
         "Unzip new file[%s] failed. the archive entry \"KVTR58S.so\" holds more than the 50 bytes the server published"},
        {"file shorter than published", [&] { return PublishArchive({{"KVTR58S.so", NewBytes.substr(0, 20)}}); },
         "Unzip new file[%s] failed. the archive entry \"KVTR58S.so\" holds 20 bytes, not the 50 the server published"},
        {"corrupted archive",
         [&] {
             // Flips a byte inside the stored entry. The archive keeps its size, but its content
             // no longer matches what was packed.
             const std::string info = PublishArchive({{"KVTR58S.so", NewBytes}});
             std::string zip = ReadFile(Published() + ".zip");
             zip[zip.find(NewBytes) + 10] ^= 0x20;
             std::ofstream(Published() + ".zip", std::ios::binary | std::ios::trunc) << zip;
             // The server published the archive as it was damaged: its checksum matches.
             auto manifest = *downloader::ReadManifest(Published() + ".manifest");
             // Only the archive checksum is renewed, so the download check passes and the failure
             // shows up on reading the entry.
             manifest.ZipSha256 = downloader::Sha256OfFile(Published() + ".zip");
             std::ofstream(Published() + ".manifest", std::ios::binary | std::ios::trunc) << downloader::ManifestText(manifest);
             return info;
         },
         "Unzip new file[%s] failed. the archive entry \"KVTR58S.so\" cannot be read"},
        {"archive changed after publishing",
         [&] {
             const std::string info = PublishBuild();
             // Appending one byte after publishing breaks the archive checksum, so the download
             // step fails before any unpacking.
             std::ofstream(Published() + ".zip", std::ios::binary | std::ios::app) << "x";
             return info;
         },
         "DownLoad new file[%s] failed. the checksum of "},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty area and no log, so the log checks see only this case's
        // lines.
        fs::remove_all(Area());
        fs::remove_all(Home.File("Log"));
        const std::string fileInfo = c.publish();
        EXPECT_FALSE(Check(fileInfo, false)) << c.name;
        std::string expected = c.reason;
        // Puts the local path where the reason has %s.
        expected.replace(expected.find("%s"), 2, Local);
        EXPECT_EQ(std::string(Error).rfind(expected, 0), 0u) << c.name << ": " << Error;
        EXPECT_EQ(ReadFile(Local), OldBytes) << c.name;
        // Only the "plugins" case creates this folder. It must stay empty and is removed so the
        // folder listing below holds.
        if (fs::exists(Home.File("S_PKG/plugins"))) {
            EXPECT_TRUE(fs::is_empty(Home.File("S_PKG/plugins"))) << c.name;
            fs::remove(Home.File("S_PKG/plugins"));
        }
        EXPECT_EQ(LocalFolder(), std::vector<std::string>{"KVTR58S.so"}) << c.name;
        // "../evil.so" relative to S_PKG would end up in the home folder.
        EXPECT_FALSE(fs::exists(Home.File("evil.so"))) << c.name;
        EXPECT_TRUE(fs::is_empty(Home.File("tmp"))) << c.name;
        // The log tells the failure, and nothing of an installation.
        EXPECT_NE(DownloadLog().find("] " + std::string(Error) + "\n"), std::string::npos) << c.name;
        EXPECT_EQ(DownloadLog().find("installed"), std::string::npos) << c.name;
    }
}

TEST_F(NewFileDownloadTest, EntryThroughALinkedFolderOfTheTargetIsRefused)
{
    // S_PKG/sub is a link to a folder outside the target. The entry "sub/evil.so" only looks like
    // it stays inside.
    fs::create_directories(Home.File("outside"));
    fs::create_directory_symlink(Home.File("outside"), Home.File("S_PKG/sub"));
    EXPECT_FALSE(Check(PublishArchive({{"KVTR58S.so", NewBytes}, {"sub/evil.so", "evil"}}), false));
    EXPECT_EQ(std::string(Error).rfind("Unzip new file[" + Local + "] failed. the archive entry \"sub/evil.so\" would land outside", 0), 0u)
        << Error;
    EXPECT_TRUE(fs::is_empty(Home.File("outside")));
    EXPECT_EQ(ReadFile(Local), OldBytes);
}

TEST_F(NewFileDownloadTest, LibraryOutsideTheInstallationIsNeverReplaced)
{
    const std::string fileInfo = PublishBuild();
    // A folder beside the installation, not in it.
    std::optional<test::TempDir> beside;
    {
        // TMPDIR points at the home's parent only while the second TempDir is made, so that folder
        // sits beside the installation. The optional lets it be built inside this scope and live
        // on after it.
        const test::ScopedEnv tmp("TMPDIR", fs::path(Home.Path()).parent_path().string());
        beside.emplace();
    }
    const test::TempDir& elsewhere = *beside;
    const std::string build = elsewhere.Write("build/KVTR58S.so", OldBytes);
    // L_PKG inside the installation is a link to the outside build folder. Reaching the file
    // through the link does not count as inside.
    fs::create_directory_symlink(elsewhere.File("build"), Home.File("L_PKG"));
    const std::string client = elsewhere.Write("client/C_PKG/KVTR58S.so", OldBytes);
    // The ClientPath registry value makes the outside client folder one that may be updated.
    SetRegistry("[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nGoAhead=1\n"
                "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=" + elsewhere.File("client") + "\n");
    struct Case { const char* name; std::string file; bool replaced; };
    const Case cases[] = {
        {"build folder named as a work folder", build, false},
        {"work folder of the installation linked to the build folder", Home.File("L_PKG/KVTR58S.so"), false},
        {"client folder of the registry", client, true},
        {"installation folder", Local, true},
    };
    for (const Case& c : cases) {
        // Only the client folder and the installation folder are replaced. The other two fail with
        // the outside error and keep OldBytes.
        EXPECT_EQ(Check(fileInfo, false, c.file), c.replaced) << c.name << ": " << Error;
        EXPECT_EQ(ReadFile(c.file), c.replaced ? NewBytes : OldBytes) << c.name;
        if (!c.replaced) {
            EXPECT_EQ(Error, "File outside the installation can't update![" + c.file + "]") << c.name;
        }
    }
    EXPECT_EQ(ReadFile(build), OldBytes);
    // A refused update leaves nothing beside the build file.
    EXPECT_EQ(Names(elsewhere.File("build")), std::vector<std::string>{"KVTR58S.so"});
}

TEST_F(NewFileDownloadTest, UpdateLargerThanTheSettingsAllowIsRefused)
{
    // MaxArchiveMB=1 bounds both the archive download and the unpacked size at 1 MiB.
    SetRegistry("[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nGoAhead=1\nMaxArchiveMB=1\n");
    // 2 MiB of random bytes from a fixed seed do not compress, so the archive itself exceeds the
    // bound. 2 MiB of zeros compress far below it, so that case passes the download and is refused
    // before unpacking.
    std::string noise(std::size_t(2) << 20, '\0');
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case { const char* name; std::string bytes; const char* reason; };
    const Case cases[] = {
        {"archive past the bound", noise, "DownLoad new file[%s] failed. the server's %a is longer than 1 MiB"},
        {"small archive of a file past the bound", std::string(std::size_t(2) << 20, '\0'),
         "Unzip new file[%s] failed. the update is larger than the 1 MiB it may bring; nothing was unpacked"},
    };
    for (const Case& c : cases) {
        const std::string big = Home.Write("big/KVTR58S.so", c.bytes);
        // The large file is published the way PublishBuild publishes the build, under the same
        // archive name.
        const std::string fileInfo = Answer(downloader::Publish(big, Area()).Modify, Published());
        EXPECT_FALSE(Check(fileInfo, false)) << c.name;
        std::string expected = c.reason;
        expected.replace(expected.find("%s"), 2, Local);
        // The first reason also names the archive, where it has %a.
        if (const auto at = expected.find("%a"); at != std::string::npos)
            expected.replace(at, 2, Published() + ".zip");
        EXPECT_EQ(Error, expected) << c.name;
        EXPECT_EQ(ReadFile(Local), OldBytes) << c.name;
        EXPECT_EQ(LocalFolder(), std::vector<std::string>{"KVTR58S.so"}) << c.name;
        EXPECT_TRUE(fs::is_empty(Home.File("tmp"))) << c.name;
    }
}

TEST_F(NewFileDownloadTest, LeftoversOfKilledUpdatesAreRemovedAndNothingElse)
{
    // The child exits at once and is reaped, so its pid names no running process. getppid() names
    // a process that is still running.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string running = std::to_string(getppid());
    // Leftovers carry the pid of the process that made them. Only the gone pid's leftovers are
    // removed; the running one's and an unrelated backup stay.
    Home.Write("S_PKG/KVTR58S.so.DIDoruRida-" + gone + "-a1B2c3", "half a library");
    Home.Write("S_PKG/KVTR58S.so.DIDoruRida-" + running + "-a1B2c3", "an update under way");
    Home.Write("S_PKG/KVTR58S.so.backup", "a person's copy");
    fs::create_directories(Home.File("tmp/DIDoruRida-" + gone + "-a1B2c3/part"));
    fs::create_directories(Home.File("tmp/DIDoruRida-" + running + "-a1B2c3"));
    // Folders of the earlier form, without the process: left over once they are an hour old.
    fs::create_directories(Home.File("tmp/DIDoruRida-Old123"));
    // Set two hours back, so the hour limit counts this folder as a leftover. New123 is younger
    // and stays.
    fs::last_write_time(Home.File("tmp/DIDoruRida-Old123"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    fs::create_directories(Home.File("tmp/DIDoruRida-New123"));

    // The successful update is what clears the leftovers, and it must also install the new file.
    ASSERT_TRUE(Check(PublishBuild(), false)) << Error;
    EXPECT_EQ(ReadFile(Local), NewBytes);
    EXPECT_EQ(LocalFolder(), (std::vector<std::string>{"KVTR58S.so", "KVTR58S.so.DIDoruRida-" + running + "-a1B2c3",
                                                       "KVTR58S.so.backup"}));
    EXPECT_EQ(Names(Home.File("tmp")), (std::vector<std::string>{"DIDoruRida-" + running + "-a1B2c3", "DIDoruRida-New123"}));
}

TEST_F(NewFileDownloadTest, AbortIsTheDefaultAndRetriesAreBounded)
{
    // The recording library again: each download call adds one line to calls.txt and fails with
    // "offline".
    TDIDoruRida::SetLibraryFolder(std::string(KVTR_FIXTURE_DIR) + "/recording");
    const test::ScopedEnv log("DIDORURIDA_FIXTURE_LOG", Home.File("calls.txt"));
    // Every dialog gets the answer, as often as given; then Abort ends a check that goes on asking.
    struct Case { const char* name; const char* button; int dialogs; int downloads; };
    // The default button ends the check after the first message. Answering Retry each time stops
    // after three messages and four downloads: the first attempt plus three retries.
    const Case cases[] = {
        {"the default button, as when nobody answers", "", 1, 1},
        {"Retry each time", "Retry", 3, 4},
    };
    for (const Case& c : cases) {
        fs::remove(Home.File("calls.txt"));
        Dialogs.Clear();
        // Ten answers, more than any bound, so the limit comes from the code under test. The
        // queued Abort after them is never reached.
        for (int i = 0; i < 10; ++i) {
            if (*c.button)
                Dialogs.AnswerButton(c.button);
            else
                Dialogs.Act([](TForm& form) { dynamic_cast<TMessageForm&>(form).DefaultButton()->Click(); });
        }
        Dialogs.AnswerButton("Abort");
        EXPECT_FALSE(Check(Answer("2099/01/01 00:00:00", "/srv/Files/KVTR58S.so"), true)) << c.name;
        EXPECT_EQ(Error, "DownLoad new file[" + Local + "] failed. offline") << c.name;
        ASSERT_EQ(MessagesShown(), c.dialogs) << c.name;
        const std::string calls = ReadFile(Home.File("calls.txt"));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), c.downloads) << c.name;
        // The next action starts afresh.
        QCoreApplication::processEvents();
    }
    // A dialog nobody answers gets Abort.
    Dialogs.Clear();
    EXPECT_FALSE(Check(Answer("2099/01/01 00:00:00", "/srv/Files/KVTR58S.so"), true));
    ASSERT_EQ(MessagesShown(), 1);
    const auto& records = Dialogs.Records();
    const auto message = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.IsMessage; });
    EXPECT_TRUE(message->Unexpected);
    EXPECT_EQ(message->Result, mrAbort);
}

TEST_F(NewFileDownloadTest, FailedUpdateIsAskedAboutOncePerAction)
{
    const std::string fileInfo = Answer("2099/01/01 00:00:00", Published()); // nothing published
    const std::string failure = "DownLoad new file[" + Local + "] failed. the server has no file " + Published() + ".zip";
    // Three answers are queued, but only two messages are expected, so one answer stays pending at
    // the end.
    for (int i = 0; i < 3; ++i)
        Dialogs.AnswerButton("Abort");
    // Looking for a generator may check the same file twice in one action: one question, one line
    // in the log, the same failure both times.
    EXPECT_FALSE(Check(fileInfo, true));
    EXPECT_FALSE(Check(fileInfo, true));
    EXPECT_EQ(Error, failure);
    EXPECT_EQ(MessagesShown(), 1);
    const std::string log = DownloadLog();
    // The failure appears once in the log: its first and last positions are the same.
    EXPECT_EQ(log.find(failure), log.rfind(failure));
    // Once the program has waited for the user again, the next check asks again.
    QCoreApplication::processEvents();
    // A new action, so the repeated failure is asked about again.
    EXPECT_FALSE(Check(fileInfo, true));
    EXPECT_EQ(MessagesShown(), 2);
    EXPECT_EQ(Dialogs.PendingAnswers(), 1u);
}

TEST_F(NewFileDownloadTest, UpdatingIsOnOnlyWhenTheSwitchIsOne)
{
    // Only a GoAhead value of 1, with surrounding blanks allowed, turns updating on. A missing
    // section is logged as its own error. Check passes in every case, because a switched-off
    // update is not a failure.
    struct Case { const char* registry; bool updates; bool logsMissingKey; };
    const Case cases[] = {
        {"[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nGoAhead=0\n", false, false},
        {"[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nGoAhead=Y\n", false, false},
        {"[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nOther=1\n", false, false},
        {"[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=/x/\n", false, true},
        {"[HKEY_LOCAL_MACHINE\\Software\\PLMQ\\Zelvorin]\nGoAhead= 1 \n", true, false},
    };
    const std::string fileInfo = PublishBuild();
    for (const Case& c : cases) {
        fs::remove_all(Home.File("Log"));
        // Restores the old library, since the last case replaces it.
        Home.Write("S_PKG/KVTR58S.so", OldBytes);
        SetRegistry(c.registry);
        EXPECT_TRUE(Check(fileInfo, false)) << c.registry;
        EXPECT_EQ(ReadFile(Local), c.updates ? NewBytes : OldBytes) << c.registry;
        EXPECT_EQ(DownloadLog().find("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH") != std::string::npos, c.logsMissingKey)
            << c.registry;
    }
}

TEST_F(NewFileDownloadTest, FileOnANetworkShareIsNeverReplaced)
{
    // A path in network-share form is refused before anything is downloaded.
    const std::string share = "\\\\server\\pkg\\KVTR58S.so";
    EXPECT_FALSE(Check(PublishBuild(), false, share));
    EXPECT_EQ(Error, "Net File can't update![" + share + "]");
    EXPECT_NE(DownloadLog().find("Net File can't update!"), std::string::npos);
}

TEST(WriteDownloadLog, FileNameFollowsThePeriodAndTheSource)
{
    // A separate home folder, so WriteDownloadLog is tested without the fixture.
    test::TempDir home;
    const test::ScopedEnv homeEnv("KVTR_HOME", home.Path());
    const std::string day = Today();
    struct Case { const char* source; const char* period; std::string file; };
    // D names the file by day, M by month and Y by year; an unknown period falls back to the day.
    // A source with an extension gets no ".log" suffix.
    const Case cases[] = {
        {"Upd", "D", "Alert_Upd_" + day + ".log"},
        {"Upd", "M", "Alert_Upd_" + day.substr(0, 6) + ".log"},
        {"Upd", "Y", "Alert_Upd_" + day.substr(0, 4) + ".log"},
        {"Upd", "X", "Alert_Upd_" + day + ".log"},
        {"Upd.txt", "D", "Alert_Upd.txt_" + day},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteDownloadLog(c.source, "line", c.period)) << c.file;
        const std::string text = ReadFile(home.File("Log/" + c.file));
        // "[YYYY/MM/DD hh:nn:ss:zzz] line"
        ASSERT_GE(text.size(), 31u) << c.file;
        EXPECT_EQ(text.substr(0, 5), "[" + day.substr(0, 4)) << c.file;
        EXPECT_EQ(text[24], ']') << text;
        EXPECT_EQ(text.substr(text.size() - 6), " line\n") << c.file;
    }
}

} // namespace
