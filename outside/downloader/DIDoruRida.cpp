// The downloader library DIDoruRida.so: compares a local file with the copy the server publishes
// in its file area, fetches the zipped copy and unpacks it.
//
// Unpacking installs exactly the file the server's manifest names, and only when the archive holds
// nothing else: an entry that is absolute, climbs out with "..", is a symbolic link, is named twice
// or is not the named file refuses the whole archive. The file is written beside its target under a
// name of its own, never longer than the manifest says and checked against its checksum while it is
// read, and then put in place with one rename: the folder holds either the old file or the new one,
// whatever happens. A staged file whose process was killed before the rename is removed by the next
// call that looks at its folder.

#include "downloader/FileArea.h"
#include "downloader/FileSource.h"

#include <kvtr/DIDoruRida.h>
#include <kvtr/Export.h>

#include <QByteArrayView>
#include <QCryptographicHash>

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kvtr::downloader;

enum ErrorCode : std::int32_t {
    NoError = 0,
    OpenFailed = 1,
    UnsafeEntry = 2,
    ReadFailed = 3,
    ChecksumFailed = 4,
    WriteFailed = 5,
    TooLarge = 6,
};

int Fail(char* errorText, std::int32_t* errorCode, ErrorCode code, const std::string& text)
{
    if (errorText)
        std::snprintf(errorText, DIDoruRidaErrorSize, "%s", text.c_str());
    if (errorCode)
        *errorCode = code;
    return 0;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// --- comparison -------------------------------------------------------------------------------

bool MustReplace(const std::string& stamp, const std::string& localFile)
{
    struct stat local {};
    const bool exists = stat(localFile.c_str(), &local) == 0 && S_ISREG(local.st_mode);
    const std::string name = fs::path(localFile).filename().string();
    if (const std::optional<Manifest> published = ReadManifest(ManifestPathOf(DefaultFileArea() + Lower(name)))) {
        if (!exists || local.st_size != published->Size)
            return true;
        return Sha256OfFile(localFile) != published->Sha256;
    }
    // Nothing published to compare with: only the stamp the host gave tells.
    if (!exists)
        return true;
    std::time_t server = 0;
    return !stamp.empty() && ParseStamp(stamp, server) && server > local.st_mtime;
}

// --- leftovers of killed updates ----------------------------------------------------------------

constexpr const char* StagingMark = ".DIDoruRida-";

// "<target>.DIDoruRida-<pid>-XXXXXX": the process in the name tells when the file is a leftover.
std::string StagingPattern(const fs::path& target)
{
    return target.string() + StagingMark + std::to_string(::getpid()) + "-XXXXXX";
}

// The process that staged a file, from its name; 0 when the name is no staging name.
pid_t StagingOwner(const std::string& name)
{
    const auto mark = name.rfind(StagingMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string rest = name.substr(mark + std::strlen(StagingMark));
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash > 9 || rest.size() != dash + 7)
        return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i])))
            return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

bool ProcessIsGone(pid_t pid)
{
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the files that updates of folder staged and never put in place because their process
// ended first. Files of running processes, of other users, and anything else are left alone.
void RemoveLeftovers(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t owner = StagingOwner(it->path().filename().string());
        struct stat info {};
        if (owner > 0 && ProcessIsGone(owner) && ::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::getuid())
            ::unlink(it->path().c_str());
    }
}

// --- unpacking --------------------------------------------------------------------------------

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// True when path, with its existing folders resolved, lies inside folder (also resolved).
bool LiesInside(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    fs::path base = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error)
        return false;
    if (!base.has_filename())
        base = base.parent_path(); // "/a/b/" ends with an empty element that no entry has
    const auto mismatch = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return mismatch.first == base.end();
}

struct Failure {
    ErrorCode Code = NoError;
    std::string Reason;
};

bool Refuse(Failure& failure, ErrorCode code, const std::string& reason)
{
    failure = {code, reason};
    return false;
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// The manifest must name one plain file, the one the archive is named after ("x.so" for "x.so.zip"),
// with its size.
bool NamesTheArchivesFile(const Manifest& manifest, const std::string& zipPath, Failure& failure)
{
    const std::string& file = manifest.File;
    if (file.empty() || file == "." || file == ".." || file.find_first_of("/\\") != std::string::npos)
        return Refuse(failure, UnsafeEntry,
                      "the server's manifest names no file that can be installed (" + Quoted(file) + "); nothing was unpacked");
    const std::string archive = fs::path(zipPath).filename().string();
    if (archive != file + ".zip")
        return Refuse(failure, UnsafeEntry,
                      "the archive " + archive + " brings " + Quoted(file) + ", not the file it is named after;"
                          " nothing was unpacked");
    if (manifest.Size < 0)
        return Refuse(failure, UnsafeEntry, "the server's manifest gives no size of " + Quoted(file) + "; nothing was unpacked");
    return true;
}

// The index of the manifest's file in the archive, which must hold that file once and nothing else.
bool FindTheFile(zip_t* archive, const Manifest& manifest, const fs::path& folder, zip_uint64_t& index, mode_t& mode,
                 Failure& failure)
{
    bool found = false;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto at = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive, at, 0);
        const std::string name = raw ? raw : "";
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, at, 0, &system, &attributes);
        const auto entryMode = static_cast<mode_t>(attributes >> 16);
        if (!IsSafeEntryName(name) || !LiesInside(folder / fs::path(name).lexically_normal(), folder))
            return Refuse(failure, UnsafeEntry,
                          "the archive entry " + Quoted(name) + " would land outside the target folder; nothing was unpacked");
        if (system == ZIP_OPSYS_UNIX && S_ISLNK(entryMode))
            return Refuse(failure, UnsafeEntry,
                          "the archive entry " + Quoted(name) + " is a symbolic link; nothing was unpacked");
        if (name != manifest.File)
            return Refuse(failure, UnsafeEntry,
                          "the archive entry " + Quoted(name) + " is not the file the server published (" + manifest.File
                              + "); nothing was unpacked");
        if (found)
            return Refuse(failure, UnsafeEntry, "the archive holds " + Quoted(name) + " twice; nothing was unpacked");
        found = true;
        index = at;
        mode = system == ZIP_OPSYS_UNIX && S_ISREG(entryMode) && (entryMode & 0777) != 0 ? (entryMode & 0777) : 0644;
    }
    if (!found)
        return Refuse(failure, UnsafeEntry, "the archive does not hold " + Quoted(manifest.File) + "; nothing was unpacked");
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the entry to fd, reading never more than one byte past the size the manifest gives, and
// checks length and checksum.
bool CopyEntry(zip_t* archive, zip_uint64_t index, const Manifest& manifest, int fd, Failure& failure)
{
    zip_file_t* in = zip_fopen_index(archive, index, 0);
    if (!in)
        return Refuse(failure, ReadFailed,
                      "the archive entry " + Quoted(manifest.File) + " cannot be read: " + zip_strerror(archive));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::int64_t done = 0;
    bool ok = true;
    char buffer[64 * 1024];
    while (ok) {
        const auto want = static_cast<zip_uint64_t>(std::min<std::int64_t>(sizeof buffer, manifest.Size - done + 1));
        const zip_int64_t n = zip_fread(in, buffer, want);
        if (n == 0)
            break;
        if (n < 0) {
            ok = Refuse(failure, ReadFailed,
                        "the archive entry " + Quoted(manifest.File) + " cannot be read: " + zip_file_strerror(in));
        } else if ((done += n) > manifest.Size) {
            ok = Refuse(failure, TooLarge,
                        "the archive entry " + Quoted(manifest.File) + " holds more than the " + std::to_string(manifest.Size)
                            + " bytes the server published; nothing was unpacked");
        } else {
            hash.addData(QByteArrayView(buffer, static_cast<qsizetype>(n)));
            if (!WriteAll(fd, buffer, static_cast<std::size_t>(n)))
                ok = Refuse(failure, WriteFailed, std::string("cannot write the new file: ") + std::strerror(errno));
        }
    }
    zip_fclose(in);
    if (ok && done != manifest.Size)
        ok = Refuse(failure, ReadFailed,
                    "the archive entry " + Quoted(manifest.File) + " holds " + std::to_string(done) + " bytes, not the "
                        + std::to_string(manifest.Size) + " the server published; nothing was unpacked");
    if (ok && hash.result().toHex().toStdString() != manifest.Sha256)
        ok = Refuse(failure, ChecksumFailed,
                    "the checksum of " + Quoted(manifest.File) + " does not match the one the server published;"
                        " the old file stays");
    return ok;
}

// Writes the file to a new name beside target, whole and on disk, with the server's time; the
// name, or nothing with the reason.
std::optional<std::string> Stage(zip_t* archive, zip_uint64_t index, mode_t mode, const Manifest& manifest,
                                 const fs::path& target, Failure& failure)
{
    std::string staged = StagingPattern(target);
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0) {
        Refuse(failure, WriteFailed, "cannot write beside " + target.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    bool ok = CopyEntry(archive, index, manifest, fd, failure);
    if (ok) {
        std::time_t modified = 0;
        if (ParseStamp(manifest.Modify, modified)) {
            const timespec times[2] = {{0, UTIME_NOW}, {modified, 0}};
            ::futimens(fd, times);
        }
        ::fchmod(fd, mode);
        if (::fsync(fd) != 0)
            ok = Refuse(failure, WriteFailed, "cannot write " + staged + ": " + std::strerror(errno));
    }
    if (::close(fd) != 0 && ok)
        ok = Refuse(failure, WriteFailed, "cannot write " + staged + ": " + std::strerror(errno));
    if (!ok) {
        ::unlink(staged.c_str());
        return std::nullopt;
    }
    return staged;
}

// Puts the staged file in place in one step and makes the folder's change durable.
bool SwapIn(const std::string& staged, const fs::path& target, Failure& failure)
{
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(staged.c_str());
        return Refuse(failure, WriteFailed,
                      "cannot put " + Quoted(target.filename().string()) + " in place: " + std::strerror(error)
                          + "; the old file stays");
    }
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Installs the file the manifest beside the archive names into folder, whole or not at all.
bool Install(const std::string& zipPath, const fs::path& folder, Failure& failure)
{
    const std::optional<Manifest> manifest = ReadManifest(zipPath + ".manifest");
    if (!manifest)
        return Refuse(failure, OpenFailed, "the archive comes without the server's manifest; nothing was unpacked");
    if (!NamesTheArchivesFile(*manifest, zipPath, failure))
        return false;
    const std::int64_t bound = MaxArchiveBytes();
    struct stat info {};
    if (::stat(zipPath.c_str(), &info) != 0)
        return Refuse(failure, OpenFailed, "cannot open the archive " + zipPath + ": " + std::strerror(errno));
    if (info.st_size > bound || manifest->Size > bound)
        return Refuse(failure, TooLarge,
                      "the update is larger than the " + std::to_string(bound >> 20) + " MiB it may bring; nothing was unpacked");
    int openError = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError),
                                                     &zip_discard);
    if (!archive && openError == ZIP_ER_EXISTS) // libzip refuses an archive that names an entry twice
        return Refuse(failure, UnsafeEntry, "the archive holds an entry twice; nothing was unpacked");
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const std::string reason = "cannot open the archive " + zipPath + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return Refuse(failure, OpenFailed, reason);
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return Refuse(failure, WriteFailed, "cannot create the folder " + folder.string() + ": " + error.message());
    RemoveLeftovers(folder);
    zip_uint64_t index = 0;
    mode_t mode = 0644;
    if (!FindTheFile(archive.get(), *manifest, folder, index, mode, failure))
        return false;
    const fs::path target = folder / manifest->File;
    const std::optional<std::string> staged = Stage(archive.get(), index, mode, *manifest, target, failure);
    return staged && SwapIn(*staged, target, failure);
}

} // namespace

extern "C" {

KVTR_API int CompareFileToDown(const char* stamp, const char* localFile)
{
    try {
        // A file's folder is where a killed update may have left a staged file.
        if (const fs::path folder = fs::path(localFile ? localFile : "").parent_path(); !folder.empty())
            RemoveLeftovers(folder);
        return MustReplace(stamp ? stamp : "", localFile ? localFile : "") ? 1 : 0;
    } catch (const std::exception&) {
        return 1; // what cannot be compared is fetched again; the download then tells why it fails
    }
}

KVTR_API int DIDoruRidaFileEx(int /*mode*/, const char* /*user*/, const char* /*product*/, const char* /*timeout*/, const char* source,
                              const char* localZip, DIDoruRidaOut* out, char* errorText, std::int32_t* errorCode, unsigned char /*flag*/)
{
    try {
        if (!source || !*source || !localZip || !*localZip)
            return Fail(errorText, errorCode, OpenFailed, "no file to fetch was named");
        std::string reason;
        const FetchResult result = FetchPublished(source, localZip, out, reason);
        if (result != FetchResult::Fetched)
            return Fail(errorText, errorCode, result == FetchResult::ChecksumMismatch ? ChecksumFailed : OpenFailed, reason);
        if (errorCode)
            *errorCode = NoError;
        return 1;
    } catch (const std::exception& error) {
        return Fail(errorText, errorCode, WriteFailed, error.what());
    }
}

KVTR_API int UnZipFilesOrDir(const char* zipPath, const char* folder, char* errorText, std::int32_t* errorCode)
{
    if (!zipPath || !*zipPath || !folder || !*folder)
        return Fail(errorText, errorCode, OpenFailed, "no archive or folder was named");
    try {
        Failure failure;
        if (!Install(zipPath, fs::path(folder), failure))
            return Fail(errorText, errorCode, failure.Code, failure.Reason);
    } catch (const std::exception& error) {
        return Fail(errorText, errorCode, WriteFailed, error.what());
    }
    if (errorCode)
        *errorCode = NoError;
    return 1;
}

}
