#include "infra/NewFileDownload.h"

#include "infra/InstallPaths.h"
#include "infra/LibStrs.h"
#include "infra/LogFile.h"
#include "infra/TDIDoruRida.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/Dialogs.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/TRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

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

// A fresh folder of this process under the temporary folder, so that no other user or process can
// put a file where the archive is written; removed with its content when the check ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = LongTempPath() + "DIDoruRida-XXXXXX";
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

// Repeats step while it fails and a person, asked with Abort and Retry, chooses Retry. The failure
// text is Format(failure, [localFile, reason]); false with it in message when it stays failed.
template <typename Step>
bool WithRetry(Step step, const char* failure, const AnsiString& localFile, bool interactive, AnsiString& message)
{
    for (;;) {
        AnsiString reason;
        if (step(reason))
            return true;
        message = Format(failure, {localFile, reason});
        if (!interactive || MessageDlg(message, mtError, TMsgDlgButtons{mbAbort, mbRetry}) != mrRetry)
            return false;
    }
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

// The steps after the switch: compare, fetch, unpack. False with the reason in message.
bool Update(const AnsiString& stamp, const AnsiString& serverFolder, const AnsiString& localFile, bool interactive,
            AnsiString& message)
{
    const TDIDoruRida downloader;
    if (!downloader.CompareFileToDown(stamp, localFile))
        return true;
    if (localFile.find("\\\\") != AnsiString::npos) {
        message = Format("Net File can't update![%s]", {localFile});
        return false;
    }
    // The server publishes its files under lower-case names; the folder is kept as the host gave
    // it, since this machine's paths tell upper from lower case.
    const AnsiString name = NameOf(localFile);
    const AnsiString source = (serverFolder.empty() ? AnsiString() : IncludeTrailingSeparator(serverFolder)) + LowerCase(name);
    const ScratchFolder scratch;
    if (scratch.Path().empty()) {
        message = Format("DownLoad new file[%s] failed. %s", {localFile, AnsiString("no temporary folder could be made")});
        return false;
    }
    const AnsiString zip = scratch.Path() + name + ".zip";
    if (!Download(downloader, source + ".zip", zip, localFile, interactive, message)
        || !Unpack(downloader, zip, localFile, interactive, message))
        return false;
    WriteDownloadLog(DownloadLogSource, Format("New file[%s] installed from [%s].", {localFile, source + ".zip"}), "D");
    return true;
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
    AnsiString message;
    bool current = false;
    try {
        current = Update(stamp, serverFolder, localFile, interactive, message);
    } catch (const std::exception& error) {
        message = error.what();
    }
    if (current)
        return true;
    errorText = message;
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
