/*
 * Reaches a component's published properties by name through its property table, and sets a
 * property along a dotted path from text read elsewhere. Each Get/Set pair first asks Published
 * for the named property with a kind predicate, then checks that it is readable or writable, so a
 * missing or mismatched property gives the empty value or no change. SetPropByPath goes through
 * FindProperty instead and picks a conversion by the property's kind. It turns identifier names of
 * the font charset, colour and cursor types into numbers through the three name tables that
 * IdentToInt searches.
 */
#include "infra/PropByName.h"

#include "platform/classes/PropertyTable.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/runtime/Charset.h"
#include "platform/runtime/SysUtils.h"

namespace kvtr {

namespace {

// The class's own published property of that name and kind, or null.
const Property* Published(const TComponent* component, const AnsiString& name, bool (*fits)(const Property&))
{
    if (!component || name.empty())
        return nullptr;
    // The fits predicate rejects a property of another kind, so a string property asked for as an
    // ordinal gives null, just like a missing one.
    const Property* property = component->Properties().Find(name);
    return property && fits(*property) ? property : nullptr;
}

bool IsString(const Property& p) { return p.Kind() == TTypeKind::String; }
bool IsOrdinal(const Property& p) { return p.IsOrdinal(); }
bool IsEvent(const Property& p) { return p.Kind() == TTypeKind::Method; }

// One name-to-number pair of the identifier tables; Value is 64-bit, like the ordinal setters.
struct Ident {
    const char* Name;
    std::int64_t Value;
};

// Names accepted for TFontCharset; Lookup scans the entries in order, so the table needs no
// sorting.
constexpr Ident CharsetIdents[] = {
    {"ANSI_CHARSET", ANSI_CHARSET},         {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SYMBOL_CHARSET", SYMBOL_CHARSET},     {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}, {"HANGEUL_CHARSET", HANGEUL_CHARSET},
    {"JOHAB_CHARSET", 130},                 {"GB2312_CHARSET", GB2312_CHARSET},
    {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET}, {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},               {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},                {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},                {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},                  {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", OEM_CHARSET},
};

constexpr Ident ColorIdents[] = {
    {"clBlack", clBlack},       {"clMaroon", clMaroon},   {"clGreen", clGreen},     {"clOlive", clOlive},
    {"clNavy", clNavy},         {"clPurple", clPurple},   {"clTeal", clTeal},       {"clGray", clGray},
    {"clSilver", clSilver},     {"clRed", clRed},         {"clLime", clLime},       {"clYellow", clYellow},
    {"clBlue", clBlue},         {"clFuchsia", clFuchsia}, {"clAqua", clAqua},       {"clWhite", clWhite},
    {"clNone", clNone},         {"clDefault", clDefault}, {"clWindow", clWindow},   {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},   {"clBtnText", clBtnText}, {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText}, {"clGrayText", clGrayText}, {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText}, {"clCaptionText", clCaptionText}, {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption}, {"clBtnShadow", clBtnShadow}, {"clBtnHighlight", clBtnHighlight},
};

constexpr Ident CursorIdents[] = {
    {"crDefault", crDefault}, {"crNone", crNone},       {"crArrow", crArrow},       {"crCross", crCross},
    {"crIBeam", crIBeam},     {"crSizeNS", crSizeNS},   {"crSizeWE", crSizeWE},     {"crHSplit", crHSplit},
    {"crVSplit", crVSplit},   {"crNo", crNo},           {"crAppStart", crAppStart}, {"crHelp", crHelp},
    {"crHandPoint", crHandPoint}, {"crHourGlass", crHourGlass},
};

template <std::size_t N>
bool Lookup(const Ident (&idents)[N], const AnsiString& name, std::int64_t& value)
{
    // A linear scan with SameText: the first matching entry sets value. On a miss, value is left
    // as the caller had it and false comes back.
    for (const Ident& ident : idents)
        if (SameText(name, ident.Name)) {
            value = ident.Value;
            return true;
        }
    return false;
}

} // namespace

TMethod GetEventByName(const TComponent* component, const AnsiString& name)
{
    const Property* property = Published(component, name, IsEvent);
    // A published event that cannot be read gives the empty TMethod, the same as an absent one.
    return property && property->IsReadable() ? property->GetMethod(*component) : TMethod();
}

void SetEventByName(TComponent* component, const AnsiString& name, const TMethod& method)
{
    // A read-only event property is skipped silently, as a missing one is.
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
    // The 0 for an absent or unreadable property cannot be told apart from a stored 0.
    return property && property->IsReadable() ? property->GetOrd(*component) : 0;
}

void SetOrdPropByName(TComponent* component, const AnsiString& name, std::int64_t value)
{
    if (const Property* property = Published(component, name, IsOrdinal); property && property->IsWritable())
        property->SetOrd(*component, value);
}

bool IdentToInt(const AnsiString& typeName, const AnsiString& ident, std::int64_t& value)
{
    // Type names are compared with SameText. Any type other than these three gives false without
    // looking at ident; for example, ("TBrushStyle", "bsClear") is false.
    if (SameText(typeName, "TFontCharset"))
        return Lookup(CharsetIdents, ident, value);
    if (SameText(typeName, "TColor"))
        return Lookup(ColorIdents, ident, value);
    if (SameText(typeName, "TCursor"))
        return Lookup(CursorIdents, ident, value);
    return false;
}

bool SetPropByPath(TObject* object, const AnsiString& path, const Variant& value)
{
    // FindProperty, the conversions and the setters may throw; every exception deriving from
    // std::exception becomes false.
    try {
        const PropertyRef ref = FindProperty(object, path);
        // ref is false when the path names no property; a read-only property is refused before any
        // conversion is tried.
        if (!ref || !ref.Prop->IsWritable())
            return false;
        const TTypeKind kind = ref.Prop->Kind();
        std::int64_t number = 0;
        // The branch order matters. An identifier name is tried first, so "clRed" on a TColor
        // property becomes its number, while "255" fails IdentToInt and falls to the TryStrToInt
        // branch below.
        if (kind == TTypeKind::Integer && value.IsString() && IdentToInt(ref.Prop->TypeName(), Trim(value.ToString()), number)) {
            ref.Prop->SetOrd(*ref.Instance, number);
        } else if ((kind == TTypeKind::Enumeration || kind == TTypeKind::Set) && value.IsString()) {
            const AnsiString text = Trim(value.ToString());
            if (kind == TTypeKind::Set)
                SetSetProp(ref.Instance, ref.Prop->Name(), text);
            else
                SetPropValue(ref.Instance, ref.Prop->Name(), Variant(text));
        } else if (kind == TTypeKind::Integer && value.IsString()) {
            // A string that is neither a known identifier nor an int, such as "12a", returns false
            // before anything is set.
            int parsed = 0;
            if (!TryStrToInt(Trim(value.ToString()), parsed))
                return false;
            ref.Prop->SetOrd(*ref.Instance, parsed);
        } else {
            // Non-string values, and strings for other kinds, are left to SetPropValue's own
            // conversion.
            SetPropValue(ref.Instance, ref.Prop->Name(), value);
        }
        return true;
    } catch (const std::exception&) {
        return false; // a value that does not fit the property leaves it as it was
    }
}

} // namespace kvtr
