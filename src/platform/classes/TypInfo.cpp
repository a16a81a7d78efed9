/*
 * Resolves property paths through each object's published property tables and reads or writes the
 * value found, converting by the property's kind. Every accessor first calls FindProperty, which
 * walks dotted segments through class-kind properties to the object that holds the last one. A
 * path that cannot be resolved reads as 0, "", an empty method or an Empty Variant, and is not
 * written. Writers raise EPropertyError only when the property exists but has the wrong kind or
 * gets an unknown value name. Enumerations and sets map between ordinals or bit masks and the
 * value names in the property's EnumType.
 */
#include "platform/classes/TypInfo.h"

#include <cstdio>
#include <string>

namespace kvtr {

PropertyRef FindProperty(const TObject* object, std::string_view path)
{
    // The cast lets the returned ref carry a writable instance for the setters.
    TObject* instance = const_cast<TObject*>(object);
    while (instance) {
        const std::size_t dot = path.find('.');
        const Property* prop = instance->Properties().Find(path.substr(0, dot));
        if (!prop)
            return {};
        if (dot == std::string_view::npos)
            return {instance, prop};
        // Only class-kind properties can be stepped through. For "Font.Charset", "Font" must be a
        // class property, and its object then resolves "Charset".
        if (prop->Kind() != TTypeKind::Class)
            return {};
        // A null sub-object ends the loop, and the result is an empty ref.
        instance = prop->GetObject(*instance);
        path.remove_prefix(dot + 1);
    }
    return {};
}

bool HasProperty(const TObject* object, std::string_view path)
{
    return static_cast<bool>(FindProperty(object, path));
}

TTypeKind PropertyKind(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->Kind() : TTypeKind::Unknown;
}

const char* PropertyTypeName(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->TypeName() : "";
}

std::int64_t GetOrdProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->GetOrd(*ref.Instance) : 0;
}

void SetOrdProp(TObject* object, std::string_view path, std::int64_t value)
{
    if (const PropertyRef ref = FindProperty(object, path))
        ref.Prop->SetOrd(*ref.Instance, value);
}

AnsiString GetEnumProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref || ref.Prop->Kind() != TTypeKind::Enumeration)
        return {};
    return ref.Prop->Enumeration()->NameOf(ref.Prop->GetOrd(*ref.Instance));
}

void SetEnumProp(TObject* object, std::string_view path, std::string_view valueName)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref)
        return;
    // A missing property is ignored silently, but an existing property of the wrong kind raises.
    if (ref.Prop->Kind() != TTypeKind::Enumeration)
        throw EPropertyError(std::string("Property ") + ref.Prop->Name() + " is not an enumeration");
    const int ordinal = ref.Prop->Enumeration()->IndexOf(valueName);
    if (ordinal < 0)
        throw EPropertyError("Invalid property value " + std::string(valueName));
    ref.Prop->SetOrd(*ref.Instance, ordinal);
}

AnsiString GetSetProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref || ref.Prop->Kind() != TTypeKind::Set)
        return {};
    const std::int64_t bits = ref.Prop->GetOrd(*ref.Instance);
    const EnumType& names = *ref.Prop->Enumeration();
    AnsiString text = "[";
    // Bit i selects value name i, up to 32 names. With names fsBold, fsItalic, fsUnderline and
    // bits 5 (binary 101), the result is "[fsBold,fsUnderline]". An empty set gives "[]".
    for (std::size_t i = 0; i < names.Values.size() && i < 32; ++i) {
        if (!(bits & (std::int64_t(1) << i)))
            continue;
        if (text.size() > 1)
            text += ',';
        text += names.Values[i];
    }
    return text + "]";
}

void SetSetProp(TObject* object, std::string_view path, std::string_view value)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref)
        return;
    if (ref.Prop->Kind() != TTypeKind::Set)
        throw EPropertyError(std::string("Property ") + ref.Prop->Name() + " is not a set");
    std::int64_t bits = 0;
    std::size_t pos = 0;
    // The test is <=, so the segment after the last comma is still read. Stripping spaces and
    // brackets from each end lets "[fsBold, fsItalic]" give bits 3, and "[]" gives 0.
    while (pos <= value.size()) {
        std::size_t end = value.find(',', pos);
        if (end == std::string_view::npos)
            end = value.size();
        std::string_view item = value.substr(pos, end - pos);
        while (!item.empty() && (item.front() == ' ' || item.front() == '['))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == ']'))
            item.remove_suffix(1);
        if (!item.empty()) {
            const int ordinal = ref.Prop->Enumeration()->IndexOf(item);
            // An unknown name raises before SetOrd runs, so the property keeps its old value.
            if (ordinal < 0)
                throw EPropertyError("Invalid property value " + std::string(item));
            bits |= std::int64_t(1) << ordinal;
        }
        pos = end + 1;
    }
    ref.Prop->SetOrd(*ref.Instance, bits);
}

double GetFloatProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->GetFloat(*ref.Instance) : 0.0;
}

void SetFloatProp(TObject* object, std::string_view path, double value)
{
    if (const PropertyRef ref = FindProperty(object, path))
        ref.Prop->SetFloat(*ref.Instance, value);
}

AnsiString GetStrProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->GetStr(*ref.Instance) : AnsiString();
}

void SetStrProp(TObject* object, std::string_view path, const AnsiString& value)
{
    if (const PropertyRef ref = FindProperty(object, path))
        ref.Prop->SetStr(*ref.Instance, value);
}

TObject* GetObjectProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->GetObject(*ref.Instance) : nullptr;
}

void SetObjectProp(TObject* object, std::string_view path, TObject* value)
{
    if (const PropertyRef ref = FindProperty(object, path))
        ref.Prop->SetObject(*ref.Instance, value);
}

TMethod GetMethodProp(const TObject* object, std::string_view path)
{
    const PropertyRef ref = FindProperty(object, path);
    return ref ? ref.Prop->GetMethod(*ref.Instance) : TMethod();
}

void SetMethodProp(TObject* object, std::string_view path, const TMethod& value)
{
    if (const PropertyRef ref = FindProperty(object, path))
        ref.Prop->SetMethod(*ref.Instance, value);
}

Variant GetPropValue(const TObject* object, std::string_view path, bool enumNames)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref)
        return Variant();
    const Property& p = *ref.Prop;
    switch (p.Kind()) {
    case TTypeKind::Integer:
    case TTypeKind::Set:
        // A set comes back as its bit mask, not as names.
        return Variant(static_cast<int>(p.GetOrd(*ref.Instance)));
    case TTypeKind::Char:
        return Variant(AnsiString(1, static_cast<char>(p.GetOrd(*ref.Instance))));
    case TTypeKind::Enumeration:
        // Boolean is an enumeration told apart by its type name, and it comes back as a bool
        // Variant.
        if (std::string_view(p.TypeName()) == BooleanType.Name)
            return Variant(p.GetOrd(*ref.Instance) != 0);
        if (enumNames)
            return Variant(AnsiString(p.Enumeration()->NameOf(p.GetOrd(*ref.Instance))));
        return Variant(static_cast<int>(p.GetOrd(*ref.Instance)));
    case TTypeKind::Float:
        return Variant(p.GetFloat(*ref.Instance));
    case TTypeKind::String:
        return Variant(p.GetStr(*ref.Instance));
    default:
        // Kinds not listed here, such as objects and methods, give Null, while a missing property
        // gives Empty.
        return Variant::Null();
    }
}

void SetPropValue(TObject* object, std::string_view path, const Variant& value)
{
    const PropertyRef ref = FindProperty(object, path);
    if (!ref)
        return;
    const Property& p = *ref.Prop;
    switch (p.Kind()) {
    case TTypeKind::Integer:
    case TTypeKind::Set:
        p.SetOrd(*ref.Instance, value.ToInt());
        break;
    case TTypeKind::Char: {
        // A string supplies its first byte, and an empty string stores 0. Any other Variant is
        // converted to an integer and its low byte is kept.
        const AnsiString text = value.IsString() ? value.ToString() : AnsiString(1, static_cast<char>(value.ToInt()));
        p.SetOrd(*ref.Instance, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
        break;
    }
    case TTypeKind::Enumeration:
        // A string is looked up as a value name when the property has an EnumType. A Boolean
        // Variant stores 1 or 0, and anything else is stored as an integer ordinal.
        if (value.IsString() && p.Enumeration() != nullptr) {
            const AnsiString name = value.ToString();
            const int ordinal = p.Enumeration()->IndexOf(name);
            if (ordinal < 0)
                throw EPropertyError("Invalid property value " + name);
            p.SetOrd(*ref.Instance, ordinal);
        } else if (value.Type() == VarType::Boolean) {
            p.SetOrd(*ref.Instance, value.ToBool() ? 1 : 0);
        } else {
            p.SetOrd(*ref.Instance, value.ToInt());
        }
        break;
    case TTypeKind::Float:
        p.SetFloat(*ref.Instance, value.ToDouble());
        break;
    case TTypeKind::String:
        p.SetStr(*ref.Instance, value.ToString());
        break;
    default:
        // Unlike a missing property, which is ignored, an existing property of an unlisted kind
        // raises.
        throw EPropertyError(std::string("Property ") + p.Name() + " cannot take a variant");
    }
}

} // namespace kvtr
