/*
 * Text and number helpers of the runtime: a printf-like Format driven by Variant arguments,
 * float-to-text through a digit-string Decimal, case changes and searches that respect the ANSI
 * code page's double-byte characters, integer and float parsing, slash-separated paths, file tests
 * and the process command line. Float output goes through ToDecimal and RoundTo, then
 * ExponentForm, FixedForm or GeneralForm, which Formatter picks by the directive's type letter.
 * ChangeAnsiCase keeps each character's byte length, which StringReplace and AnsiSameText depend
 * on when they work with upper-cased copies. The command line is read once and cached.
 */
#include "platform/runtime/SysUtils.h"

#include "platform/runtime/CodePage.h"

#include <QChar>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/stat.h>
#include <vector>

namespace kvtr {

namespace {

// Only ASCII letters change; code-page bytes above 0x7F pass through as they are.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// ---- Floating point to text, digit by digit as the original runtime does it ----

// value = 0.d1 d2 d3 ... x 10^exponent; no trailing zeros; no digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // The value 123.45 is digits "12345" with exponent 3; 0.05 is digits "5" with exponent -1.
    int exponent = 0;
};

// Keeps an empty digit string the only form of zero; DigitAt supplies zeros past the end.
void StripTrailingZeros(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The 18 significant digits the original runtime works with.
Decimal ToDecimal(double value)
{
    Decimal d;
    // The sign is taken even for -0.0, but the forms print '-' only when digits remain.
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    char buffer[64];
    // Scientific form with 17 decimals gives 18 significant digits, already rounded by to_chars.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 17);
    const std::string text(buffer, result.ptr); // "d.ddddddddddddddddde+XX"
    const size_t e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // Plus one because Decimal's point sits before the first digit: "1.5e+02" gives exponent 3.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep)
{
    // Example: digits "1995" (199.5), keep 3: the fourth digit is '5', so "199" rounds up, its
    // nines are popped and "1" becomes "2", giving 200. When every kept digit is a nine, as "999"
    // with keep 2, the carry leaves "1" and raises the exponent.
    if (static_cast<int>(d.digits.size()) <= keep)
        return;
    // A negative keep means every digit lies below the last kept place, so the value becomes zero;
    // keep 0 still rounds, so 0.6 becomes 1 with exponent 1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9')
            d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    StripTrailingZeros(d);
}

char DigitAt(const Decimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

std::string ExponentText(int exponent, int minDigits, bool plusSign)
{
    // Example: exponent 2 with three minimum digits and the plus sign gives "E+002"; negatives get
    // '-', positives get no sign without plusSign.
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return std::string("E") + (exponent < 0 ? "-" : plusSign ? "+" : "") + digits;
}

const char* SpecialText(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    return nullptr;
}

std::string ExponentForm(double value, int precision, int expDigits)
{
    if (const char* special = SpecialText(value))
        return special;
    Decimal d = ToDecimal(value);
    RoundTo(d, precision);
    std::string out = d.negative && !d.digits.empty() ? "-" : "";
    out += DigitAt(d, 0);
    // Example: 1234.5 with precision 3 gives "1.23E+003"; a value that rounds to zero prints
    // without a sign and with exponent 0.
    if (precision > 1) {
        out += '.';
        for (int i = 1; i < precision; ++i)
            out += DigitAt(d, i);
    }
    return out + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, expDigits, true);
}

std::string FixedForm(double value, int decimals, bool thousands)
{
    if (const char* special = SpecialText(value))
        return special;
    Decimal d = ToDecimal(value);
    if (d.exponent > 18)
        return ExponentForm(value, 15, 3); // more integer digits than the runtime keeps
    // Keeps every integer digit plus decimals: 0.05 (exponent -1) with two decimals keeps one
    // digit, while 0.004 keeps none and rounds to zero.
    RoundTo(d, d.exponent + decimals);
    std::string whole;
    if (d.digits.empty() || d.exponent <= 0)
        whole = "0";
    for (int i = 0; i < d.exponent && !d.digits.empty(); ++i) {
        // A comma goes before each digit that leaves a multiple of three digits to its right:
        // exponent 7 gives "1,234,567".
        if (thousands && i > 0 && (d.exponent - i) % 3 == 0)
            whole += ',';
        whole += DigitAt(d, i);
    }
    std::string out = d.negative && !d.digits.empty() ? "-" + whole : whole;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i)
            out += d.digits.empty() ? '0' : DigitAt(d, d.exponent + i);
    }
    return out;
}

// Plain digits while the integer part has at most `precision` digits and the value is
// at least 0.00001; otherwise scientific, "1.5E-7".
std::string GeneralForm(double value, int precision, int expDigits)
{
    if (const char* special = SpecialText(value))
        return special;
    Decimal d = ToDecimal(value);
    RoundTo(d, precision);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    // Example of the plain form: 0.00123 is digits "123" with exponent -2, written as "0", ".",
    // two zeros, then "123".
    if (d.exponent <= precision && d.exponent >= -4) {
        if (d.exponent <= 0)
            out += "0";
        for (int i = 0; i < d.exponent; ++i)
            out += DigitAt(d, i);
        if (count > d.exponent) {
            out += '.';
            for (int i = std::min(d.exponent, 0); i < 0; ++i)
                out += '0';
            out += d.digits.substr(static_cast<size_t>(std::max(d.exponent, 0)));
        }
        return out;
    }
    out += d.digits[0];
    if (count > 1)
        out += "." + d.digits.substr(1);
    // No plus sign here: FloatToStr, with expDigits 0, writes "1.5E-7", while the G directive
    // writes "1.5E-007".
    return out + ExponentText(d.exponent - 1, expDigits, false);
}

// ---- Format ----

class Formatter {
public:
    Formatter(const AnsiString& format, const std::vector<Variant>& args)
        : m_format(format)
        , m_args(args)
    {
    }

    // Text between directives is copied unchanged and "%%" writes one percent; anything else after
    // '%' goes to Specifier, which returns the index after the type letter.
    AnsiString Run()
    {
        AnsiString out;
        size_t i = 0;
        while (i < m_format.size()) {
            const size_t percent = m_format.find('%', i);
            out.append(m_format, i, (percent == AnsiString::npos ? m_format.size() : percent) - i);
            if (percent == AnsiString::npos)
                break;
            i = percent + 1;
            if (i < m_format.size() && m_format[i] == '%') {
                out += '%';
                ++i;
                continue;
            }
            i = Specifier(i, out);
        }
        return out;
    }

private:
    struct Directive {
        bool left = false;
        int width = 0;
        int precision = -1; // -1: none given
    };

    // Example: with a lead byte at offset 30, the walk jumps from 30 to 32, past 31, so the quote
    // stops at 30 bytes.
    [[noreturn]] void Fail(const char* pattern) const
    {
        // The message quotes at most 31 bytes of the pattern and never half a character.
        size_t n = std::min<size_t>(m_format.size(), 31);
        size_t i = 0;
        while (i < n)
            i += IsAnsiLeadByte(static_cast<unsigned char>(m_format[i])) ? 2 : 1;
        if (i > n)
            n = i - 2;
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, pattern, m_format.substr(0, n).c_str());
        throw EFormatError(buffer);
    }
    [[noreturn]] void Invalid() const { Fail("Format '%s' invalid or incompatible with argument"); }

    const Variant& NextArg()
    {
        // Arguments are taken in order; an index directive resets m_next, and later directives
        // continue from there.
        if (m_next >= m_args.size())
            Fail("No argument for format '%s'");
        return m_args[m_next++];
    }

    int IntArg()
    {
        const Variant& v = NextArg();
        // Only an Integer variant is accepted; no conversion from other types is tried.
        if (v.Type() != VarType::Integer)
            Invalid();
        return v.ToInt();
    }

    double FloatArg()
    {
        const Variant& v = NextArg();
        if (v.Type() != VarType::Double && v.Type() != VarType::Date)
            Invalid();
        return v.Type() == VarType::Date ? v.ToDate() : v.ToDouble();
    }

    AnsiString StringArg()
    {
        const Variant& v = NextArg();
        switch (v.Type()) {
        // Empty and Null print as empty text; all other types except arrays and dispatch go
        // through ToString.
        case VarType::Empty:
        case VarType::Null:
            return {};
        case VarType::Array:
        case VarType::Dispatch:
            Invalid();
        default:
            return v.ToString();
        }
    }

    // A number written in the pattern, or "*" for the next argument; false when neither.
    bool Number(size_t& i, int& value)
    {
        // '*' takes the number from the next argument, which must be an Integer.
        if (i < m_format.size() && m_format[i] == '*') {
            ++i;
            value = IntArg();
            return true;
        }
        if (i >= m_format.size() || m_format[i] < '0' || m_format[i] > '9')
            return false;
        value = 0;
        while (i < m_format.size() && m_format[i] >= '0' && m_format[i] <= '9') {
            // The test before each digit refuses any number above 1000009 before it can overflow
            // int.
            if (value > 100000)
                Invalid();
            value = value * 10 + (m_format[i++] - '0');
        }
        return true;
    }

    // Parses "[index:][-][width][.precision]type". Example: "1:-8.3f" selects argument 1, aligns
    // left in eight places and keeps three decimals of the F form.
    size_t Specifier(size_t i, AnsiString& out)
    {
        Directive directive;
        int first = 0;
        bool hasFirst = Number(i, first);
        if (hasFirst && i < m_format.size() && m_format[i] == ':') {
            if (first < 0)
                Invalid();
            m_next = static_cast<size_t>(first);
            hasFirst = false;
            ++i;
        }
        // A '-' counts only before the width; once a number without ':' has been read, that number
        // is already the width.
        if (!hasFirst && i < m_format.size() && m_format[i] == '-') {
            directive.left = true;
            ++i;
        }
        if (hasFirst)
            directive.width = first;
        else if (!Number(i, directive.width))
            directive.width = 0;
        if (directive.width < 0) { // a negative width from "*" aligns left
            directive.left = true;
            directive.width = -directive.width;
        }
        if (i < m_format.size() && m_format[i] == '.') {
            ++i;
            // A '.' with no number after it means precision 0.
            if (!Number(i, directive.precision))
                directive.precision = 0;
        }
        if (i >= m_format.size())
            Invalid();
        // The type letter is upper-cased, so "%d" and "%D" are the same.
        Pad(Convert(UpperAscii(m_format[i]), directive), directive, out);
        return i + 1;
    }

    AnsiString Convert(char type, const Directive& directive)
    {
        switch (type) {
        case 'D': {
            const long long v = IntArg();
            // long long lets the smallest int be negated. The precision's zeros go after the sign:
            // "%.4d" of -42 gives "-0042".
            return WithDigits(std::to_string(v < 0 ? -v : v), directive.precision, v < 0);
        }
        case 'U':
            // Read as a 32-bit unsigned value, -1 prints as 4294967295.
            return WithDigits(std::to_string(static_cast<uint32_t>(IntArg())), directive.precision, false);
        case 'X':
            // Through the int overload, so -1 gives "FFFFFFFF".
            return WithDigits(IntToHex(IntArg(), 1), directive.precision, false);
        case 'E':
            // Without a precision E and G keep 15 significant digits and F and N keep 2 decimals;
            // a given precision is clamped to the shown bounds.
            return ExponentForm(FloatArg(), Clamp(directive.precision, 15, 1, 18), 3);
        case 'F':
            return FixedForm(FloatArg(), Clamp(directive.precision, 2, 0, 18), false);
        case 'G':
            return GeneralForm(FloatArg(), Clamp(directive.precision, 15, 1, 18), 3);
        case 'N':
            return FixedForm(FloatArg(), Clamp(directive.precision, 2, 0, 18), true);
        case 'S': {
            AnsiString s = StringArg();
            // The precision cuts the string to that many bytes.
            if (directive.precision >= 0 && s.size() > static_cast<size_t>(directive.precision))
                s.resize(static_cast<size_t>(directive.precision));
            return s;
        }
        default:
            Invalid();
        }
    }

    static int Clamp(int precision, int fallback, int low, int high)
    {
        if (precision < 0)
            return fallback;
        return std::min(std::max(precision, low), high);
    }

    static AnsiString WithDigits(AnsiString digits, int precision, bool negative)
    {
        if (precision > 0 && digits.size() < static_cast<size_t>(precision))
            digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    static void Pad(const AnsiString& text, const Directive& directive, AnsiString& out)
    {
        // The width only pads with spaces; longer text is never cut.
        const size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
        const size_t fill = text.size() < width ? width - text.size() : 0;
        if (!directive.left)
            out.append(fill, ' ');
        out += text;
        if (directive.left)
            out.append(fill, ' ');
    }

    // Held by reference, so a Formatter must not outlive its pattern and arguments; Format builds
    // and runs one within a single expression.
    const AnsiString& m_format;
    const std::vector<Variant>& m_args;
    size_t m_next = 0;
};

// ---- Case of ANSI text ----

// Changes the case of each character through its Unicode form, keeping a character
// whose other case has no code of the same length in the code page.
AnsiString ChangeAnsiCase(const AnsiString& text, bool upper)
{
    const int cp = AnsiCodePage();
    AnsiString out = text;
    for (size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b < 0x80) {
            out[i] = upper ? UpperAscii(out[i]) : LowerAscii(out[i]);
            ++i;
            continue;
        }
        // A lead byte that is the text's last byte is handled as a one-byte character.
        const size_t len = IsLeadByte(cp, b) && i + 1 < out.size() ? 2 : 1;
        const WideString wide = MultiByteToWide(cp, out.substr(i, len));
        // Only characters that map to a single UTF-16 unit are changed; a '?' result counts as no
        // mapping.
        if (wide.size() == 1 && wide[0] != u'?') {
            const char16_t other = static_cast<char16_t>(upper ? QChar::toUpper(wide[0]) : QChar::toLower(wide[0]));
            if (other != wide[0]) {
                const AnsiString back = WideToMultiByte(cp, WideString(1, other));
                // Replacing only with a code of the same length keeps every byte offset, which
                // StringReplace relies on.
                if (back.size() == len && back != "?")
                    out.replace(i, len, back);
            }
        }
        i += len;
    }
    return out;
}

bool IsAsciiText(const AnsiString& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Byte offset of pattern in text at or after from, starting at a character boundary.
size_t FindAtCharacter(const AnsiString& text, const AnsiString& pattern, size_t from)
{
    // An empty pattern is never found, so AnsiPos of "" gives 0.
    if (pattern.empty())
        return AnsiString::npos;
    for (size_t i = from; i + pattern.size() <= text.size();) {
        if (std::memcmp(text.data() + i, pattern.data(), pattern.size()) == 0)
            return i;
        // Steps over a whole double-byte character, so a match never begins on a trailing byte.
        i += IsAnsiLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return AnsiString::npos;
}

// ---- Numbers from text ----

// Decimal with an optional sign, or hexadecimal after "$" or "0x", which fills the whole
// word ("$FFFFFFFF" is -1 as a 32-bit value). Blanks may precede the number.
bool ParseInteger(const AnsiString& text, bool wide, int64_t& value)
{
    size_t i = 0;
    // Only spaces are skipped in front; anything after the digits, blanks included, stops
    // from_chars short and the text is refused.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint64_t magnitude = 0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    // from_chars into an unsigned value takes no sign, so text such as "+-5" is refused; "0x" with
    // no digits leaves begin at end.
    const auto result = std::from_chars(begin, end, magnitude, base);
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return false;
    if (base == 16) {
        if (!wide && magnitude > 0xFFFFFFFFull)
            return false;
        // Without wide the 32-bit pattern is sign-extended, so "$80000000" becomes the smallest
        // int; a '-' then negates it, and the range check refuses "-$80000000".
        const uint64_t bits = wide ? magnitude : static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(magnitude)));
        const int64_t v = static_cast<int64_t>(negative ? 0 - bits : bits);
        if (!wide && (v < INT32_MIN || v > INT32_MAX))
            return false;
        value = v;
        return true;
    }
    const uint64_t high = wide ? static_cast<uint64_t>(INT64_MAX) : static_cast<uint64_t>(INT32_MAX);
    // A negative value may go one past the positive limit: "-2147483648" is accepted, "2147483648"
    // is not.
    if (magnitude > high + (negative ? 1 : 0))
        return false;
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

[[noreturn]] void RaiseConvert(const AnsiString& text, const char* what)
{
    throw EConvertError("'" + text + "' is not a valid " + what);
}

struct stat StatOf(const AnsiString& path, bool& found)
{
    struct stat info {};
    // An empty path is never passed to stat and counts as not found.
    found = !path.empty() && ::stat(path.c_str(), &info) == 0;
    return info;
}

} // namespace

AnsiString Format(const AnsiString& format, const std::vector<Variant>& args)
{
    return Formatter(format, args).Run();
}

AnsiString Trim(const AnsiString& text)
{
    return TrimLeft(TrimRight(text));
}

AnsiString TrimLeft(const AnsiString& text)
{
    size_t i = 0;
    // Any byte at or below a space counts as blank, control characters included; bytes above 0x7F
    // stay.
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    return text.substr(i);
}

AnsiString TrimRight(const AnsiString& text)
{
    size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ')
        --n;
    return text.substr(0, n);
}

AnsiString UpperCase(const AnsiString& text)
{
    AnsiString out = text;
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

AnsiString LowerCase(const AnsiString& text)
{
    AnsiString out = text;
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

AnsiString AnsiUpperCase(const AnsiString& text)
{
    // Pure ASCII text takes the byte-wise path.
    return IsAsciiText(text) ? UpperCase(text) : ChangeAnsiCase(text, true);
}

AnsiString AnsiLowerCase(const AnsiString& text)
{
    return IsAsciiText(text) ? LowerCase(text) : ChangeAnsiCase(text, false);
}

int CompareStr(const AnsiString& a, const AnsiString& b)
{
    const size_t n = std::min(a.size(), b.size());
    // Bytes compare unsigned; with a common prefix the shorter string is less: "ab" against "abc"
    // gives -1.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareText(const AnsiString& a, const AnsiString& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
        if (x != y)
            return x - y;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(const AnsiString& a, const AnsiString& b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(const AnsiString& a, const AnsiString& b)
{
    // Comparing sizes first is sound because ChangeAnsiCase keeps the byte length.
    return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

int Pos(const AnsiString& sub, const AnsiString& text)
{
    // Positions count bytes from 1, and 0 means no match. The search goes byte by byte, while
    // AnsiPos matches only at character starts.
    if (sub.empty())
        return 0;
    const size_t at = text.find(sub);
    return at == AnsiString::npos ? 0 : static_cast<int>(at) + 1;
}

int AnsiPos(const AnsiString& sub, const AnsiString& text)
{
    const size_t at = FindAtCharacter(text, sub, 0);
    return at == AnsiString::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString StringReplace(const AnsiString& text, const AnsiString& oldPattern, const AnsiString& newPattern,
    ReplaceFlags flags)
{
    const bool ignoreCase = flags & ReplaceFlags::IgnoreCase;
    // Case folding keeps every byte offset, so a match in the folded text is a match in text.
    const AnsiString searched = ignoreCase ? AnsiUpperCase(text) : text;
    const AnsiString pattern = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    AnsiString out;
    size_t from = 0;
    for (;;) {
        // The search resumes after each match, so matches never overlap and inserted text is never
        // searched again; an empty oldPattern returns text unchanged.
        const size_t at = FindAtCharacter(searched, pattern, from);
        if (at == AnsiString::npos)
            break;
        // Copies from the original text, so the unmatched parts keep their case.
        out.append(text, from, at - from);
        out += newPattern;
        from = at + pattern.size();
        if (!(flags & ReplaceFlags::ReplaceAll))
            break;
    }
    out.append(text, from, AnsiString::npos);
    return out;
}

bool TryStrToInt(const AnsiString& text, int& value)
{
    int64_t v = 0;
    // On failure value is left untouched.
    if (!ParseInteger(text, false, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const AnsiString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        RaiseConvert(text, "integer value");
    return value;
}

int StrToIntDef(const AnsiString& text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

int64_t StrToInt64(const AnsiString& text)
{
    int64_t value = 0;
    if (!ParseInteger(text, true, value))
        RaiseConvert(text, "integer value");
    return value;
}

int64_t StrToInt64Def(const AnsiString& text, int64_t defaultValue)
{
    int64_t value = 0;
    return ParseInteger(text, true, value) ? value : defaultValue;
}

AnsiString IntToStr(int value)
{
    return std::to_string(value);
}

AnsiString IntToStr(int64_t value)
{
    return std::to_string(value);
}

AnsiString IntToHex(int value, int digits)
{
    // Through the 32-bit unsigned value, -1 gives "FFFFFFFF" rather than sixteen digits.
    return IntToHex(static_cast<int64_t>(static_cast<uint32_t>(value)), digits);
}

AnsiString IntToHex(int64_t value, int digits)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(value), 16);
    AnsiString hex = UpperCase(AnsiString(buffer, result.ptr));
    // Pads with zeros up to digits, at most 32 places, and never cuts: IntToHex(255, 4) gives
    // "00FF".
    if (digits > 0 && hex.size() < static_cast<size_t>(digits))
        hex.insert(0, static_cast<size_t>(std::min(digits, 32)) - hex.size(), '0');
    return hex;
}

AnsiString FloatToStr(double value)
{
    // 15 significant digits with an unpadded exponent.
    return GeneralForm(value, 15, 0);
}

bool TryStrToFloat(const AnsiString& text, double& value)
{
    const AnsiString t = Trim(text);
    size_t i = 0;
    // One sign is stripped here because from_chars takes no '+'; a second sign right after it is
    // refused.
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        return false;
    // Only plain decimal forms: no "inf", "nan" or hexadecimal floats.
    size_t digits = 0;
    for (size_t j = i; j < t.size(); ++j) {
        const char c = t[j];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return false;
    }
    // Text with no digit at all, such as "." or "e", is refused before parsing.
    if (digits == 0)
        return false;
    double parsed = 0;
    const char* begin = t.data() + i;
    const char* end = t.data() + t.size();
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    // Out-of-range text such as "1e999" fails here as well.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = i > 0 && t[0] == '-' ? -parsed : parsed;
    return true;
}

double StrToFloat(const AnsiString& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        RaiseConvert(text, "floating point value");
    return value;
}

double StrToFloatDef(const AnsiString& text, double defaultValue)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

AnsiString QuotedStr(const AnsiString& text)
{
    AnsiString out = "'";
    for (char c : text) {
        out += c;
        // Each quote is doubled: it's gives 'it''s'.
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    // '/' is the only delimiter; an empty path becomes "/".
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path)
{
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

AnsiString ExtractFilePath(const AnsiString& fileName)
{
    const size_t slash = fileName.rfind('/');
    // Keeps the trailing slash: "a/b.txt" gives "a/"; with no slash the result is empty.
    return slash == AnsiString::npos ? AnsiString() : fileName.substr(0, slash + 1);
}

AnsiString ExtractFileName(const AnsiString& fileName)
{
    const size_t slash = fileName.rfind('/');
    return slash == AnsiString::npos ? fileName : fileName.substr(slash + 1);
}

AnsiString ExtractFileExt(const AnsiString& fileName)
{
    const size_t at = fileName.find_last_of("./");
    // The last '.' or '/' decides, so a dot in a directory name is not an extension: "d.x/f" gives
    // "" and "a.tar.gz" gives ".gz".
    return at != AnsiString::npos && fileName[at] == '.' ? fileName.substr(at) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension)
{
    const size_t at = fileName.find_last_of("./");
    const size_t stem = at != AnsiString::npos && fileName[at] == '.' ? at : fileName.size();
    // Everything from the dot is replaced, so the new extension carries its own dot.
    return fileName.substr(0, stem) + extension;
}

bool FileExists(const AnsiString& fileName)
{
    bool found = false;
    const struct stat info = StatOf(fileName, found);
    // stat follows symbolic links; anything that is not a directory counts as a file.
    return found && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const AnsiString& path)
{
    bool found = false;
    const struct stat info = StatOf(path, found);
    return found && S_ISDIR(info.st_mode);
}

bool ForceDirectories(const AnsiString& path)
{
    const AnsiString dir = ExcludeTrailingPathDelimiter(path);
    // An empty path gives false.
    if (dir.empty())
        return !path.empty(); // "/" always exists
    if (DirectoryExists(dir))
        return true;
    const AnsiString parent = ExtractFilePath(dir);
    // Parents are made first, from the top down: "a/b/c" makes "a", then "a/b", then "a/b/c".
    if (!parent.empty() && parent != dir + "/" && !ForceDirectories(parent))
        return false;
    // When mkdir fails because the directory exists by then, the second test still reports
    // success.
    return ::mkdir(dir.c_str(), 0777) == 0 || DirectoryExists(dir);
}

namespace {

const std::vector<AnsiString>& CommandLine()
{
    // Read on first use only; the language initializes the static once, even with several threads.
    static const std::vector<AnsiString> words = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::vector<AnsiString> list;
        std::size_t start = 0;
        while (start < text.size()) {
            // Each argument ends with a NUL, so the last one ends the loop without an empty entry;
            // an unreadable file gives an empty list.
            const std::size_t end = text.find('\0', start);
            list.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return list;
    }();
    return words;
}

} // namespace

int ParamCount()
{
    // Element 0 is the program, so the count leaves it out.
    return CommandLine().empty() ? 0 : static_cast<int>(CommandLine().size()) - 1;
}

AnsiString ParamStr(int index)
{
    // Index 0 gives the program as started; an out-of-range index gives empty text.
    return index >= 0 && index < static_cast<int>(CommandLine().size()) ? CommandLine()[static_cast<std::size_t>(index)]
                                                                         : AnsiString();
}

} // namespace kvtr
