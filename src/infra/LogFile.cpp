/*
 * Appends one log line per call. It creates missing folders, drops the CR of each CR LF pair,
 * converts the machine's code-page bytes to UTF-8, and appends with a closing LF in binary append
 * mode. Every failure, including a thrown exception, comes back as false.
 */
#include "infra/LogFile.h"

#include "platform/runtime/CodePage.h"

#include <cstdio>
#include <filesystem>

namespace kvtr {

namespace {

AnsiString WithUnixLineBreaks(const AnsiString& text)
{
    AnsiString result;
    result.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly followed by LF is dropped; "a\r\nb\rc" becomes "a\nb\rc", keeping the
        // lone CR.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        result += text[i];
    }
    return result;
}

} // namespace

bool AppendLogLine(const AnsiString& file, const AnsiString& text)
{
    try {
        const std::filesystem::path path(file);
        if (path.has_parent_path()) {
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            if (error)
                return false;
        }
        const std::string line = CodePageToUtf8(AnsiCodePage(), WithUnixLineBreaks(text)) + "\n";
        std::FILE* out = std::fopen(file.c_str(), "ab");
        if (!out)
            return false;
        const bool written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        // The file is closed even after a short write; a failed close also counts as failure.
        const bool closed = std::fclose(out) == 0;
        return written && closed;
    } catch (const std::exception&) {
        return false; // a log that cannot be written is reported by the result only
    }
}

} // namespace kvtr
