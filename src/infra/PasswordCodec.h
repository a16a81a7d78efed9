#pragma once
// The text codec with which the server settings store database passwords.

#include <kvtr/Variant.h>

namespace kvtr {

/// Stands for an empty password in the encoded form.
inline constexpr const char* PasswordEmptySentinel = "VX_Say_NoPassWord_ThePassWordIsEmpty";
/// The result of a stored password that cannot be decoded.
inline constexpr const char* PasswordErrorSentinel = "VX_Say_Password_Error";
/// What an encoder answers before it has encoded anything.
inline constexpr const char* PasswordNeverSentinel = "VX_Say_Never_Has_Password";

/// Encodes each byte as two lower-case hex digits after rotating it right by its position (from 1) mod 8.
/// An empty text is encoded as the empty-password sentinel.
AnsiString EncodePassword(const AnsiString& plain);

/// Reverses EncodePassword; a trailing single digit is ignored. A pair that is not hexadecimal gives
/// PasswordErrorSentinel and writes a failure block to the alert log, without the encoded or decoded
/// text. Never raises.
AnsiString DecodePassword(const AnsiString& encoded);

} // namespace kvtr
