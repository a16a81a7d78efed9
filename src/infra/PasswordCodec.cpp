/*
 * Stores a password as lowercase hex of its bytes, each rotated right, and decodes it by rotating
 * left. Byte index i (from 0) turns by (i+1)%8 places, and decoding numbers its pairs from 1, so
 * the same count undoes it. An empty password is stored as PasswordEmptySentinel and read back as
 * empty. A bad hex digit logs an error and yields PasswordErrorSentinel.
 */
#include "infra/PasswordCodec.h"

#include "infra/AlertLog.h"

#include <cstdint>

namespace kvtr {

namespace {

std::uint8_t RotateRight(std::uint8_t value, unsigned places)
{
    // Counts wrap at 8, so a rotation by 9 equals one by 1.
    places %= 8;
    if (places == 0)
        return value;
    return static_cast<std::uint8_t>((value >> places) | (value << (8 - places)));
}

std::uint8_t RotateLeft(std::uint8_t value, unsigned places)
{
    places %= 8;
    if (places == 0)
        return value;
    return static_cast<std::uint8_t>((value << places) | (value >> (8 - places)));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

AnsiString EncodePassword(const AnsiString& plain)
{
    static const char digits[] = "0123456789abcdef";
    const AnsiString text = plain.empty() ? AnsiString(PasswordEmptySentinel) : plain;
    AnsiString result;
    result.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Example: 'A' (0x41) at index 0 turns right by 1 to 0xA0, written "a0"; every ninth byte
        // turns by 0.
        const std::uint8_t byte = RotateRight(static_cast<std::uint8_t>(text[i]), static_cast<unsigned>((i + 1) % 8));
        result += digits[byte >> 4];
        result += digits[byte & 0x0F];
    }
    return result;
}

AnsiString DecodePassword(const AnsiString& encoded)
{
    AnsiString result;
    result.reserve(encoded.size() / 2);
    // Only complete pairs are read; with 5 digits, pairs 1 and 2 decode and the fifth digit is
    // ignored.
    for (std::size_t i = 1; 2 * i <= encoded.size(); ++i) {
        const int high = HexDigit(encoded[2 * i - 2]);
        const int low = HexDigit(encoded[2 * i - 1]);
        if (high < 0 || low < 0) {
            // The message names only the position: the digits belong to the secret.
            const EConvertError error("Invalid hexadecimal digit pair " + std::to_string(i) + " in a stored password");
            LogException(&error, EncodePassword("DecodeSQLSa"), "解析 Sa 时发生错误!");
            return PasswordErrorSentinel;
        }
        // Pair i turns left by i%8, the count its byte was turned right by when encoded.
        result += static_cast<char>(RotateLeft(static_cast<std::uint8_t>(high * 16 + low), static_cast<unsigned>(i % 8)));
    }
    // Maps the stored sentinel back to the empty password.
    if (result == PasswordEmptySentinel)
        return {};
    return result;
}

} // namespace kvtr
