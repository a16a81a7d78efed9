#include "infra/PropByName.h"

#include "platform/classes/PropertyTable.h"
#include "platform/classes/TComponent.h"

namespace kvtr {

namespace {

// The class's own published property of that name and kind, or null.
const Property* Published(const TComponent* component, const AnsiString& name, bool (*fits)(const Property&))
{
    if (!component || name.empty())
        return nullptr;
    const Property* property = component->Properties().Find(name);
    return property && fits(*property) ? property : nullptr;
}

bool IsString(const Property& p) { return p.Kind() == TTypeKind::String; }
bool IsOrdinal(const Property& p) { return p.IsOrdinal(); }
bool IsEvent(const Property& p) { return p.Kind() == TTypeKind::Method; }

} // namespace

TMethod GetEventByName(const TComponent* component, const AnsiString& name)
{
    const Property* property = Published(component, name, IsEvent);
    return property && property->IsReadable() ? property->GetMethod(*component) : TMethod();
}

void SetEventByName(TComponent* component, const AnsiString& name, const TMethod& method)
{
    if (const Property* property = Published(component, name, IsEvent); property && property->IsWritable())
        property->SetMethod(*component, method);
}

AnsiString GetStrPropByName(const TComponent* component, const AnsiString& name)
{
    const Property* property = Published(component, name, IsString);
    return property && property->IsReadable() ? property->GetStr(*component) : AnsiString();
}

void SetStrPropByName(TComponent* component, const AnsiString& name, const AnsiString& text)
{
    if (const Property* property = Published(component, name, IsString); property && property->IsWritable())
        property->SetStr(*component, text);
}

std::int64_t GetOrdPropByName(const TComponent* component, const AnsiString& name)
{
    const Property* property = Published(component, name, IsOrdinal);
    return property && property->IsReadable() ? property->GetOrd(*component) : 0;
}

void SetOrdPropByName(TComponent* component, const AnsiString& name, std::int64_t value)
{
    if (const Property* property = Published(component, name, IsOrdinal); property && property->IsWritable())
        property->SetOrd(*component, value);
}

} // namespace kvtr
