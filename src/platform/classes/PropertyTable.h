#pragma once
// Published properties: one static table per class, inherited, looked up by name without regard to case.

#include "platform/classes/Events.h"
#include "platform/classes/TObject.h"

#include <kvtr/Variant.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kvtr {

enum class TTypeKind { Unknown, Integer, Char, Enumeration, Float, String, Set, Class, Method };

/// An enumeration type: its name and its value names in ordinal order.
struct EnumType {
    const char* Name;
    std::span<const char* const> Values;

    /// Ordinal of a value name (without regard to case), -1 when there is none.
    KVTR_API int IndexOf(std::string_view valueName) const;
    /// Name of an ordinal, "" when out of range.
    KVTR_API const char* NameOf(std::int64_t ordinal) const;
};

inline constexpr const char* BooleanNames[] = {"False", "True"};
inline constexpr EnumType BooleanType{"Boolean", BooleanNames};

namespace detail {
template <typename G>
struct MemberClass {
    using Type = void;
};
template <typename R, typename C, typename... A>
struct MemberClass<R (C::*)(A...)> {
    using Type = C;
};
template <typename R, typename C, typename... A>
struct MemberClass<R (C::*)(A...) const> {
    using Type = C;
};
template <typename R, typename C, typename... A>
struct MemberClass<R (C::*)(A...) noexcept> {
    using Type = C;
};
template <typename R, typename C, typename... A>
struct MemberClass<R (C::*)(A...) const noexcept> {
    using Type = C;
};
// The class a property belongs to: given explicitly, or the more derived of the getter's and
// the setter's classes (a setter may be an override declared further down).
template <typename GC, typename SC>
using Derived = std::conditional_t<std::is_void_v<SC>, GC, std::conditional_t<std::is_void_v<GC>, SC, std::conditional_t<std::is_base_of_v<GC, SC>, SC, GC>>>;
template <typename C, typename G, typename S = void>
using OwnerClass = std::conditional_t<std::is_void_v<C>, Derived<typename MemberClass<G>::Type, typename MemberClass<S>::Type>, C>;
} // namespace detail

/// One published property. Build them with the factories; getters are const member functions
/// (or callables taking `const C&`), setters member functions taking the value (or nullptr for read-only).
class KVTR_API Property {
public:
    template <typename C = void, typename G, typename S>
    static Property Int(const char* name, G get, S set, const char* typeName = "Integer")
    {
        return Ordinal<detail::OwnerClass<C, G, S>>(name, TTypeKind::Integer, typeName, nullptr, get, set);
    }
    template <typename C = void, typename G, typename S>
    static Property Char(const char* name, G get, S set)
    {
        return Ordinal<detail::OwnerClass<C, G, S>>(name, TTypeKind::Char, "Char", nullptr, get, set);
    }
    template <typename C = void, typename G, typename S>
    static Property Enum(const char* name, G get, S set, const EnumType& type)
    {
        return Ordinal<detail::OwnerClass<C, G, S>>(name, TTypeKind::Enumeration, type.Name, &type, get, set);
    }
    template <typename C = void, typename G, typename S>
    static Property Bool(const char* name, G get, S set)
    {
        return Ordinal<detail::OwnerClass<C, G, S>>(name, TTypeKind::Enumeration, BooleanType.Name, &BooleanType, get, set);
    }
    /// A set property; elementType names the element values, typeName the set type ("TFontStyles").
    template <typename C = void, typename G, typename S>
    static Property Set(const char* name, G get, S set, const EnumType& elementType, const char* typeName)
    {
        return Ordinal<detail::OwnerClass<C, G, S>>(name, TTypeKind::Set, typeName, &elementType, get, set);
    }
    template <typename C = void, typename G, typename S>
    static Property Float(const char* name, G get, S set, const char* typeName = "Double")
    {
        using Cls = detail::OwnerClass<C, G, S>;
        Property p(name, TTypeKind::Float, typeName, nullptr);
        p.m_getFloat = [get](const TObject& o) -> double { return static_cast<double>(std::invoke(get, static_cast<const Cls&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.m_setFloat = [set](TObject& o, double v) { std::invoke(set, static_cast<Cls&>(o), v); };
        return p;
    }
    template <typename C = void, typename G, typename S>
    static Property Str(const char* name, G get, S set, const char* typeName = "AnsiString")
    {
        using Cls = detail::OwnerClass<C, G, S>;
        Property p(name, TTypeKind::String, typeName, nullptr);
        p.m_getStr = [get](const TObject& o) -> AnsiString { return std::invoke(get, static_cast<const Cls&>(o)); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.m_setStr = [set](TObject& o, const AnsiString& v) { std::invoke(set, static_cast<Cls&>(o), v); };
        return p;
    }
    /// An object property (TFont, TStrings, a component reference); the class is the getter's pointee.
    template <typename C = void, typename G, typename S>
    static Property Object(const char* name, G get, S set, const char* typeName)
    {
        using Cls = detail::OwnerClass<C, G, S>;
        using Ptr = std::invoke_result_t<G, const Cls&>;
        using T = std::remove_cv_t<std::remove_pointer_t<Ptr>>;
        Property p(name, TTypeKind::Class, typeName, nullptr);
        p.m_getObj = [get](const TObject& o) -> TObject* { return const_cast<T*>(std::invoke(get, static_cast<const Cls&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>) {
            p.m_setObj = [set](TObject& o, TObject* v) {
                T* typed = dynamic_cast<T*>(v);
                if (v && !typed)
                    throw EPropertyError("Invalid property value: object of another class");
                std::invoke(set, static_cast<Cls&>(o), typed);
            };
        }
        return p;
    }
    /// An event property; the type name defaults to the event type's name ("TNotifyEvent").
    template <typename C = void, typename G, typename S>
    static Property Event(const char* name, G get, S set, const char* typeName = nullptr)
    {
        using Cls = detail::OwnerClass<C, G, S>;
        using E = std::decay_t<std::invoke_result_t<G, const Cls&>>;
        Property p(name, TTypeKind::Method, typeName ? typeName : EventTypeName<E>::Value, nullptr);
        p.m_getMethod = [get](const TObject& o) -> TMethod { return std::invoke(get, static_cast<const Cls&>(o)).ToMethod(); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.m_setMethod = [set](TObject& o, const TMethod& m) { std::invoke(set, static_cast<Cls&>(o), E::FromMethod(m)); };
        return p;
    }

    const char* Name() const { return m_name; }
    TTypeKind Kind() const { return m_kind; }
    const char* TypeName() const { return m_typeName; }
    /// Value names of an enumeration, element names of a set; null otherwise.
    const EnumType* Enumeration() const { return m_enum; }
    bool IsOrdinal() const;
    bool IsReadable() const;
    bool IsWritable() const;

    // Typed access; a kind that does not match raises EPropertyError, a missing setter too.
    std::int64_t GetOrd(const TObject& object) const;
    void SetOrd(TObject& object, std::int64_t value) const;
    double GetFloat(const TObject& object) const;
    void SetFloat(TObject& object, double value) const;
    AnsiString GetStr(const TObject& object) const;
    void SetStr(TObject& object, const AnsiString& value) const;
    TObject* GetObject(const TObject& object) const;
    void SetObject(TObject& object, TObject* value) const;
    TMethod GetMethod(const TObject& object) const;
    void SetMethod(TObject& object, const TMethod& value) const;

private:
    Property(const char* name, TTypeKind kind, const char* typeName, const EnumType* enumType)
        : m_name(name), m_kind(kind), m_typeName(typeName), m_enum(enumType)
    {
    }

    template <typename Cls, typename G, typename S>
    static Property Ordinal(const char* name, TTypeKind kind, const char* typeName, const EnumType* enumType, G get, S set)
    {
        using V = std::decay_t<std::invoke_result_t<G, const Cls&>>;
        Property p(name, kind, typeName, enumType);
        p.m_getOrd = [get](const TObject& o) -> std::int64_t { return ToOrd(std::invoke(get, static_cast<const Cls&>(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.m_setOrd = [set](TObject& o, std::int64_t v) { std::invoke(set, static_cast<Cls&>(o), FromOrd<V>(v)); };
        return p;
    }
    template <typename V>
    static std::int64_t ToOrd(const V& v)
    {
        if constexpr (std::is_enum_v<V> || std::is_arithmetic_v<V>)
            return static_cast<std::int64_t>(v);
        else
            return static_cast<std::int64_t>(v.ToInt());
    }
    template <typename V>
    static V FromOrd(std::int64_t v)
    {
        if constexpr (std::is_same_v<V, bool>)
            return v != 0;
        else if constexpr (std::is_enum_v<V> || std::is_arithmetic_v<V>)
            return static_cast<V>(v);
        else
            return V::FromInt(v);
    }

    const char* m_name;
    TTypeKind m_kind;
    const char* m_typeName;
    const EnumType* m_enum;
    std::function<std::int64_t(const TObject&)> m_getOrd;
    std::function<void(TObject&, std::int64_t)> m_setOrd;
    std::function<double(const TObject&)> m_getFloat;
    std::function<void(TObject&, double)> m_setFloat;
    std::function<AnsiString(const TObject&)> m_getStr;
    std::function<void(TObject&, const AnsiString&)> m_setStr;
    std::function<TObject*(const TObject&)> m_getObj;
    std::function<void(TObject&, TObject*)> m_setObj;
    std::function<TMethod(const TObject&)> m_getMethod;
    std::function<void(TObject&, const TMethod&)> m_setMethod;
};

/// The published properties of one class plus those it inherits; also carries the class name
/// and the parent class, so it doubles as the class's type information.
class KVTR_API PropertyTable {
public:
    static PropertyTable Root(const char* className, std::initializer_list<Property> properties);
    static PropertyTable Derive(const char* className, const PropertyTable& parent, std::initializer_list<Property> properties);
    // A table lives in its class's function-local static; it is never copied or moved.
    PropertyTable(const PropertyTable&) = delete;
    PropertyTable& operator=(const PropertyTable&) = delete;

    const char* ClassName() const { return m_className; }
    const PropertyTable* Parent() const { return m_parent; }
    bool InheritsFrom(std::string_view className) const;

    /// The property of that name (without regard to case), own before inherited; null when none.
    const Property* Find(std::string_view name) const;
    /// Every property reachable from this class, inherited ones first, each name once.
    const std::vector<const Property*>& All() const { return m_all; }

private:
    PropertyTable(const char* className, const PropertyTable* parent, std::initializer_list<Property> properties);

    struct Entry {
        std::string_view Key; ///< the name as declared; compared without regard to case
        const Property* Prop;
    };
    const char* m_className;
    const PropertyTable* m_parent;
    std::vector<Property> m_own;
    std::vector<const Property*> m_all;
    std::vector<Entry> m_sorted;
};

} // namespace kvtr
