#pragma once
// The value type of every interface between the host, the module and the servers.

#include <kvtr/Exception.h>
#include <kvtr/Export.h>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kvtr {

/// Bytes in the machine's ANSI code page (or another code page the caller names).
using AnsiString = std::string;
/// UTF-16 text, as automation passes it.
using WideString = std::u16string;

class IAutomation;
class VariantArray;

/// The deepest nesting of containers that a reader of outside data (JSON text, the wire format)
/// accepts: an array at the top is one level, an array inside it two, and so on (in JSON text
/// every array and every object counts). The values this system exchanges are a few levels deep;
/// a much deeper value would be copied, written and freed by recursion that exhausts the stack.
inline constexpr int MaxVariantDepth = 64;

/// The kind a Variant holds.
enum class VarType {
    Empty,    ///< unassigned
    Null,
    Integer,  ///< 32-bit signed
    Boolean,
    Double,
    Date,     ///< days since 1899-12-30, fraction = time of day
    String,   ///< AnsiString (byte string)
    OleStr,   ///< WideString (UTF-16)
    Dispatch, ///< automation object reference
    Array,
};

/// A tagged value. Copying copies arrays by value; automation objects are shared.
class KVTR_API Variant {
public:
    Variant();
    Variant(int value);
    Variant(bool value);
    Variant(double value);
    Variant(const char* value);
    Variant(const AnsiString& value);
    Variant(AnsiString&& value);
    Variant(const char16_t* value);
    Variant(const WideString& value);
    Variant(WideString&& value);
    Variant(std::shared_ptr<IAutomation> object);
    /// Any automation object held by a shared pointer of its own class.
    template <class T>
        requires(!std::same_as<T, IAutomation> && std::convertible_to<T*, IAutomation*>)
    Variant(std::shared_ptr<T> object)
        : Variant(std::shared_ptr<IAutomation>(std::move(object)))
    {
    }
    Variant(const VariantArray& array);
    Variant(VariantArray&& array);
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    static Variant Null();
    /// A date-time value (days since 1899-12-30).
    static Variant FromDate(double dateTime);

    VarType Type() const;
    bool IsEmpty() const;
    bool IsNull() const;
    /// True for an unassigned or null value.
    bool IsEmptyOrNull() const;
    bool IsArray() const;
    bool IsString() const; ///< byte or wide string
    bool IsWide() const;

    // Conversions, as the original runtime does them; an unconvertible value raises
    // EVariantError (wrong type) or EConvertError (text that is not a number or date).
    /// A wide string becomes bytes in the machine's ANSI code page; null and empty give "".
    AnsiString ToString() const;
    /// A byte string is decoded from the machine's ANSI code page.
    WideString ToWide() const;
    int ToInt() const;
    bool ToBool() const;
    double ToDouble() const;
    double ToDate() const;
    std::shared_ptr<IAutomation> ToObject() const;

    /// The held byte string itself, to read it without a copy; nullptr when the value holds
    /// anything else (no conversion is made).
    const AnsiString* StringPtr() const noexcept { return std::get_if<AnsiString>(&m_value); }
    /// The held array without the check of Array(); nullptr when the value is not an array.
    VariantArray* ArrayPtr() noexcept
    {
        ArrayBox* box = std::get_if<ArrayBox>(&m_value);
        return box ? box->array.get() : nullptr;
    }
    const VariantArray* ArrayPtr() const noexcept
    {
        const ArrayBox* box = std::get_if<ArrayBox>(&m_value);
        return box ? box->array.get() : nullptr;
    }

    // Array access. Raise EVariantError when the value is not an array or the index is out of bounds.
    const VariantArray& Array() const;
    VariantArray& Array();
    int DimCount() const;
    int LowBound(int dim = 1) const;
    int HighBound(int dim = 1) const;
    Variant& operator[](int index);
    const Variant& operator[](int index) const;
    Variant& At(int i, int j);
    const Variant& At(int i, int j) const;

    /// Strict equality of kind and value (arrays element by element); used by tests and comparisons.
    bool operator==(const Variant& other) const;

    /// Late-bound automation call on a Dispatch value: Call("GetMessage", {code}).
    /// The arguments are passed by value: what the callee writes into them is dropped.
    /// Raises EOleError when this value is not an automation object or the name is unknown.
    Variant Call(const std::string& name, std::vector<Variant> args = {}) const;
    /// The same call with by-reference ("var") arguments: args holds, after the call,
    /// what the callee left in each of them.
    ///   std::vector<Variant> args{table, code, dbName, key, Variant()};
    ///   bool found = validator.CallRef("QueryData", args).ToBool();
    ///   Variant result = args[4];
    Variant CallRef(const std::string& name, std::vector<Variant>& args) const;
    /// The same call naming the caller's own variables, each passed by reference:
    ///   Variant key = ..., result;
    ///   server.CallVars("ChangeConName", key, name);   // key and name may change
    template <class... Vars>
        requires(std::same_as<Vars, Variant> && ...)
    Variant CallVars(const std::string& name, Vars&... vars) const
    {
        std::vector<Variant> args{vars...};
        Variant result = CallRef(name, args);
        std::size_t i = 0;
        ((vars = std::move(args[i++])), ...);
        return result;
    }
    /// Property read and write on a Dispatch value; EOleError as for Call.
    Variant Get(const std::string& name) const;
    void Put(const std::string& name, const Variant& value) const;

    /// A readable rendering for logs and test output (not the ANSI conversion).
    std::string Debug() const;

private:
    struct NullValue {
    };
    struct DateValue {
        double value = 0;
    };
    // Owns an array; copying copies the array, moving moves the pointer only.
    struct ArrayBox {
        explicit ArrayBox(std::unique_ptr<VariantArray> array);
        ArrayBox(const ArrayBox& other);
        ArrayBox(ArrayBox&& other) noexcept;
        ArrayBox& operator=(const ArrayBox& other);
        ArrayBox& operator=(ArrayBox&& other) noexcept;
        ~ArrayBox();
        std::unique_ptr<VariantArray> array;
    };
    // The alternatives are in the order of VarType, so index() is the type.
    using Storage = std::variant<std::monostate, NullValue, int, bool, double, DateValue, AnsiString, WideString,
                                 std::shared_ptr<IAutomation>, ArrayBox>;
    Storage m_value;

    std::shared_ptr<IAutomation> Object(const std::string& name) const;
};

/// A one- or two-dimensional array of Variants with any lower and upper bounds.
class KVTR_API VariantArray {
public:
    /// An empty one-dimensional array [0..-1].
    VariantArray();
    /// A one-dimensional array [low..high] of empty values.
    VariantArray(int low, int high);
    /// A two-dimensional array [low1..high1, low2..high2].
    VariantArray(int low1, int high1, int low2, int high2);
    /// A one-dimensional array [0..size-1] that takes over items.
    explicit VariantArray(std::vector<Variant>&& items);

    int DimCount() const;
    int LowBound(int dim = 1) const;
    int HighBound(int dim = 1) const;
    /// Number of elements in dimension dim (High - Low + 1).
    int Count(int dim = 1) const;

    Variant& operator[](int index);
    const Variant& operator[](int index) const;
    Variant& At(int i, int j);
    const Variant& At(int i, int j) const;

    /// Every element in storage order (row by row in two dimensions), for loops that visit them
    /// all without the bounds checks of operator[] and At.
    std::span<Variant> Items() noexcept { return m_items; }
    std::span<const Variant> Items() const noexcept { return m_items; }

    /// Changes the upper bound of the last dimension, keeping the elements that remain.
    void Redim(int high);

    bool operator==(const VariantArray& other) const;

private:
    int m_dims = 1;
    int m_low[2] = {0, 0};
    int m_high[2] = {-1, -1};
    std::vector<Variant> m_items;
};

/// VarArrayCreate([low, high]): a one-dimensional array of empty values.
KVTR_API Variant VarArrayCreate(int low, int high);
/// VarArrayOf([...]): a zero-based one-dimensional array of the given values.
KVTR_API Variant VarArrayOf(std::initializer_list<Variant> values);
KVTR_API Variant VarArrayOf(const std::vector<Variant>& values);
/// The same, taking over the values without copying them.
KVTR_API Variant VarArrayOf(std::vector<Variant>&& values);

/// VarIsArray / VarIsEmpty / VarIsNull as free functions.
KVTR_API bool VarIsArray(const Variant& v);
KVTR_API bool VarIsEmptyOrNull(const Variant& v);

} // namespace kvtr
