/*
 * Implements Variant and VariantArray. A Variant holds one alternative of m_value, and Type() is
 * that alternative's index, so the VarType enumerators must list the alternatives in the same
 * order. The To... conversions switch on that kind, parse text through the local trimming,
 * integer, float and date helpers, and throw EConvertError for text that does not parse and
 * EVariantError for kinds with no conversion. Arrays sit behind ArrayBox, which deep-copies, so
 * copying a Variant copies its elements. Call, Get and Put forward to the held automation object,
 * and VariantArray keeps one or two dimensions with their bounds and all elements row by row in
 * one vector.
 */
#include <kvtr/Variant.h>

#include <kvtr/Automation.h>

#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace kvtr {

namespace {

const char* const InvalidConversion = "Invalid variant type conversion";
const char* const IndexOutOfBounds = "Variant or safe array index out of bounds";

// [[noreturn]] lets each conversion switch end in a default that calls this with no return after
// it.
[[noreturn]] void RaiseInvalidConversion()
{
    throw EVariantError(InvalidConversion);
}

[[noreturn]] void RaiseOutOfBounds()
{
    throw EVariantError(IndexOutOfBounds);
}

std::string_view TrimSpaces(std::string_view text)
{
    // Every byte up to and including a space counts as blank, so tabs, line ends and other control
    // bytes are trimmed too.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Round half to even, as the original runtime rounds a float into an integer.
int RoundToInt(double value)
{
    // nearbyint rounds in the current rounding mode: 2.5 gives 2, 3.5 gives 4. Infinite values and
    // values outside int range throw instead of wrapping.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        throw EVariantError("Variant overflow");
    return static_cast<int>(rounded);
}

// Decimal with an optional sign, or "$" / "0x" hexadecimal; surrounding blanks are allowed.
bool ParseInteger(std::string_view text, int& result)
{
    return TryStrToInt(AnsiString(TrimSpaces(text)), result);
}

bool ParseDouble(std::string_view text, double& result)
{
    text = TrimSpaces(text);
    // std::from_chars accepts a leading '-' but not '+', so one '+' is removed here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
    // The whole trimmed text must be read, so "1.5x" fails; values out of range set ec, and "inf"
    // and "nan", which from_chars accepts, fail the isfinite check.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(result);
}

// Case folding covers ASCII a–z only; all other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'a' && a[i] <= 'z') ? char(a[i] - 32) : a[i];
        const char y = (b[i] >= 'a' && b[i] <= 'z') ? char(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Reads digits [pos, pos+count) as a number; false when any is not a digit.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxCount, int& value)
{
    // Reads at most maxCount digits, stops at the first non-digit and leaves pos on it; true when
    // at least one digit was read. With maxCount 2, "123" reads 12 and leaves pos on "3".
    value = 0;
    std::size_t count = 0;
    while (pos < text.size() && count < maxCount && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count > 0;
}

bool ParseTime(std::string_view text, double& fraction)
{
    std::size_t pos = 0;
    int hour = 0, minute = 0, second = 0;
    // Hours and minutes each take one or two digits with a colon between, so "9:05" and "09:05"
    // pass and "905" fails.
    if (!ReadNumber(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' || !ReadNumber(text, pos, 2, minute))
        return false;
    // Seconds are optional, but anything after the minutes must be a colon followed by digits.
    if (pos < text.size() && (text[pos++] != ':' || !ReadNumber(text, pos, 2, second)))
        return false;
    // Trailing text such as " PM" fails, and so does any time TryEncodeTime refuses.
    return pos == text.size() && TryEncodeTime(hour, minute, second, 0, fraction);
}

// "YYYY/MM/DD" or "YYYY-MM-DD", optionally followed by " hh:nn[:ss]"; or a time alone.
bool ParseDate(std::string_view text, double& result)
{
    text = TrimSpaces(text);
    double time = 0;
    // Text with neither '/' nor '-' is a time alone, and the result is its day fraction.
    if (text.find_first_of("/-") == std::string_view::npos)
        return ParseTime(text, result);
    const std::size_t blank = text.find(' ');
    // Everything after the first blank must parse as a time; a tail that does not parse fails the
    // whole date rather than being ignored.
    if (blank != std::string_view::npos && !ParseTime(TrimSpaces(text.substr(blank + 1)), time))
        return false;
    const std::string_view date = text.substr(0, blank);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0;
    // The year takes one to four digits, and month and day one or two; both separators must be the
    // same character, so mixing '/' and '-' fails.
    if (!ReadNumber(date, pos, 4, year) || pos >= date.size())
        return false;
    const char separator = date[pos++];
    if ((separator != '/' && separator != '-') || !ReadNumber(date, pos, 2, month) || pos >= date.size()
        || date[pos++] != separator || !ReadNumber(date, pos, 2, day) || pos != date.size())
        return false;
    double days = 0;
    // A date TryEncodeDate refuses fails; the time part is added only to a valid day count, and
    // with no time part, time stays 0.
    if (!TryEncodeDate(year, month, day, days))
        return false;
    result = ComposeDateTime(days, time);
    return true;
}

WideString AsciiToWide(const std::string& text)
{
    // Widens each char to one char16_t with no code-page mapping; ToWide uses it for texts that
    // ToString makes from non-string kinds.
    return WideString(text.begin(), text.end());
}

// The shortest text that reads back as the same double; plain digits between 1E-5 and 1E15,
// else "d.dddE[-]x", as the original runtime shows a float.
std::string VarFloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    char buffer[64];
    // Scientific form with no precision gives the shortest digits that read back the same: 1234.5
    // gives "1.2345e+03".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, end); // "-d.ddde+XX"
    const std::size_t e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    std::string sign;
    std::string mantissa = sci.substr(0, e);
    if (mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // Exponents of 15 or more, or below -5, use E notation: 1.5e20 gives "1.5E20", 1e-6 gives
    // "1E-6".
    if (exponent >= 15 || exponent < -5) {
        std::string result = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            result += "." + digits.substr(1);
        return result + "E" + std::to_string(exponent);
    }
    // Leading zeros for small values: 0.00125 has digits "125" and exponent -3, giving "0." + "00"
    // + "125".
    if (exponent < 0)
        return sign + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    // Whole numbers are padded with zeros: 1.2e5 has digits "12" and exponent 5, so four zeros
    // follow, giving "120000".
    if (digits.size() <= std::size_t(exponent) + 1)
        return sign + digits + std::string(std::size_t(exponent) + 1 - digits.size(), '0');
    // Otherwise the point follows exponent + 1 digits: 1234.5 has digits "12345" and exponent 3,
    // giving "1234.5".
    return sign + digits.substr(0, std::size_t(exponent) + 1) + "." + digits.substr(std::size_t(exponent) + 1);
}

} // namespace

// ---- Variant::ArrayBox ----

Variant::ArrayBox::ArrayBox(std::unique_ptr<VariantArray> a)
    : array(std::move(a))
{
}

// Copies the array rather than the pointer, so copies of a Variant hold separate arrays and a
// change through one is not seen in the other.
Variant::ArrayBox::ArrayBox(const ArrayBox& other)
    : array(std::make_unique<VariantArray>(*other.array))
{
}

// A moved-from box holds a null pointer, so its Variant must be assigned before its array is read
// again.
Variant::ArrayBox::ArrayBox(ArrayBox&& other) noexcept = default;

Variant::ArrayBox& Variant::ArrayBox::operator=(const ArrayBox& other)
{
    // The check skips a needless copy when a box is assigned to itself.
    if (this != &other)
        array = std::make_unique<VariantArray>(*other.array);
    return *this;
}

Variant::ArrayBox& Variant::ArrayBox::operator=(ArrayBox&& other) noexcept = default;
Variant::ArrayBox::~ArrayBox() = default;

// ---- Variant ----

Variant::Variant() = default;
Variant::Variant(int value) : m_value(value) {}
Variant::Variant(bool value) : m_value(value) {}
Variant::Variant(double value) : m_value(value) {}
// A null pointer becomes an empty String, so the kind is String, not Empty.
Variant::Variant(const char* value) : m_value(AnsiString(value ? value : "")) {}
Variant::Variant(const AnsiString& value) : m_value(value) {}
Variant::Variant(AnsiString&& value) : m_value(std::move(value)) {}
Variant::Variant(const char16_t* value) : m_value(WideString(value ? value : u"")) {}
Variant::Variant(const WideString& value) : m_value(value) {}
Variant::Variant(WideString&& value) : m_value(std::move(value)) {}
Variant::Variant(std::shared_ptr<IAutomation> object)
    : m_value(std::move(object))
{
    // A nil object reference is an unassigned value, as with the original dispatch variants.
    if (!std::get<std::shared_ptr<IAutomation>>(m_value))
        m_value = std::monostate();
}
Variant::Variant(const VariantArray& array) : m_value(ArrayBox(std::make_unique<VariantArray>(array))) {}
Variant::Variant(VariantArray&& array) : m_value(ArrayBox(std::make_unique<VariantArray>(std::move(array)))) {}
Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

// Null is a separate kind from the default Empty: IsNull is true and IsEmpty is false.
Variant Variant::Null()
{
    Variant v;
    v.m_value = NullValue();
    return v;
}

// The double is kept as it is, but its kind is Date, so ToString formats it with DateTimeToStr
// instead of as a number.
Variant Variant::FromDate(double dateTime)
{
    Variant v;
    v.m_value = DateValue{dateTime};
    return v;
}

VarType Variant::Type() const { return static_cast<VarType>(m_value.index()); }
bool Variant::IsEmpty() const { return Type() == VarType::Empty; }
bool Variant::IsNull() const { return Type() == VarType::Null; }
bool Variant::IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
bool Variant::IsArray() const { return Type() == VarType::Array; }
bool Variant::IsString() const { return Type() == VarType::String || Type() == VarType::OleStr; }
bool Variant::IsWide() const { return Type() == VarType::OleStr; }

AnsiString Variant::ToString() const
{
    switch (Type()) {
    case VarType::Empty:
    case VarType::Null:
        // Empty and Null both give "" rather than throwing.
        return {};
    case VarType::Integer:
        return std::to_string(std::get<int>(m_value));
    case VarType::Boolean:
        return std::get<bool>(m_value) ? "True" : "False";
    case VarType::Double:
        return VarFloatToStr(std::get<double>(m_value));
    case VarType::Date:
        return DateTimeToStr(std::get<DateValue>(m_value).value);
    case VarType::String:
        return std::get<AnsiString>(m_value);
    case VarType::OleStr:
        return WideToAnsi(std::get<WideString>(m_value));
    default:
        // Dispatch and Array have no text form and throw EVariantError.
        RaiseInvalidConversion();
    }
}

WideString Variant::ToWide() const
{
    switch (Type()) {
    case VarType::String:
        // Narrow text goes through AnsiToWide, so its code-page bytes are mapped rather than just
        // widened.
        return AnsiToWide(std::get<AnsiString>(m_value));
    case VarType::OleStr:
        return std::get<WideString>(m_value);
    default:
        return AsciiToWide(ToString()); // every other kind renders in ASCII
    }
}

int Variant::ToInt() const
{
    switch (Type()) {
    case VarType::Empty:
        return 0;
    case VarType::Integer:
        return std::get<int>(m_value);
    case VarType::Boolean:
        return std::get<bool>(m_value) ? -1 : 0;
    case VarType::Double:
        return RoundToInt(std::get<double>(m_value));
    case VarType::Date:
        return RoundToInt(std::get<DateValue>(m_value).value);
    case VarType::String:
    case VarType::OleStr: {
        const AnsiString text = ToString();
        int result = 0;
        double real = 0;
        // Integer syntax is tried first, so "$1F" and "0x10" read exactly; after that the text is
        // read as a float and rounded, so " 2.5 " gives 2 and "1e3" gives 1000.
        if (ParseInteger(text, result))
            return result;
        // A float text too large for int throws EConvertError here instead of RoundToInt's
        // overflow error.
        if (ParseDouble(text, real) && std::fabs(std::nearbyint(real)) <= std::numeric_limits<int>::max())
            return RoundToInt(real);
        throw EConvertError("'" + text + "' is not a valid integer value");
    }
    default:
        // Null, Dispatch and Array throw EVariantError; Null is not read as 0.
        RaiseInvalidConversion();
    }
}

bool Variant::ToBool() const
{
    switch (Type()) {
    case VarType::Empty:
        return false;
    case VarType::Boolean:
        return std::get<bool>(m_value);
    case VarType::Integer:
        return std::get<int>(m_value) != 0;
    case VarType::Double:
        return std::get<double>(m_value) != 0;
    case VarType::Date:
        return std::get<DateValue>(m_value).value != 0;
    case VarType::String:
    case VarType::OleStr: {
        const AnsiString text = ToString();
        const std::string_view trimmed = TrimSpaces(text);
        // After trimming, "True" or "False" in any ASCII case, or else any float text: "0.0" is
        // false and " -2 " is true. Hex text such as "$1" throws, unlike in ToInt.
        if (EqualsNoCase(trimmed, "True"))
            return true;
        if (EqualsNoCase(trimmed, "False"))
            return false;
        double number = 0;
        if (ParseDouble(trimmed, number))
            return number != 0;
        throw EConvertError("'" + text + "' is not a valid boolean value");
    }
    default:
        // Null throws here, while Empty gives false.
        RaiseInvalidConversion();
    }
}

double Variant::ToDouble() const
{
    switch (Type()) {
    case VarType::Empty:
        return 0;
    case VarType::Integer:
        return std::get<int>(m_value);
    case VarType::Boolean:
        return std::get<bool>(m_value) ? -1 : 0;
    case VarType::Double:
        return std::get<double>(m_value);
    case VarType::Date:
        return std::get<DateValue>(m_value).value;
    case VarType::String:
    case VarType::OleStr: {
        const AnsiString text = ToString();
        double result = 0;
        int integer = 0;
        // Float syntax comes first; integer syntax is a fallback for forms from_chars does not
        // read, such as hex.
        if (ParseDouble(text, result))
            return result;
        if (ParseInteger(text, integer)) // "$1F" reads as a number too
            return integer;
        throw EConvertError("'" + text + "' is not a valid floating point value");
    }
    default:
        RaiseInvalidConversion();
    }
}

double Variant::ToDate() const
{
    switch (Type()) {
    case VarType::String:
    case VarType::OleStr: {
        const AnsiString text = ToString();
        double result = 0;
        if (ParseDate(text, result))
            return result;
        throw EConvertError("'" + text + "' is not a valid date");
    }
    default:
        return ToDouble();
    }
}

std::shared_ptr<IAutomation> Variant::ToObject() const
{
    // Empty gives nullptr, matching the constructor that stores a null object as Empty; every
    // other kind except Dispatch throws.
    if (IsEmpty())
        return nullptr;
    if (Type() != VarType::Dispatch)
        RaiseInvalidConversion();
    return std::get<std::shared_ptr<IAutomation>>(m_value);
}

const VariantArray& Variant::Array() const
{
    if (!IsArray())
        throw EVariantError("Variant is not an array");
    return *std::get<ArrayBox>(m_value).array;
}

VariantArray& Variant::Array()
{
    if (!IsArray())
        throw EVariantError("Variant is not an array");
    return *std::get<ArrayBox>(m_value).array;
}

// DimCount gives 0 for a non-array; the other forwards below throw through Array() instead.
int Variant::DimCount() const { return IsArray() ? Array().DimCount() : 0; }
int Variant::LowBound(int dim) const { return Array().LowBound(dim); }
int Variant::HighBound(int dim) const { return Array().HighBound(dim); }
Variant& Variant::operator[](int index) { return Array()[index]; }
const Variant& Variant::operator[](int index) const { return Array()[index]; }
Variant& Variant::At(int i, int j) { return Array().At(i, j); }
const Variant& Variant::At(int i, int j) const { return Array().At(i, j); }

bool Variant::operator==(const Variant& other) const
{
    // Different kinds never compare equal: Integer 1 and Double 1.0 differ, and so do a String and
    // an OleStr holding the same text.
    if (m_value.index() != other.m_value.index())
        return false;
    switch (Type()) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::Integer:
        return std::get<int>(m_value) == std::get<int>(other.m_value);
    case VarType::Boolean:
        return std::get<bool>(m_value) == std::get<bool>(other.m_value);
    case VarType::Double:
        // Follows IEEE comparison, so a Variant holding NaN is not equal to itself.
        return std::get<double>(m_value) == std::get<double>(other.m_value);
    case VarType::Date:
        return std::get<DateValue>(m_value).value == std::get<DateValue>(other.m_value).value;
    case VarType::String:
        return std::get<AnsiString>(m_value) == std::get<AnsiString>(other.m_value);
    case VarType::OleStr:
        return std::get<WideString>(m_value) == std::get<WideString>(other.m_value);
    case VarType::Dispatch:
        // Objects compare by pointer identity, not by content.
        return std::get<std::shared_ptr<IAutomation>>(m_value) == std::get<std::shared_ptr<IAutomation>>(other.m_value);
    case VarType::Array:
        // Bounds first, then elements, recursing through nested Variants.
        return Array() == other.Array();
    }
    return false;
}

std::shared_ptr<IAutomation> Variant::Object(const std::string& name) const
{
    // Throws EOleError naming the member, and an Empty Variant throws here too, unlike ToObject.
    if (Type() != VarType::Dispatch)
        throw EOleError("Cannot reach '" + name + "': the variant does not hold an automation object");
    return std::get<std::shared_ptr<IAutomation>>(m_value);
}

Variant Variant::Call(const std::string& name, std::vector<Variant> args) const
{
    // args is taken by value so that CallRef can take it by reference; changes the callee makes to
    // the arguments are lost with this copy.
    return CallRef(name, args);
}

// The local reference keeps the object alive through the call, even when the callee
// clears the variant that holds it.
Variant Variant::CallRef(const std::string& name, std::vector<Variant>& args) const
{
    const std::shared_ptr<IAutomation> object = Object(name);
    return object->Invoke(name, args);
}

Variant Variant::Get(const std::string& name) const
{
    // The local reference keeps the object alive through the call, as in CallRef.
    const std::shared_ptr<IAutomation> object = Object(name);
    return object->GetProperty(name);
}

void Variant::Put(const std::string& name, const Variant& value) const
{
    const std::shared_ptr<IAutomation> object = Object(name);
    object->SetProperty(name, value);
}

std::string Variant::Debug() const
{
    switch (Type()) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::Date:
        return "Date(" + FormatDateTime("yyyy/mm/dd hh:nn:ss", std::get<DateValue>(m_value).value) + ")";
    case VarType::String: {
        std::string result = "\"";
        for (unsigned char c : std::get<AnsiString>(m_value)) {
            // Printable ASCII is kept, except the backslash, which is escaped with everything
            // else, so each backslash in the output starts an escape: a line feed shows as \x0A.
            if (c >= 0x20 && c < 0x7F && c != '\\') {
                result += char(c);
            } else {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
                result += buffer;
            }
        }
        return result + "\"";
    }
    case VarType::OleStr: {
        std::string result = "L\"";
        for (char16_t c : std::get<WideString>(m_value)) {
            if (c >= 0x20 && c < 0x7F && c != '\\') {
                result += char(c);
            } else {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
                result += buffer;
            }
        }
        return result + "\"";
    }
    case VarType::Dispatch:
        return "Dispatch";
    case VarType::Array: {
        const VariantArray& array = Array();
        std::string result = "[";
        // One dimension prints as "[a, b]"; two dimensions print each row in its own brackets,
        // "[[a, b], [c, d]]".
        if (array.DimCount() == 1) {
            for (int i = array.LowBound(); i <= array.HighBound(); ++i)
                result += (i > array.LowBound() ? ", " : "") + array[i].Debug();
        } else {
            for (int i = array.LowBound(1); i <= array.HighBound(1); ++i) {
                result += i > array.LowBound(1) ? ", [" : "[";
                for (int j = array.LowBound(2); j <= array.HighBound(2); ++j)
                    result += (j > array.LowBound(2) ? ", " : "") + array.At(i, j).Debug();
                result += "]";
            }
        }
        return result + "]";
    }
    default:
        // Integer, Boolean and Double print as ToString gives them.
        return ToString();
    }
}

// ---- VariantArray ----

namespace {

void CheckBounds(int low, int high)
{
    // high may be one below low, which gives an empty dimension; anything lower throws, so (0, -1)
    // is empty and (0, -2) throws.
    if (high < low - 1)
        throw EVariantError("Variant array bounds error");
}

} // namespace

VariantArray::VariantArray() = default;

VariantArray::VariantArray(int low, int high)
{
    CheckBounds(low, high);
    m_low[0] = low;
    m_high[0] = high;
    m_items.resize(std::size_t(Count(1)));
}

VariantArray::VariantArray(int low1, int high1, int low2, int high2)
{
    CheckBounds(low1, high1);
    CheckBounds(low2, high2);
    m_dims = 2;
    m_low[0] = low1;
    m_high[0] = high1;
    m_low[1] = low2;
    m_high[1] = high2;
    // Elements are stored row by row: Count(1) rows of Count(2) elements each.
    m_items.resize(std::size_t(Count(1)) * std::size_t(Count(2)));
}

VariantArray::VariantArray(std::vector<Variant>&& items)
    : m_items(std::move(items))
{
    // The count must fit an int bound; an empty vector gives high bound -1, an empty array.
    if (m_items.size() > std::size_t(std::numeric_limits<int>::max()))
        throw EVariantError("Variant array bounds error");
    m_high[0] = int(m_items.size()) - 1;
}

int VariantArray::DimCount() const { return m_dims; }

int VariantArray::LowBound(int dim) const
{
    if (dim < 1 || dim > m_dims)
        RaiseOutOfBounds();
    return m_low[dim - 1];
}

int VariantArray::HighBound(int dim) const
{
    if (dim < 1 || dim > m_dims)
        RaiseOutOfBounds();
    return m_high[dim - 1];
}

// An empty dimension, where high is low - 1, counts 0.
int VariantArray::Count(int dim) const { return HighBound(dim) - LowBound(dim) + 1; }

Variant& VariantArray::operator[](int index)
{
    // Reuses the const overload's bounds check; the object itself is not const here, so writing
    // through the result is allowed.
    return const_cast<Variant&>(std::as_const(*this)[index]);
}

const Variant& VariantArray::operator[](int index) const
{
    if (m_dims != 1 || index < m_low[0] || index > m_high[0])
        RaiseOutOfBounds();
    // Subtracting the low bound maps low..high to 0..Count-1: with bounds 1..3, index 2 is element
    // 1.
    return m_items[std::size_t(index - m_low[0])];
}

Variant& VariantArray::At(int i, int j)
{
    return const_cast<Variant&>(std::as_const(*this).At(i, j));
}

const Variant& VariantArray::At(int i, int j) const
{
    if (m_dims != 2 || i < m_low[0] || i > m_high[0] || j < m_low[1] || j > m_high[1])
        RaiseOutOfBounds();
    // Row-major offset: with bounds 1..2 by 0..2, At(2, 1) is element 1 * 3 + 1 = 4.
    return m_items[std::size_t(i - m_low[0]) * std::size_t(Count(2)) + std::size_t(j - m_low[1])];
}

void VariantArray::Redim(int high)
{
    // Only the last dimension changes and its low bound stays; a high below low - 1 throws before
    // anything changes.
    const int last = m_dims - 1;
    CheckBounds(m_low[last], high);
    if (m_dims == 1) {
        // resize keeps the leading elements and fills new ones with Empty.
        m_items.resize(std::size_t(high - m_low[0] + 1));
        m_high[0] = high;
        return;
    }
    // Rows keep their elements; each row grows or shrinks at its end.
    const std::size_t rows = std::size_t(Count(1));
    const std::size_t oldColumns = std::size_t(Count(2));
    const std::size_t newColumns = std::size_t(high - m_low[1] + 1);
    // A new vector is needed because the row length shifts every row's offset: growing 2x2 to 2x3
    // moves row 1 from offset 2 to 3, and new cells stay Empty.
    std::vector<Variant> items(rows * newColumns);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < std::min(oldColumns, newColumns); ++c)
            items[r * newColumns + c] = std::move(m_items[r * oldColumns + c]);
    m_items = std::move(items);
    m_high[1] = high;
}

bool VariantArray::operator==(const VariantArray& other) const
{
    if (m_dims != other.m_dims)
        return false;
    for (int d = 0; d < m_dims; ++d)
        if (m_low[d] != other.m_low[d] || m_high[d] != other.m_high[d])
            return false;
    // Uses Variant::operator==, so nested arrays compare element by element.
    return m_items == other.m_items;
}

// ---- free functions ----

Variant VarArrayCreate(int low, int high)
{
    return Variant(VariantArray(low, high));
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    // Bounds are 0..size-1, so an empty list gives 0..-1, an empty array.
    VariantArray array(0, int(values.size()) - 1);
    int i = 0;
    for (const Variant& value : values)
        array[i++] = value;
    return Variant(std::move(array));
}

Variant VarArrayOf(const std::vector<Variant>& values)
{
    VariantArray array(0, int(values.size()) - 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        array[int(i)] = values[i];
    return Variant(std::move(array));
}

Variant VarArrayOf(std::vector<Variant>&& values)
{
    // Moves the vector in whole instead of assigning element by element as the other overloads do.
    return Variant(VariantArray(std::move(values)));
}

bool VarIsArray(const Variant& v)
{
    return v.IsArray();
}

bool VarIsEmptyOrNull(const Variant& v)
{
    return v.IsEmptyOrNull();
}

} // namespace kvtr
