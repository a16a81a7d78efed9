// The character-conversion library: whole GB texts to Big5 and back, simplified characters to their
// traditional forms and back, character by character through tables built from glibc's mapping.
//
// Entry points (C linkage): GBtoBIG5 and BIG5toGB take a text of length bytes and write the
// converted text to result, which must hold length bytes (no character grows); they return the
// number of bytes written. A byte pair that is no character of the source code page, or a
// character without a code in the target, becomes one "?", and the conversion goes on after it.

#include <kvtr/Export.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

#include "TranslatorTables.inc"

constexpr std::uint16_t NotACharacter = 0;
constexpr std::uint16_t NoMapping = 1;

// Copies the run of ASCII bytes at in[i..] to out, eight at a time while it lasts.
inline void CopyAscii(const unsigned char* in, std::size_t length, std::size_t& i, unsigned char* out, std::size_t& o)
{
    while (i + 8 <= length) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        if (word & 0x8080808080808080ull)
            break;
        std::memcpy(out + o, &word, 8);
        i += 8;
        o += 8;
    }
    while (i < length && in[i] < 0x80)
        out[o++] = in[i++];
}

std::size_t Convert(const std::uint16_t* table, const char* text, std::size_t length, char* result)
{
    if (!text || !result)
        return 0;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    auto* out = reinterpret_cast<unsigned char*>(result);
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < length) {
        CopyAscii(in, length, i, out, o);
        if (i >= length)
            break;
        const unsigned char lead = in[i];
        const std::uint16_t code = i + 1 < length ? table[(lead - 0x80) * 256 + in[i + 1]] : NotACharacter;
        if (code > NoMapping) {
            out[o++] = static_cast<unsigned char>(code >> 8);
            out[o++] = static_cast<unsigned char>(code & 0xFF);
            i += 2;
            continue;
        }
        out[o++] = '?';
        // A lead byte without a valid trail byte is refused alone: what follows is read again.
        i += code == NoMapping ? 2 : 1;
    }
    return o;
}

} // namespace

extern "C" {

KVTR_API std::size_t GBtoBIG5(const char* text, std::size_t length, char* result)
{
    return Convert(GbToBig5Table, text, length, result);
}

KVTR_API std::size_t BIG5toGB(const char* text, std::size_t length, char* result)
{
    return Convert(Big5ToGbTable, text, length, result);
}

} // extern "C"
