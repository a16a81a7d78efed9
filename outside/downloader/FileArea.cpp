/*
 * Publishes a file into a folder as a single-entry zip archive with a text manifest of key=value
 * lines, and supplies the helpers the fetching side uses to find that manifest, read it back and
 * hash files. Publish checks the file, writes the archive under a temporary name, fills the
 * manifest from the file and the archive, and renames the archive into place. Only then does it
 * write and rename the manifest, so a new manifest appears only after its archive. The folder and
 * the size bound come from a registry key under the local machine root, with environment and
 * built-in fallbacks. Stamps are local time in the form "yyyy/mm/dd hh:nn:ss".
 */
#include "downloader/FileArea.h"

#include "platform/runtime/TRegistry.h"

#include <QCryptographicHash>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace kvtr::downloader {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127. Lower-casing lets
    // checksums compare whatever case they were written in, and it gives archives lower-case
    // names.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Turns backslashes into "/" so a registry path in Windows form joins with "/". For example
// "C:\kv" becomes "C:/kv/". An empty folder stays empty, so FileAreaOf("") yields the relative
// "Server/Files/".
std::string WithSlash(std::string folder)
{
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
    }
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::int64_t ToInt(const std::string& text)
{
    try {
        // An empty or unparsable text gives -1, the same value a Manifest holds for an unknown
        // size. std::stoll also throws out_of_range for numbers too large for 64 bits, which the
        // catch turns into -1 as well.
        return text.empty() ? -1 : std::stoll(text);
    } catch (const std::exception&) {
        return -1; // an unreadable size compares unequal to every file
    }
}

// A temporary file name beside path, unique to this process and call.
std::string TemporaryBeside(const std::string& path)
{
    // mkstemp replaces the six X's in place and creates the file exclusively. Only the name is
    // kept: the empty file stays on disk and reserves the name until it is overwritten or renamed.
    std::string name = path + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("cannot write beside " + path);
    ::close(fd);
    return name;
}

void WriteZip(const std::string& file, const std::string& entryName, const std::string& zipPath)
{
    int error = 0;
    // ZIP_TRUNCATE starts a fresh archive over whatever is at zipPath, including the empty file
    // that mkstemp left.
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create the archive " + zipPath);
    // The source covers the whole file (offset 0, length -1). libzip reads it only when zip_close
    // writes the archive.
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    if (!source || zip_file_add(archive, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        const std::string reason = zip_strerror(archive);
        // When zip_file_add fails, the source still belongs to the caller and is freed here. After
        // a successful add, the archive owns it.
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        throw std::runtime_error("cannot add " + file + " to the archive: " + reason);
    }
    // The data is written here. A failed close leaves the archive open, so it is discarded.
    if (zip_close(archive) < 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write the archive " + zipPath + ": " + reason);
    }
}

} // namespace

std::optional<Manifest> ReadManifest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Manifest manifest;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF line endings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines without "=" and unknown keys are skipped, and a repeated key overrides the earlier
        // one. The value is everything after the first "=", so "File=a=b" gives "a=b".
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "File")
            manifest.File = value;
        else if (key == "Modify")
            manifest.Modify = value;
        else if (key == "Size")
            manifest.Size = ToInt(value);
        else if (key == "SHA256")
            manifest.Sha256 = Lower(value);
        else if (key == "ZipSize")
            manifest.ZipSize = ToInt(value);
        else if (key == "ZipSHA256")
            manifest.ZipSha256 = Lower(value);
    }
    // Both checksums are required. The sizes may stay -1.
    if (manifest.Sha256.empty() || manifest.ZipSha256.empty())
        return std::nullopt;
    return manifest;
}

std::string ManifestText(const Manifest& manifest)
{
    std::ostringstream out;
    // Writes the lines that ReadManifest parses, with "\n" endings. An unknown size is written as
    // "-1".
    out << "File=" << manifest.File << "\n"
        << "Modify=" << manifest.Modify << "\n"
        << "Size=" << manifest.Size << "\n"
        << "SHA256=" << manifest.Sha256 << "\n"
        << "ZipSize=" << manifest.ZipSize << "\n"
        << "ZipSHA256=" << manifest.ZipSha256 << "\n";
    return out.str();
}

std::string ManifestPathOf(const std::string& path)
{
    const std::string zip = ".zip";
    // The suffix match ignores case. "area/kvtr58s.so.zip" gives "area/kvtr58s.so.manifest", and
    // "x.so" gives "x.so.manifest". A bare ".zip" is not longer than the suffix, so it gives
    // ".zip.manifest".
    if (path.size() > zip.size() && Lower(path.substr(path.size() - zip.size())) == zip)
        return path.substr(0, path.size() - zip.size()) + ".manifest";
    return path + ".manifest";
}

std::string Sha256OfFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end. A read error returns an empty string, which never
    // equals a non-empty published checksum.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

std::string FileAreaOf(const std::string& installationFolder)
{
    return WithSlash(installationFolder) + "Server/Files/";
}

std::string DefaultFileArea()
{
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // The registry value wins. Any exception falls through to $KVTR_HOME, then to
        // $HOME/.kvtr58, then to ./.kvtr58 when HOME is unset or empty.
        if (registry.OpenKeyReadOnly("Software\\PLMQ\\Zelvorin")) {
            const std::string area = registry.ReadString("FileArea");
            if (!area.empty())
                return WithSlash(area);
        }
    } catch (const std::exception&) {
        // An unreadable registry leaves the installation's own file area.
    }
    if (const char* home = std::getenv("KVTR_HOME"); home && *home)
        return FileAreaOf(home);
    const char* user = std::getenv("HOME");
    return FileAreaOf(std::string(user && *user ? user : ".") + "/.kvtr58");
}

std::int64_t MaxArchiveBytes()
{
    constexpr std::int64_t DefaultMiB = 256;
    std::int64_t mib = DefaultMiB;
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (registry.OpenKeyReadOnly("Software\\PLMQ\\Zelvorin")) {
            const std::int64_t value = ToInt(registry.ReadString("MaxArchiveMB"));
            // Only values from 1 to 1<<20 MiB are accepted, so the shift by 20 below stays within
            // int64. The default of 256 gives 268435456 bytes.
            if (value > 0 && value <= (std::int64_t(1) << 20))
                mib = value;
        }
    } catch (const std::exception&) {
        // An unreadable registry leaves the default bound.
    }
    return mib << 20;
}

std::string StampOf(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    // The stamp is 19 characters for four-digit years, well within the buffer.
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

bool ParseStamp(const std::string& stamp, std::time_t& time)
{
    std::tm local{};
    int consumed = 0;
    // %n is not counted in the return value, so text after the seconds is ignored. The fields are
    // not range-checked, and mktime normalizes out-of-range values such as month 13.
    if (std::sscanf(stamp.c_str(), "%d/%d/%d %d:%d:%d%n", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                    &local.tm_min, &local.tm_sec, &consumed) != 6)
        return false;
    // struct tm counts years from 1900 and months from 0.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // -1 lets mktime decide whether daylight saving time applies.
    local.tm_isdst = -1;
    time = std::mktime(&local);
    return time != static_cast<std::time_t>(-1);
}

Manifest Publish(const std::string& file, const std::string& area)
{
    struct stat info {};
    // Directories and other non-regular files are rejected before anything is created.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw std::runtime_error("no such file: " + file);
    std::error_code error;
    fs::create_directories(area, error);
    if (error)
        throw std::runtime_error("cannot create the folder " + area + ": " + error.message());
    const std::string name = fs::path(file).filename().string();
    // The archive is named in lower case, while the entry inside keeps the file's own name:
    // "KVTR58S.so" goes into "kvtr58s.so.zip".
    const std::string zipPath = WithSlash(area) + Lower(name) + ".zip";

    const std::string zipTemporary = TemporaryBeside(zipPath);
    Manifest manifest;
    try {
        WriteZip(file, name, zipTemporary);
        manifest.File = name;
        // Modify and Size come from the stat taken before zipping, and the checksum reads the file
        // again afterwards.
        manifest.Modify = StampOf(info.st_mtime);
        manifest.Size = static_cast<std::int64_t>(info.st_size);
        manifest.Sha256 = Sha256OfFile(file);
        manifest.ZipSize = static_cast<std::int64_t>(fs::file_size(zipTemporary));
        manifest.ZipSha256 = Sha256OfFile(zipTemporary);
        if (manifest.Sha256.empty() || manifest.ZipSha256.empty())
            throw std::runtime_error("cannot read " + file);
        ::chmod(zipTemporary.c_str(), 0644);
        fs::rename(zipTemporary, zipPath);
    } catch (...) {
        // Removes the temporary on any failure, including one from the rename, and rethrows the
        // original exception.
        fs::remove(zipTemporary, error);
        throw;
    }
    const std::string manifestPath = ManifestPathOf(zipPath);
    const std::string manifestTemporary = TemporaryBeside(manifestPath);
    {
        std::ofstream out(manifestTemporary, std::ios::binary | std::ios::trunc);
        out << ManifestText(manifest);
        if (!out.flush()) {
            fs::remove(manifestTemporary, error);
            throw std::runtime_error("cannot write " + manifestPath);
        }
    }
    ::chmod(manifestTemporary.c_str(), 0644);
    fs::rename(manifestTemporary, manifestPath);
    return manifest;
}

} // namespace kvtr::downloader
