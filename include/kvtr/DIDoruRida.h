#pragma once
// The entry points of the downloader library DIDoruRida.so, as the module calls them. Every text
// argument is a zero-terminated byte string; error buffers hold DIDoruRidaErrorSize bytes.

#include <cstdint>

extern "C" {

/// Size of the buffers that receive an error text (including the terminating zero).
inline constexpr int DIDoruRidaErrorSize = 256;

/// Progress of a transfer: bytes done and the total (0 when unknown). A non-zero result asks
/// the downloader to stop; the call then fails with the reason "cancelled".
using DIDoruRidaProgress = int (*)(void* context, std::int64_t done, std::int64_t total);

/// The record DIDoruRidaFileEx fills and reads. The caller zeroes it and may set Progress.
struct DIDoruRidaOut {
    std::int64_t Size = 0;                  ///< bytes of the fetched archive
    char Sha256[65] = {};                   ///< its checksum as 64 lower-case hexadecimal digits
    DIDoruRidaProgress Progress = nullptr;  ///< called while the archive is fetched; may be null
    void* Context = nullptr;                ///< handed to Progress
};

/// Non-zero when localFile must be replaced by the server's copy that stamp describes.
using CompareFileToDownFunction = int (*)(const char* stamp, const char* localFile);

/// Fetches source (the server's zipped file) to localZip. Non-zero on success; otherwise the reason
/// is in errorText and a code in *errorCode. mode, user, product, timeout and flag are passed as
/// the module has always passed them (0, "", "PLMQ", "60", 0).
using DIDoruRidaFileExFunction = int (*)(int mode, const char* user, const char* product, const char* timeout,
                                         const char* source, const char* localZip, DIDoruRidaOut* out,
                                         char* errorText, std::int32_t* errorCode, unsigned char flag);

/// Installs into folder the one file that the manifest beside zip (zip + ".manifest", left there
/// by DIDoruRidaFileEx) names, with its size and checksum; zip is named after that file
/// ("KVTR58S.so.zip"). An archive that holds anything else is refused. The file replaces the old
/// one in one step. Non-zero on success; otherwise the reason is in errorText and a code in
/// *errorCode, and the folder holds the old file as it was.
using UnZipFilesOrDirFunction = int (*)(const char* zip, const char* folder, char* errorText, std::int32_t* errorCode);

}
