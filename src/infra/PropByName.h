#pragma once
// Published properties and events of a component, reached by their plain names.
// A missing component, an empty name or a property the class does not publish (or publishes with
// another kind) makes a read give its empty value and a write do nothing. Whether a class publishes
// a property at all is HasProperty of the platform's type information.

#include "platform/classes/Events.h"

#include <kvtr/Variant.h>

#include <cstdint>

namespace kvtr {

class TComponent;

/// The handler of an event property; empty code and data when absent.
TMethod GetEventByName(const TComponent* component, const AnsiString& name);
/// Assigns a handler; raises EPropertyError when the handler is of another event type.
void SetEventByName(TComponent* component, const AnsiString& name, const TMethod& method);
AnsiString GetStrPropByName(const TComponent* component, const AnsiString& name);
void SetStrPropByName(TComponent* component, const AnsiString& name, const AnsiString& text);
/// Integer, character, enumeration and set properties; 0 when absent.
std::int64_t GetOrdPropByName(const TComponent* component, const AnsiString& name);
void SetOrdPropByName(TComponent* component, const AnsiString& name, std::int64_t value);

/// Sets the published property a dotted path names ("Font.Charset") on object. An integer property
/// whose type has identifier names (character sets, colours, cursors) takes a known name as its
/// number ("GB2312_CHARSET", "clRed"); an enumeration or a set takes its text trimmed; anything else
/// converts to the property's type. False when the path, the property or the value does not fit;
/// nothing is changed then.
bool SetPropByPath(TObject* object, const AnsiString& path, const Variant& value);
/// The number of an identifier of an integer type ("TFontCharset", "TColor", "TCursor"); false
/// when the type has no such identifier.
bool IdentToInt(const AnsiString& typeName, const AnsiString& ident, std::int64_t& value);

} // namespace kvtr
