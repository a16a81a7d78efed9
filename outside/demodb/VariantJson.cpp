/*
 * Converts Variants to JSON text and back. Writing recurses through Write, which picks a form for
 * each VarType and hands strings, doubles and arrays to helpers that append to one output string.
 * Reading runs a recursive-descent Reader over the text. Plain JSON values map straight to
 * variants, while an object is first read as a list of members and then turned by Tagged into
 * Empty, a date or an array with its bounds. Nesting is counted while reading, so input that is
 * too deep fails with EConvertError before recursion goes further.
 */
#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kvtr::demodb {
namespace {

// ---- writing ----

// Control characters are written as \u escapes, DEL and the C1 controls too (JSON would allow
// them raw), so that the text can be shown on a terminal as it is.
void WriteString(std::string& out, const std::string& utf8)
{
    out += '"';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", next);
            ++i;
            out += buffer;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Bytes from 0x80 up pass through unchanged, so multibyte UTF-8 characters stay raw.
            if (c < 0x20 || c == 0x7f) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void WriteDouble(std::string& out, double value)
{
    // JSON has no NaN or infinity, so they are written as null and come back as Null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // A whole double such as 3 would print as "3" and be read back as an Integer; the ".0" keeps
    // it a Double.
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".0";
    out += text;
}

void Write(std::string& out, const Variant& value, int codePage);

void WriteItems(std::string& out, const VariantArray& array, int codePage)
{
    out += '[';
    for (int i = array.LowBound(); i <= array.HighBound(); ++i) {
        if (i > array.LowBound())
            out += ',';
        Write(out, array[i], codePage);
    }
    out += ']';
}

void WriteArray(std::string& out, const VariantArray& array, int codePage)
{
    // Both lower bounds are stored, with each row listing the second dimension: bounds 1..2 by
    // 0..1 give {"low":[1,0],"rows":[[a,b],[c,d]]}.
    if (array.DimCount() == 2) {
        out += "{\"low\":[" + std::to_string(array.LowBound(1)) + "," + std::to_string(array.LowBound(2)) + "],\"rows\":[";
        for (int i = array.LowBound(1); i <= array.HighBound(1); ++i) {
            if (i > array.LowBound(1))
                out += ',';
            out += '[';
            for (int j = array.LowBound(2); j <= array.HighBound(2); ++j) {
                if (j > array.LowBound(2))
                    out += ',';
                Write(out, array.At(i, j), codePage);
            }
            out += ']';
        }
        out += "]}";
        return;
    }
    // A bare list carries no bounds, so it is kept for zero-based arrays; bounds 1..3 instead give
    // {"low":1,"items":[...]}.
    if (array.LowBound() == 0) {
        WriteItems(out, array, codePage);
        return;
    }
    out += "{\"low\":" + std::to_string(array.LowBound()) + ",\"items\":";
    WriteItems(out, array, codePage);
    out += '}';
}

void Write(std::string& out, const Variant& value, int codePage)
{
    switch (value.Type()) {
    // Empty and automation objects are written as objects that Tagged recognises by their key, and
    // both read back as Empty.
    case VarType::Empty: out += "{\"empty\":true}"; break;
    case VarType::Null: out += "null"; break;
    case VarType::Integer: out += std::to_string(value.ToInt()); break;
    case VarType::Boolean: out += value.ToBool() ? "true" : "false"; break;
    case VarType::Double: WriteDouble(out, value.ToDouble()); break;
    case VarType::Date:
        // The readable text is for people; reading uses only the serial.
        out += "{\"date\":\"" + DateTimeText(value.ToDate()) + "\",\"serial\":";
        WriteDouble(out, value.ToDate());
        out += '}';
        break;
    // Byte strings are decoded through the code page, so after reading they come back as wide
    // strings, like OleStr.
    case VarType::String: WriteString(out, CodePageToUtf8(codePage, value.ToString())); break;
    case VarType::OleStr: WriteString(out, WideToUtf8(value.ToWide())); break;
    case VarType::Dispatch: out += "{\"object\":true}"; break;
    case VarType::Array: WriteArray(out, value.Array(), codePage); break;
    }
}

// ---- reading: a small recursive-descent JSON parser ----

class Reader {
public:
    explicit Reader(const std::string& text)
        : m_text(text)
    {
    }

    Variant Document()
    {
        Variant value = Value();
        SkipSpace();
        // Only whitespace may follow the single top-level value.
        if (m_pos != m_text.size())
            Fail("unexpected text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EConvertError("invalid JSON at offset " + std::to_string(m_pos) + ": " + what);
    }

    void SkipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c))
            Fail(std::string("expected '") + c + "'");
    }

    bool Word(const char* word)
    {
        const std::string w(word);
        // Matches a prefix only: "nullx" takes "null" and leaves "x" for the caller to refuse.
        if (m_text.compare(m_pos, w.size(), w) != 0)
            return false;
        m_pos += w.size();
        return true;
    }

    Variant Value()
    {
        SkipSpace();
        if (m_pos >= m_text.size())
            Fail("unexpected end");
        const char c = m_text[m_pos];
        if (c == '{' || c == '[') {
            // Refused before going deeper: the parser and the value it builds recurse per level.
            if (++m_depth > MaxVariantDepth)
                Fail("nested deeper than " + std::to_string(MaxVariantDepth) + " levels");
            Variant value = c == '{' ? Object() : VarArrayOf(List());
            --m_depth;
            return value;
        }
        // Every JSON string is decoded from UTF-8 into a wide string.
        if (c == '"')
            return Variant(Utf8ToWide(String()));
        if (Word("null"))
            return Variant::Null();
        if (Word("true"))
            return Variant(true);
        if (Word("false"))
            return Variant(false);
        // Anything else must be a number; text that is not one fails in Number as "expected a
        // value" or "bad number".
        return Number();
    }

    std::vector<Variant> List()
    {
        Expect('[');
        std::vector<Variant> items;
        // Take skips whitespace, so "[ ]" is an empty list.
        if (Take(']'))
            return items;
        do
            items.push_back(Value());
        while (Take(','));
        Expect(']');
        return items;
    }

    Variant Number()
    {
        const size_t start = m_pos;
        // Collects the characters a number may use, without checking their order; from_chars
        // decides afterwards, and any characters it leaves unread make the number fail.
        while (m_pos < m_text.size() && std::string_view("+-0123456789.eE").find(m_text[m_pos]) != std::string_view::npos)
            ++m_pos;
        const std::string text = m_text.substr(start, m_pos - start);
        if (text.empty())
            Fail("expected a value");
        // Only an integer text within 32-bit range becomes an Integer; "3000000000" does not fit
        // and is read again as the Double 3e9.
        if (text.find_first_of(".eE") == std::string::npos) {
            long long n = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
            if (r.ec == std::errc() && r.ptr == text.data() + text.size() && n >= INT32_MIN && n <= INT32_MAX)
                return Variant(static_cast<int>(n));
        }
        double d = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            Fail("bad number " + text);
        return Variant(d);
    }

    static void AppendUtf8(std::string& out, unsigned code)
    {
        // Encodes one code point in 1 to 4 bytes; for example, 0xE9 gives C3 A9.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    unsigned Hex4()
    {
        if (m_pos + 4 > m_text.size())
            Fail("short \\u escape");
        unsigned code = 0;
        const auto r = std::from_chars(m_text.data() + m_pos, m_text.data() + m_pos + 4, code, 16);
        // from_chars stops at the first character that is not hex, so a stop short of four digits
        // means a bad escape.
        if (r.ptr != m_text.data() + m_pos + 4)
            Fail("bad \\u escape");
        m_pos += 4;
        return code;
    }

    std::string String()
    {
        Expect('"');
        std::string out;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            char c = m_text[m_pos++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                Fail("unfinished escape");
            c = m_text[m_pos++];
            switch (c) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned code = Hex4();
                if (code >= 0xD800 && code < 0xDC00 && m_text.compare(m_pos, 2, "\\u") == 0) {
                    m_pos += 2;
                    code = 0x10000 + ((code - 0xD800) << 10) + (Hex4() - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            default: out += c;
            }
        }
        Expect('"');
        return out;
    }

    Variant Object()
    {
        Expect('{');
        std::vector<std::pair<std::string, Variant>> members;
        if (!Take('}')) {
            do {
                SkipSpace();
                std::string key = String();
                Expect(':');
                // Keys may repeat; Member returns the first member with a key.
                members.emplace_back(std::move(key), Value());
            } while (Take(','));
            Expect('}');
        }
        return Tagged(members);
    }

    static const Variant* Member(const std::vector<std::pair<std::string, Variant>>& members, const char* key)
    {
        for (const auto& [k, v] : members)
            if (k == key)
                return &v;
        return nullptr;
    }

    Variant Tagged(const std::vector<std::pair<std::string, Variant>>& members) const
    {
        // The tests run in order: a key "empty" or "object" gives Empty whatever its value; then a
        // numeric "serial" gives a date; then "low" with "items", then "low" with "rows"; any
        // other object fails.
        if (Member(members, "empty") || Member(members, "object"))
            return Variant();
        // An Integer serial is accepted too, so 45413 is that day at midnight.
        if (const Variant* serial = Member(members, "serial"); serial && (serial->Type() == VarType::Double || serial->Type() == VarType::Integer))
            return Variant::FromDate(serial->ToDouble());
        const Variant* low = Member(members, "low");
        if (const Variant* items = Member(members, "items"); low && items && items->IsArray()) {
            const VariantArray& source = items->Array();
            const int from = LowBound(*low);
            // A lower bound of 1 with 3 items gives bounds 1..3, and item i is copied to index 1 +
            // i.
            VariantArray array(from, from + source.Count() - 1);
            for (int i = 0; i < source.Count(); ++i)
                array[from + i] = source[i];
            return Variant(std::move(array));
        }
        if (const Variant* rows = Member(members, "rows"); low && rows && low->IsArray() && rows->IsArray()) {
            const VariantArray& lows = low->Array();
            if (lows.Count() != 2)
                Fail("a two-dimensional array whose lower bounds are not a pair");
            return Rows(LowBound(lows[lows.LowBound()]), LowBound(lows[lows.LowBound() + 1]), rows->Array());
        }
        Fail("an object that is not a tagged value");
    }

    static constexpr int MaxLowBound = 1'000'000;

    // A stored lower bound: an integer well inside the range of array bounds, so that a bound
    // plus a count never overflows (arrays here start at 0 or 1; a million either way is plenty).
    int LowBound(const Variant& low) const
    {
        if (low.Type() != VarType::Integer || low.ToInt() < -MaxLowBound || low.ToInt() > MaxLowBound)
            Fail("an array bound that is not an integer between -" + std::to_string(MaxLowBound) + " and " + std::to_string(MaxLowBound));
        return low.ToInt();
    }

    Variant Rows(int low1, int low2, const VariantArray& rows) const
    {
        for (int i = 0; i < rows.Count(); ++i)
            if (!rows[rows.LowBound() + i].IsArray())
                Fail("a row of a two-dimensional array that is not an array");
        // The first row sets the width: cells a shorter row lacks are left as the array was built,
        // and cells a longer row has beyond the width are dropped.
        const int width = rows.Count() > 0 ? rows[rows.LowBound()].Array().Count() : 0;
        // With no rows the first dimension runs from low1 to low1 - 1.
        VariantArray array(low1, low1 + rows.Count() - 1, low2, low2 + width - 1);
        for (int i = 0; i < rows.Count(); ++i)
            for (int j = 0; j < width && j < rows[i].Array().Count(); ++j)
                array.At(low1 + i, low2 + j) = rows[i][j];
        return Variant(std::move(array));
    }

    const std::string& m_text;
    size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

std::string VariantToJson(const Variant& value, int narrowCodePage)
{
    std::string out;
    Write(out, value, narrowCodePage);
    return out;
}

Variant VariantFromJson(const std::string& json)
{
    // The Reader keeps a reference to json and is used only inside this call.
    return Reader(json).Document();
}

std::string DateTimeText(double serial)
{
    // Separators quoted: the process-wide time separator is a setting.
    return FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", serial);
}

} // namespace kvtr::demodb
