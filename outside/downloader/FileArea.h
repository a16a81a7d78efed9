#pragma once
// The server's file area: the zipped files the server publishes for clients to download, each
// with a manifest that gives its time, size and SHA-256 checksums.
//
//     <area>/kvtr58s.so.zip        the archive, one entry named as the file ("KVTR58S.so")
//     <area>/kvtr58s.so.manifest   File=, Modify=, Size=, SHA256=, ZipSize=, ZipSHA256=

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace kvtr::downloader {

struct Manifest {
    std::string File;          ///< the file's name inside the archive
    std::string Modify;        ///< its modification time, "yyyy/mm/dd hh:nn:ss" local time
    std::int64_t Size = -1;    ///< bytes of the file
    std::string Sha256;        ///< checksum of the file (64 lower-case hexadecimal digits)
    std::int64_t ZipSize = -1; ///< bytes of the archive
    std::string ZipSha256;     ///< checksum of the archive
};

/// The manifest in a file; nothing when the file is missing or lacks a checksum.
std::optional<Manifest> ReadManifest(const std::string& path);
std::string ManifestText(const Manifest& manifest);

/// The manifest of a published file, from the path of its archive ("x.so.zip") or of the file
/// itself ("x.so"): "x.so.manifest".
std::string ManifestPathOf(const std::string& path);

/// SHA-256 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
std::string Sha256OfFile(const std::string& path);

/// The file area this machine's downloader compares with: the value "FileArea" of the registry key
/// "Software\PLMQ\Zelvorin" under the local machine root, else Server/Files/ of the installation
/// folder ($KVTR_HOME, else ~/.kvtr58). Ends with "/".
std::string DefaultFileArea();

/// The most bytes one update may bring: the largest archive fetched and the most unpacked from
/// it. The value "MaxArchiveMB" of the registry key "Software\PLMQ\Zelvorin" under the local
/// machine root, else 256 MiB.
std::int64_t MaxArchiveBytes();

/// The file area of an installation folder.
std::string FileAreaOf(const std::string& installationFolder);

/// "yyyy/mm/dd hh:nn:ss" of a time in local time, and back (false when the text is no such time).
std::string StampOf(std::time_t time);
bool ParseStamp(const std::string& stamp, std::time_t& time);

/// Publishes file in area: writes the archive and then the manifest, each whole under a
/// temporary name and renamed into place. Returns the manifest written; raises std::runtime_error.
Manifest Publish(const std::string& file, const std::string& area);

} // namespace kvtr::downloader
