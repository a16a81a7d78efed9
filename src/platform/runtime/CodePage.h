#pragma once
// Conversion between byte strings of a code page and UTF-16, and the machine's ANSI code page.

#include <kvtr/Variant.h>

#include <string_view>
#include <vector>

namespace kvtr {

/// Code pages the system uses.
inline constexpr int CP_GB = 936;
inline constexpr int CP_BIG5 = 950;
inline constexpr int CP_LATIN1 = 1252;
inline constexpr int CP_OEM_US = 437;
inline constexpr int CP_UTF8 = 65001;

/// The machine's ANSI code page (default 936). Read once from the environment
/// variable KVTR_ANSI_CODEPAGE when first asked; SetAnsiCodePage changes it.
int AnsiCodePage();
/// Changes the machine's ANSI code page; an unsupported code page is refused
/// (false) and the setting stays as it was.
bool SetAnsiCodePage(int codePage);

/// True for the code pages this platform converts: 936, 950, 1252, 437 and 65001 (UTF-8).
bool IsValidCodePage(int codePage);
/// True when byte starts a two-byte character in codePage (936 and 950 only).
bool IsLeadByte(int codePage, unsigned char byte);
/// IsLeadByte in the machine's ANSI code page.
bool IsAnsiLeadByte(unsigned char byte);

/// Bytes of codePage to UTF-16. Bytes with no character become '?'; never raises.
/// An unsupported code page decodes ASCII only.
WideString MultiByteToWide(int codePage, const AnsiString& bytes);
/// Decodes many texts as MultiByteToWide decodes each one, one after another into one string:
/// text i becomes the units from starts[i] to starts[i + 1] (starts receives texts.size() + 1
/// entries). The texts that need the converter go through it together, which for many short
/// texts costs a fraction of one conversion per text.
WideString MultiByteToWideJoined(int codePage, const std::vector<std::string_view>& texts, std::vector<std::size_t>& starts);
/// UTF-16 to bytes of codePage. Characters with no code become '?'; never raises.
/// An unsupported code page encodes ASCII only.
AnsiString WideToMultiByte(int codePage, const WideString& text);

/// Shorthands for the machine's ANSI code page.
WideString AnsiToWide(const AnsiString& bytes);
AnsiString WideToAnsi(const WideString& text);

/// UTF-8 <-> UTF-16 and bytes of a code page <-> UTF-8 (for logs and the database).
/// Invalid sequences become '?'.
WideString Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const WideString& text);
std::string CodePageToUtf8(int codePage, const AnsiString& bytes);
AnsiString Utf8ToCodePage(int codePage, const std::string& utf8);

} // namespace kvtr
