/*
 * Fetches a published archive and its manifest from a readable folder into local files, and
 * accepts the archive only when its SHA-256 equals the manifest's ZipSHA256. FetchPublished picks
 * a source with SourceFor and copies the archive to localZip + ".part" within MaxArchiveBytes. It
 * then copies the manifest beside localZip within 64 KiB, compares the checksums, and only then
 * renames the part onto localZip. FolderSource does the copying, reports progress through out's
 * callback, and stops at its limit or on cancel.
 */
#include "downloader/FileSource.h"

#include "downloader/FileArea.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace kvtr::downloader {

namespace {

namespace fs = std::filesystem;

std::string SizeText(std::int64_t bytes)
{
    constexpr std::int64_t MiB = std::int64_t(1) << 20;
    // Whole mebibytes read as MiB and anything else as bytes. 268435456 gives "256 MiB", and 1000
    // gives "1000 bytes".
    return bytes > 0 && bytes % MiB == 0 ? std::to_string(bytes / MiB) + " MiB" : std::to_string(bytes) + " bytes";
}

class FolderSource : public FileSource {
public:
    bool Fetch(const std::string& address, const std::string& target, std::int64_t limit, DIDoruRidaOut* out,
               std::string& reason) override
    {
        std::ifstream in(address, std::ios::binary);
        struct stat info {};
        // Both the stream and stat must succeed, and the address must be a regular file.
        if (!in || stat(address.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            reason = "the server has no file " + address;
            return false;
        }
        const auto tooLong = [&] { reason = "the server's " + address + " is longer than " + SizeText(limit); };
        // Rejects an oversized file before any target is created.
        if (info.st_size > limit) {
            tooLong();
            return false;
        }
        std::ofstream to(target, std::ios::binary | std::ios::trunc);
        if (!to) {
            reason = "cannot write " + target + ": " + std::strerror(errno);
            return false;
        }
        const std::int64_t total = static_cast<std::int64_t>(info.st_size);
        std::int64_t done = 0;
        char buffer[64 * 1024];
        while (in) {
            in.read(buffer, sizeof buffer);
            const std::streamsize n = in.gcount();
            // A zero count at end of file ends the loop.
            if (n <= 0)
                break;
            if (!to.write(buffer, n)) {
                reason = "cannot write " + target;
                return false;
            }
            done += n;
            // The file may grow while it is copied: the bound holds for what is read.
            if (done > limit) {
                tooLong();
                return false;
            }
            // A non-zero return from the callback cancels the copy. The total comes from the
            // earlier stat.
            if (out && out->Progress && out->Progress(out->Context, done, total) != 0) {
                reason = "cancelled";
                return false;
            }
        }
        if (in.bad() || !to.flush()) {
            reason = "cannot copy " + address;
            return false;
        }
        return true;
    }
};

bool HasScheme(const std::string& address, const char* scheme)
{
    // rfind anchored at position 0 tests only for a prefix.
    return address.rfind(scheme, 0) == 0;
}

/// A manifest is a few short lines.
constexpr std::int64_t MaxManifestBytes = 64 * 1024;

void Remove(const std::string& path)
{
    std::error_code error;
    fs::remove(path, error); // a file that is already gone is fine
}

} // namespace

std::unique_ptr<FileSource> SourceFor(const std::string& address, std::string& reason)
{
    // Any address without these schemes is treated as a path and given to FolderSource.
    if (HasScheme(address, "http://") || HasScheme(address, "https://")) {
        reason = "this downloader fetches from a folder only, not from " + address;
        return nullptr;
    }
    return std::make_unique<FolderSource>();
}

FetchResult FetchPublished(const std::string& address, const std::string& localZip, DIDoruRidaOut* out, std::string& reason)
{
    std::unique_ptr<FileSource> source = SourceFor(address, reason);
    if (!source)
        return FetchResult::Failed;
    // The manifest copy keeps localZip's name, unlike ManifestPathOf, which would drop ".zip".
    const std::string manifestCopy = localZip + ".manifest";
    const std::string part = localZip + ".part";
    const std::int64_t bound = MaxArchiveBytes();
    if (!source->Fetch(address, part, bound, out, reason)) {
        Remove(part);
        return FetchResult::Failed;
    }
    std::optional<Manifest> manifest;
    // A failed manifest fetch and an unreadable manifest both end in the same "no checksum"
    // failure.
    if (source->Fetch(ManifestPathOf(address), manifestCopy, MaxManifestBytes, nullptr, reason))
        manifest = ReadManifest(manifestCopy);
    if (!manifest) {
        Remove(part);
        Remove(manifestCopy);
        reason = "the server publishes no checksum for " + address;
        return FetchResult::Failed;
    }
    const std::string checksum = Sha256OfFile(part);
    // Both sides are lower-case hexadecimal. An unreadable part hashes to an empty string, which
    // never matches, because ReadManifest requires ZipSHA256.
    if (checksum != manifest->ZipSha256) {
        Remove(part);
        Remove(manifestCopy);
        reason = "the checksum of " + address + " does not match the one the server published; the old file stays";
        return FetchResult::ChecksumMismatch;
    }
    // The archive reaches localZip only after the check, so a failure leaves no file there.
    fs::rename(part, localZip);
    if (out) {
        out->Size = static_cast<std::int64_t>(fs::file_size(localZip));
        // snprintf bounds the copy to the size of out->Sha256 and terminates it.
        std::snprintf(out->Sha256, sizeof out->Sha256, "%s", checksum.c_str());
    }
    return FetchResult::Fetched;
}

} // namespace kvtr::downloader
