// The downloader library DIDoruRida.so: compares a local file with the copy the server publishes
// in its file area, fetches the zipped copy and unpacks it.
//
// Unpacking is all or nothing: every entry name is checked before anything is written (an entry
// that is absolute, climbs out with "..", or is a symbolic link refuses the whole archive), each
// file is written beside its target under a temporary name and checked against the published
// checksum, and only then are the files renamed over the old ones, each in one step.

#include "downloader/FileArea.h"
#include "downloader/FileSource.h"

#include <kvtr/DIDoruRida.h>
#include <kvtr/Export.h>

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kvtr::downloader;

enum ErrorCode : std::int32_t { NoError = 0, OpenFailed = 1, UnsafeEntry = 2, ReadFailed = 3, ChecksumFailed = 4, WriteFailed = 5 };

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

struct Entry {
    zip_uint64_t Index = 0;
    std::string Name;
    bool IsFolder = false;
    mode_t Mode = 0644;
};

// Every entry of the archive, or the reason one of them may not be unpacked.
bool ListEntries(zip_t* archive, std::vector<Entry>& entries, std::string& reason)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive, index, 0);
        const std::string name = raw ? raw : "";
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, index, 0, &system, &attributes);
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        if (!IsSafeEntryName(name)) {
            reason = "the archive entry \"" + name + "\" would land outside the target folder; nothing was unpacked";
            return false;
        }
        if (system == ZIP_OPSYS_UNIX && S_ISLNK(mode)) {
            reason = "the archive entry \"" + name + "\" is a symbolic link; nothing was unpacked";
            return false;
        }
        Entry entry;
        entry.Index = index;
        entry.Name = name;
        entry.IsFolder = name.back() == '/' || name.back() == '\\';
        if (system == ZIP_OPSYS_UNIX && S_ISREG(mode) && (mode & 0777) != 0)
            entry.Mode = mode & 0777;
        entries.push_back(entry);
    }
    if (entries.empty()) {
        reason = "the archive holds no file";
        return false;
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

// Writes one entry to a new temporary file beside target; returns its name or the reason.
std::optional<std::string> ExtractEntry(zip_t* archive, const Entry& entry, const fs::path& target, std::string& reason)
{
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        reason = "cannot write beside " + target.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    zip_file_t* in = zip_fopen_index(archive, entry.Index, 0);
    bool written = in != nullptr;
    char buffer[64 * 1024];
    while (written) {
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || ::write(fd, buffer, static_cast<std::size_t>(n)) != n)
            written = false;
    }
    if (!written)
        reason = "the archive entry \"" + entry.Name + "\" cannot be read: " + (in ? zip_file_strerror(in) : zip_strerror(archive));
    if (in)
        zip_fclose(in);
    ::fchmod(fd, entry.Mode);
    if (::close(fd) != 0 && written) {
        reason = "cannot write " + target.string();
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return temporary;
}

struct Staged {
    std::string Temporary;
    fs::path Target;
};

void RemoveStaged(const std::vector<Staged>& staged)
{
    for (const Staged& file : staged)
        ::unlink(file.Temporary.c_str());
}

// Writes every file of the archive beside its target; the published checksum (when the download
// left one beside the archive) must match the file it names.
bool StageEntries(zip_t* archive, const std::vector<Entry>& entries, const fs::path& folder, const std::optional<Manifest>& manifest,
                  std::vector<Staged>& staged, std::string& reason, ErrorCode& code)
{
    for (const Entry& entry : entries) {
        const fs::path target = folder / fs::path(entry.Name).lexically_normal();
        if (!LiesInside(target, folder)) {
            reason = "the archive entry \"" + entry.Name + "\" would land outside the target folder; nothing was unpacked";
            code = UnsafeEntry;
            return false;
        }
        std::error_code error;
        fs::create_directories(entry.IsFolder ? target : target.parent_path(), error);
        if (error) {
            reason = "cannot create the folder of \"" + entry.Name + "\": " + error.message();
            code = WriteFailed;
            return false;
        }
        if (entry.IsFolder)
            continue;
        const std::optional<std::string> temporary = ExtractEntry(archive, entry, target, reason);
        if (!temporary) {
            code = ReadFailed;
            return false;
        }
        staged.push_back({*temporary, target});
        if (manifest && entry.Name == manifest->File && Sha256OfFile(*temporary) != manifest->Sha256) {
            reason = "the checksum of \"" + entry.Name + "\" does not match the one the server published; the old file stays";
            code = ChecksumFailed;
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

KVTR_API int CompareFileToDown(const char* stamp, const char* localFile)
{
    try {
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
    int openError = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, &openError), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const std::string reason = std::string("cannot open the archive ") + zipPath + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return Fail(errorText, errorCode, OpenFailed, reason);
    }
    std::vector<Staged> staged;
    try {
        std::vector<Entry> entries;
        std::string reason;
        if (!ListEntries(archive.get(), entries, reason))
            return Fail(errorText, errorCode, UnsafeEntry, reason);
        ErrorCode code = NoError;
        const std::optional<Manifest> manifest = ReadManifest(std::string(zipPath) + ".manifest");
        if (!StageEntries(archive.get(), entries, fs::path(folder), manifest, staged, reason, code)) {
            RemoveStaged(staged);
            return Fail(errorText, errorCode, code, reason);
        }
        for (const Staged& file : staged)
            fs::rename(file.Temporary, file.Target);
    } catch (const std::exception& error) {
        RemoveStaged(staged);
        return Fail(errorText, errorCode, WriteFailed, error.what());
    }
    if (errorCode)
        *errorCode = NoError;
    return 1;
}

}
