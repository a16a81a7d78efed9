#pragma once
// Where the downloader fetches a published archive from. Today the server's file area is a
// folder this machine can read (the in-process server's own installation); a source over HTTP
// becomes another FileSource chosen by the address's scheme.

#include <kvtr/DIDoruRida.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kvtr::downloader {

class FileSource {
public:
    virtual ~FileSource() = default;
    /// Copies the bytes at address to the file target (which it creates), reporting progress to
    /// out when it asks for it. False with the reason when the copy failed or was stopped, or as
    /// soon as it grows past limit bytes.
    virtual bool Fetch(const std::string& address, const std::string& target, std::int64_t limit, DIDoruRidaOut* out,
                       std::string& reason) = 0;
};

/// The source for an address: a file of a folder (the only kind so far), else null with the reason.
std::unique_ptr<FileSource> SourceFor(const std::string& address, std::string& reason);

enum class FetchResult { Fetched, Failed, ChecksumMismatch };

/// Fetches the archive at address to localZip and checks it against the manifest the server
/// publishes beside it; the manifest is kept beside localZip (localZip + ".manifest") for the
/// check of the unpacked file. The copy stops once the archive is longer than MaxArchiveBytes.
/// A mismatch or failure leaves no file at localZip.
FetchResult FetchPublished(const std::string& address, const std::string& localZip, DIDoruRidaOut* out, std::string& reason);

} // namespace kvtr::downloader
