#include "infra/NewFileDownload.h"

#include "infra/InstallPaths.h"
#include "infra/LibStrs.h"
#include "infra/LogFile.h"
#include "infra/TDIDoruRida.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/TMessageForm.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvtr {

namespace {

constexpr const char* UpgraderKey = "Software\\PLMQ\\Zelvorin";

// The text between open and close (or to the end when close is missing); empty when open is missing.
AnsiString Between(const AnsiString& text, const AnsiString& open, const AnsiString& close)
{
    const auto start = text.find(open);
    if (start == AnsiString::npos)
        return {};
    const auto from = start + open.size();
    const auto end = text.find(close, from);
    return text.substr(from, end == AnsiString::npos ? AnsiString::npos : end - from);
}

// The folder part of a server path, with either separator; empty when there is none.
AnsiString FolderOf(const AnsiString& path)
{
    const auto slash = path.find_last_of("\\/");
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

AnsiString NameOf(const AnsiString& path)
{
    const auto slash = path.find_last_of("\\/");
    return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

TModalResult AskAbortOrRetry(const AnsiString& message)
{
    std::unique_ptr<TForm, void (*)(TForm*)> dialog(CreateMessageDialog(message, mtError, TMsgDlgButtons{mbAbort, mbRetry}),
                                                   [](TForm* form) { form->Free(); });
    if (auto* form = dynamic_cast<TMessageForm*>(dialog.get()))
        form->SetDefaultButton(mbAbort);
    return dialog->ShowModal();
}

enum class Switch { On, Off, Unreadable };

Switch UpdateSwitch()
{
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly(UpgraderKey))
            return Switch::Unreadable;
        return Trim(registry.ReadString("GoAhead")) == "1" ? Switch::On : Switch::Off;
    } catch (const std::exception&) {
        return Switch::Unreadable;
    }
}

constexpr const char* ScratchPrefix = "DIDoruRida-";

// A fresh folder of this process under the temporary folder, so that no other user or process can
// put a file where the archive is written; removed with its content when the check ends. Its name
// carries the process ("DIDoruRida-<pid>-XXXXXX"), so that a later check can tell the folder of a
// killed process from one in use.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = LongTempPath() + ScratchPrefix + std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern + "/";
    }
    ~ScratchFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error); // a leftover scratch folder harms nothing
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const AnsiString& Path() const { return m_path; }

private:
    AnsiString m_path;
};

// True when a scratch folder's name says it belongs to no running process. Folders of an earlier
// form ("DIDoruRida-XXXXXX", without the process) count as left over once they are an hour old.
bool IsLeftOver(const std::string& name, const struct stat& info)
{
    const std::string rest = name.substr(std::strlen(ScratchPrefix));
    const auto dash = rest.find('-');
    if (dash == std::string::npos)
        return rest.size() == 6 && info.st_mtime < std::time(nullptr) - 3600;
    if (dash == 0 || dash > 9 || rest.size() != dash + 7
        || !std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash),
                        [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const pid_t owner = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
    return owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH;
}

// Removes the scratch folders that checks of this user left when their process was killed.
void RemoveLeftOverScratchFolders()
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(std::string(LongTempPath()), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat info {};
        if (name.rfind(ScratchPrefix, 0) == 0 && lstat(it->path().c_str(), &info) == 0 && S_ISDIR(info.st_mode)
            && info.st_uid == getuid() && IsLeftOver(name, info)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored); // what stays is tried again by the next check
        }
    }
}

// True when the file's folder lies in one of the installation's own folders: the installation
// folder and the registered client and server folders. Links are followed, so a work folder that
// links elsewhere (a build folder) does not count as the installation's.
bool LiesInTheInstallation(const AnsiString& localFile)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::absolute(std::string(localFile), error).parent_path(), error);
    if (error)
        return false;
    const QuorvelRegistry registry = ReadQuorvelRegistry();
    const AnsiString folders[] = {InstallationFolder(), ResolveInstallPath(registry.ClientPath),
                                  ResolveInstallPath(registry.ServerPath)};
    for (const AnsiString& stored : folders) {
        if (stored.empty() || IsWindowsPathForm(stored))
            continue;
        fs::path own = fs::weakly_canonical(std::string(stored), error);
        if (error)
            continue;
        if (!own.has_filename())
            own = own.parent_path();
        if (std::mismatch(own.begin(), own.end(), folder.begin(), folder.end()).first == own.end())
            return true;
    }
    return false;
}

/// How often a person may retry one failed step; after that the failure stands.
constexpr int MaxRetries = 3;

// Repeats step while it fails and a person, asked with Abort and Retry, chooses Retry, at most
// MaxRetries times. Abort is the dialog's default, so that a dialog nobody answers (a scripted run)
// ends the check instead of retrying. The failure text is Format(failure, [localFile, reason]);
// false with it in message when it stays failed.
template <typename Step>
bool WithRetry(Step step, const char* failure, const AnsiString& localFile, bool interactive, AnsiString& message)
{
    for (int retries = 0;; ++retries) {
        AnsiString reason;
        if (step(reason))
            return true;
        message = Format(failure, {localFile, reason});
        if (!interactive || retries == MaxRetries || AskAbortOrRetry(message) != mrRetry)
            return false;
    }
}

// A person's Abort (or the dialog nobody answered) stands for the rest of the action that asked:
// looking for a generator may check the same file twice, and the person is asked once. The
// answer is forgotten when the program next waits for the user (the event loop turns).
struct StandingFailure {
    AnsiString LocalFile;
    AnsiString Source;
    AnsiString Stamp;
    AnsiString Message;
};

std::optional<StandingFailure>& LastFailure()
{
    static std::optional<StandingFailure> failure;
    return failure;
}

const AnsiString* StandingFailureOf(const AnsiString& localFile, const AnsiString& source, const AnsiString& stamp)
{
    const std::optional<StandingFailure>& failure = LastFailure();
    if (failure && failure->LocalFile == localFile && failure->Source == source && failure->Stamp == stamp)
        return &failure->Message;
    return nullptr;
}

void KeepFailureForThisAction(const AnsiString& localFile, const AnsiString& source, const AnsiString& stamp,
                              const AnsiString& message)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    LastFailure() = StandingFailure{localFile, source, stamp, message};
    QMetaObject::invokeMethod(application, [] { LastFailure().reset(); }, Qt::QueuedConnection);
}

int ShowProgress(void* context, std::int64_t done, std::int64_t total)
{
    auto* progress = static_cast<ProgressReport*>(context);
    return progress->Update(done, total) ? 0 : 1;
}

bool Download(const TDIDoruRida& downloader, const AnsiString& source, const AnsiString& zip, const AnsiString& localFile,
              bool interactive, AnsiString& message)
{
    return WithRetry(
        [&](AnsiString& reason) {
            DIDoruRidaOut out;
            std::unique_ptr<ProgressReport> progress;
            if (interactive)
                progress = CurrentDialogDriver().BeginProgress(NameOf(localFile), source);
            if (progress) {
                out.Progress = &ShowProgress;
                out.Context = progress.get();
            }
            return downloader.DownloadFile(source, zip, out, reason);
        },
        "DownLoad new file[%s] failed. %s", localFile, interactive, message);
}

bool Unpack(const TDIDoruRida& downloader, const AnsiString& zip, const AnsiString& localFile, bool interactive, AnsiString& message)
{
    const AnsiString folder = FolderOf(localFile).empty() ? AnsiString("./") : FolderOf(localFile);
    return WithRetry([&](AnsiString& reason) { return downloader.UnZip(zip, folder, reason); },
                     "Unzip new file[%s] failed. %s", localFile, interactive, message);
}

enum class Outcome { Current, Failed, FailedAsBefore };

// The steps after the switch: compare, fetch, unpack. Failed with the reason in message;
// FailedAsBefore when a failure that stands for this action was given again without trying.
Outcome Update(const AnsiString& stamp, const AnsiString& serverFolder, const AnsiString& localFile, bool interactive,
               AnsiString& message)
{
    const TDIDoruRida downloader;
    if (!downloader.CompareFileToDown(stamp, localFile))
        return Outcome::Current;
    if (localFile.find("\\\\") != AnsiString::npos) {
        message = Format("Net File can't update![%s]", {localFile});
        return Outcome::Failed;
    }
    // A work folder may name a folder of its own (a build folder): only the installation's copies
    // are the downloader's to replace.
    if (!LiesInTheInstallation(localFile)) {
        message = Format("File outside the installation can't update![%s]", {localFile});
        return Outcome::Failed;
    }
    // The server publishes its files under lower-case names; the folder is kept as the host gave
    // it, since this machine's paths tell upper from lower case.
    const AnsiString name = NameOf(localFile);
    const AnsiString source = (serverFolder.empty() ? AnsiString() : IncludeTrailingSeparator(serverFolder)) + LowerCase(name);
    if (const AnsiString* earlier = interactive ? StandingFailureOf(localFile, source, stamp) : nullptr) {
        message = *earlier;
        return Outcome::FailedAsBefore;
    }
    const ScratchFolder scratch;
    if (scratch.Path().empty()) {
        message = Format("DownLoad new file[%s] failed. %s", {localFile, AnsiString("no temporary folder could be made")});
        return Outcome::Failed;
    }
    const AnsiString zip = scratch.Path() + name + ".zip";
    if (!Download(downloader, source + ".zip", zip, localFile, interactive, message)
        || !Unpack(downloader, zip, localFile, interactive, message)) {
        if (interactive)
            KeepFailureForThisAction(localFile, source, stamp, message);
        return Outcome::Failed;
    }
    // The log says "installed" only of what the comparison now finds current.
    if (downloader.CompareFileToDown(stamp, localFile)) {
        message = Format("Unzip new file[%s] failed. %s",
                         {localFile, AnsiString("the file in place is still not the server's copy")});
        return Outcome::Failed;
    }
    WriteDownloadLog(DownloadLogSource, Format("New file[%s] installed from [%s].", {localFile, source + ".zip"}), "D");
    return Outcome::Current;
}

} // namespace

FileInfoText ParseFileInfo(const AnsiString& fileInfo)
{
    if (fileInfo.find("<Modify>") != AnsiString::npos || fileInfo.find("<Path>") != AnsiString::npos)
        return {Between(fileInfo, "<Modify>", "</Modify>"), Between(fileInfo, "<Path>", "</Path>")};
    return {Between(fileInfo, "Modify = '", "'"), Between(fileInfo, "Path = '", "'")};
}

bool CheckNewFile(const AnsiString& fileInfo, const AnsiString& localFile, AnsiString& errorText, bool interactive)
{
    errorText.clear();
    const FileInfoText info = ParseFileInfo(fileInfo);
    return EnsureCurrent(info.Stamp, FolderOf(info.Path), localFile, interactive, errorText);
}

bool EnsureCurrent(const AnsiString& stamp, const AnsiString& serverFolder, const AnsiString& localFile, bool interactive,
                   AnsiString& errorText)
{
    switch (UpdateSwitch()) {
    case Switch::Off:
        return true;
    case Switch::Unreadable:
        WriteDownloadLog(DownloadLogSource, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "D");
        return true;
    case Switch::On:
        break;
    }
    RemoveLeftOverScratchFolders();
    AnsiString message;
    Outcome outcome = Outcome::Failed;
    try {
        outcome = Update(stamp, serverFolder, localFile, interactive, message);
    } catch (const std::exception& error) {
        message = error.what();
    }
    if (outcome == Outcome::Current)
        return true;
    errorText = message;
    if (outcome == Outcome::Failed)
        WriteDownloadLog(DownloadLogSource, message, "D");
    return false;
}

bool WriteDownloadLog(const AnsiString& source, const AnsiString& text, const AnsiString& period)
{
    try {
        const TDateTime now = Now();
        const AnsiString datePart = FormatDateTime(period == "M" ? "YYYYMM" : period == "Y" ? "YYYY" : "YYYYMMDD", now);
        AnsiString file = JoinPath(InstallationFolder(), "Log") + "/Alert_" + source + "_" + datePart;
        if (source.find('.') == AnsiString::npos)
            file += ".log";
        return AppendLogLine(file, "[" + FormatDateTime("YYYY/MM/DD hh:nn:ss:zzz", now) + "] " + text);
    } catch (const std::exception&) {
        return false; // the log reports its failures by the result only
    }
}

} // namespace kvtr
