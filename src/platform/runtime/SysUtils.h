#pragma once
// The run-time library's string, number, format and file-name helpers.

#include <kvtr/Variant.h>

#include <cstdint>
#include <vector>

namespace kvtr {

/// Text from a pattern and a list of values, as the original runtime's Format:
/// "%" [index ":"] ["-"] [width] ["." precision] type, with width and precision
/// given as numbers or as "*" (taken from the next argument), and the types
///   d (integer; precision = least number of digits, zero padded), u (unsigned),
///   x (upper-case hexadecimal), e f g n (floating point; n with thousands
///   separators), s (any single value, precision = most bytes), and "%%".
/// d u x need an Integer value and e f g n a Double or Date value; s takes any
/// value but an array or an object, empty and null giving "".
/// A pattern error, a value of the wrong kind or too few values raise EFormatError
/// ("Format '%d' invalid or incompatible with argument", "No argument for format '%d'").
AnsiString Format(const AnsiString& format, const std::vector<Variant>& args);

/// Trimming of blanks and control characters (every byte up to ' ').
AnsiString Trim(const AnsiString& text);
AnsiString TrimLeft(const AnsiString& text);
AnsiString TrimRight(const AnsiString& text);

/// Case of the letters a-z only.
AnsiString UpperCase(const AnsiString& text);
AnsiString LowerCase(const AnsiString& text);
/// Case of every letter the machine's ANSI code page has (accented Latin letters in 1252,
/// full-width and Greek letters in 936 and 950). The bytes of a double-byte character
/// are never changed one by one, and the length in bytes stays the same.
AnsiString AnsiUpperCase(const AnsiString& text);
AnsiString AnsiLowerCase(const AnsiString& text);

/// Byte-wise comparison: < 0, 0 or > 0.
int CompareStr(const AnsiString& a, const AnsiString& b);
/// Comparison ignoring the case of a-z.
int CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);
/// Equality ignoring case as AnsiUpperCase sees it.
bool AnsiSameText(const AnsiString& a, const AnsiString& b);

/// 1-based position of sub in text, 0 when absent. AnsiPos matches only at the start of
/// a character of the ANSI code page (never inside a double-byte character).
int Pos(const AnsiString& sub, const AnsiString& text);
int AnsiPos(const AnsiString& sub, const AnsiString& text);

enum class ReplaceFlags : unsigned {
    None = 0,
    ReplaceAll = 1,
    IgnoreCase = 2,
};
constexpr ReplaceFlags operator|(ReplaceFlags a, ReplaceFlags b)
{
    return static_cast<ReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(ReplaceFlags a, ReplaceFlags b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}
/// The first (or every) occurrence of oldPattern replaced by newPattern; matches start
/// at character boundaries of the ANSI code page. An empty oldPattern changes nothing.
AnsiString StringReplace(const AnsiString& text, const AnsiString& oldPattern, const AnsiString& newPattern,
    ReplaceFlags flags = ReplaceFlags::None);

/// Decimal, with an optional sign, or hexadecimal after "$" or "0x"; blanks before the
/// number are allowed. StrToInt raises EConvertError "'x' is not a valid integer value".
int StrToInt(const AnsiString& text);
int StrToIntDef(const AnsiString& text, int defaultValue);
bool TryStrToInt(const AnsiString& text, int& value);
int64_t StrToInt64(const AnsiString& text);
int64_t StrToInt64Def(const AnsiString& text, int64_t defaultValue);
AnsiString IntToStr(int value);
AnsiString IntToStr(int64_t value);
/// Upper-case hexadecimal with at least digits digits; a negative value shows its
/// two's complement (32 bits for an int, 64 bits for an int64_t).
AnsiString IntToHex(int value, int digits);
AnsiString IntToHex(int64_t value, int digits);

/// Shortest text of at most 15 significant digits ("0.1", "1E20", "1.5E-7").
AnsiString FloatToStr(double value);
/// "." as the decimal point, an optional exponent; blanks around are allowed.
/// StrToFloat raises EConvertError "'x' is not a valid floating point value".
double StrToFloat(const AnsiString& text);
double StrToFloatDef(const AnsiString& text, double defaultValue);
bool TryStrToFloat(const AnsiString& text, double& value);

/// The command line of this process: ParamStr(0) is the program, 1..ParamCount() its arguments,
/// "" beyond them. Read once, from the operating system, so it works before any application exists.
int ParamCount();
AnsiString ParamStr(int index);

/// text in single quotes, each quote inside doubled.
AnsiString QuotedStr(const AnsiString& text);

/// File names (POSIX paths, "/" as the delimiter).
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path);
/// The folder part including its final "/", or "".
AnsiString ExtractFilePath(const AnsiString& fileName);
AnsiString ExtractFileName(const AnsiString& fileName);
/// The extension including its ".", or "".
AnsiString ExtractFileExt(const AnsiString& fileName);
/// fileName with its extension replaced by extension (which includes the ".").
AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension);
bool FileExists(const AnsiString& fileName);
bool DirectoryExists(const AnsiString& path);
/// Creates the folder and any missing parents; true when the folder exists afterwards.
bool ForceDirectories(const AnsiString& path);

} // namespace kvtr
