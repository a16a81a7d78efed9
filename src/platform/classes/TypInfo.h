#pragma once
// Reading and writing published properties by name. A name may be a dotted path through object
// properties ("Font.Charset"). A missing property reads as empty (0, "", null) and is not written.

#include "platform/classes/PropertyTable.h"

#include <kvtr/Variant.h>

#include <cstdint>
#include <string_view>

namespace kvtr {

/// A property resolved along a path: the object that holds it and the property itself.
struct PropertyRef {
    TObject* Instance = nullptr;
    const Property* Prop = nullptr;
    explicit operator bool() const { return Instance && Prop; }
};

/// Resolves "Name" or "Obj.Sub.Name"; an empty ref when any step is missing or not an object.
KVTR_API PropertyRef FindProperty(const TObject* object, std::string_view path);
KVTR_API bool HasProperty(const TObject* object, std::string_view path);
KVTR_API TTypeKind PropertyKind(const TObject* object, std::string_view path);
/// "" when there is no such property.
KVTR_API const char* PropertyTypeName(const TObject* object, std::string_view path);

// Ordinal kinds: integer, char, enumeration (Boolean too), set.
KVTR_API std::int64_t GetOrdProp(const TObject* object, std::string_view path);
KVTR_API void SetOrdProp(TObject* object, std::string_view path, std::int64_t value);
/// The value's name of an enumeration property ("True", "alClient"); "" when missing.
KVTR_API AnsiString GetEnumProp(const TObject* object, std::string_view path);
/// Sets an enumeration by value name; raises EPropertyError for an unknown name.
KVTR_API void SetEnumProp(TObject* object, std::string_view path, std::string_view valueName);
/// A set as "[fsBold,fsItalic]".
KVTR_API AnsiString GetSetProp(const TObject* object, std::string_view path);
KVTR_API void SetSetProp(TObject* object, std::string_view path, std::string_view value);

KVTR_API double GetFloatProp(const TObject* object, std::string_view path);
KVTR_API void SetFloatProp(TObject* object, std::string_view path, double value);
KVTR_API AnsiString GetStrProp(const TObject* object, std::string_view path);
KVTR_API void SetStrProp(TObject* object, std::string_view path, const AnsiString& value);
KVTR_API TObject* GetObjectProp(const TObject* object, std::string_view path);
KVTR_API void SetObjectProp(TObject* object, std::string_view path, TObject* value);
KVTR_API TMethod GetMethodProp(const TObject* object, std::string_view path);
KVTR_API void SetMethodProp(TObject* object, std::string_view path, const TMethod& value);

/// Any property as a Variant: ordinals as integers (enumerations as their value name when
/// enumNames is true), floats, strings; objects and events give Null; missing gives Empty.
KVTR_API Variant GetPropValue(const TObject* object, std::string_view path, bool enumNames = true);
/// Writes a Variant by the property's kind (an enumeration accepts a value name or an ordinal).
KVTR_API void SetPropValue(TObject* object, std::string_view path, const Variant& value);

} // namespace kvtr
