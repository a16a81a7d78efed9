/*
 * Implements checked, typed access to a single published property and builds each class's property
 * table. Each Get method checks only that its getter exists. Each Set method checks the declared
 * kind first, then that a setter exists, and raises EPropertyError when either check fails. The
 * table constructor copies the parent's flattened list, lets own properties replace inherited ones
 * of the same name, and builds a sorted index. Find runs a binary search over that index with the
 * same case-blind order the sort used.
 */
#include "platform/classes/PropertyTable.h"

#include <algorithm>

namespace kvtr {

namespace {

// Folds ASCII letters only; any other byte passes through unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Property and class names are ASCII identifiers.
int CompareNoCase(std::string_view a, std::string_view b)
{
    // Compares only the common prefix here; the lengths settle the result after the loop.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]);
        const char y = Lower(b[i]);
        // Compares as unsigned so that bytes above 127 sort after ASCII, which keeps the order the
        // same on platforms where char is signed.
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // A prefix sorts first: "Tag" against "tagx" matches for three characters and then returns -1
    // because it is shorter.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

[[noreturn]] void KindError(const Property& p, const char* wanted)
{
    throw EPropertyError(std::string("Property ") + p.Name() + " is not " + wanted);
}

[[noreturn]] void ReadOnlyError(const Property& p)
{
    throw EPropertyError(std::string("Property ") + p.Name() + " is read-only");
}

} // namespace

int EnumType::IndexOf(std::string_view valueName) const
{
    // Takes the first case-blind match, so "true" finds index 1 in BooleanNames.
    for (std::size_t i = 0; i < Values.size(); ++i)
        if (CompareNoCase(Values[i], valueName) == 0)
            return static_cast<int>(i);
    return -1;
}

const char* EnumType::NameOf(std::int64_t ordinal) const
{
    // The negative check comes before the cast, because casting -1 to size_t would wrap to a huge
    // value.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= Values.size())
        return "";
    return Values[static_cast<std::size_t>(ordinal)];
}

bool Property::IsOrdinal() const
{
    return m_kind == TTypeKind::Integer || m_kind == TTypeKind::Char || m_kind == TTypeKind::Enumeration || m_kind == TTypeKind::Set;
}

bool Property::IsReadable() const
{
    // A property is readable when any one of its getters is set.
    return m_getOrd || m_getFloat || m_getStr || m_getObj || m_getMethod;
}

bool Property::IsWritable() const
{
    return m_setOrd || m_setFloat || m_setStr || m_setObj || m_setMethod;
}

std::int64_t Property::GetOrd(const TObject& object) const
{
    // Each factory fills only the getter of its own kind, so a missing getter here means the
    // property is not ordinal, and the error names the kind.
    if (!m_getOrd)
        KindError(*this, "ordinal");
    return m_getOrd(object);
}

void Property::SetOrd(TObject& object, std::int64_t value) const
{
    // The kind is checked before the setter, so a read-only property of the wrong kind reports the
    // kind error rather than read-only.
    if (!IsOrdinal())
        KindError(*this, "ordinal");
    if (!m_setOrd)
        ReadOnlyError(*this);
    m_setOrd(object, value);
}

double Property::GetFloat(const TObject& object) const
{
    if (!m_getFloat)
        KindError(*this, "a float");
    return m_getFloat(object);
}

void Property::SetFloat(TObject& object, double value) const
{
    if (m_kind != TTypeKind::Float)
        KindError(*this, "a float");
    if (!m_setFloat)
        ReadOnlyError(*this);
    m_setFloat(object, value);
}

AnsiString Property::GetStr(const TObject& object) const
{
    if (!m_getStr)
        KindError(*this, "a string");
    return m_getStr(object);
}

void Property::SetStr(TObject& object, const AnsiString& value) const
{
    if (m_kind != TTypeKind::String)
        KindError(*this, "a string");
    if (!m_setStr)
        ReadOnlyError(*this);
    m_setStr(object, value);
}

TObject* Property::GetObject(const TObject& object) const
{
    if (!m_getObj)
        KindError(*this, "an object");
    return m_getObj(object);
}

void Property::SetObject(TObject& object, TObject* value) const
{
    if (m_kind != TTypeKind::Class)
        KindError(*this, "an object");
    if (!m_setObj)
        ReadOnlyError(*this);
    m_setObj(object, value);
}

TMethod Property::GetMethod(const TObject& object) const
{
    if (!m_getMethod)
        KindError(*this, "an event");
    return m_getMethod(object);
}

void Property::SetMethod(TObject& object, const TMethod& value) const
{
    if (m_kind != TTypeKind::Method)
        KindError(*this, "an event");
    if (!m_setMethod)
        ReadOnlyError(*this);
    m_setMethod(object, value);
}

PropertyTable PropertyTable::Root(const char* className, std::initializer_list<Property> properties)
{
    return PropertyTable(className, nullptr, properties);
}

PropertyTable PropertyTable::Derive(const char* className, const PropertyTable& parent, std::initializer_list<Property> properties)
{
    return PropertyTable(className, &parent, properties);
}

PropertyTable::PropertyTable(const char* className, const PropertyTable* parent, std::initializer_list<Property> properties)
    : m_className(className)
    , m_parent(parent)
    , m_own(properties)
{
    // The flattened views point into m_own; tables are never copied, so the pointers stay valid.
    if (m_parent)
        m_all = m_parent->m_all;
    for (const Property& p : m_own) {
        // Matches names without regard to case. A redefinition keeps the inherited slot: if the
        // parent has [Name, Tag] and the child declares "tag", the list stays [Name, child's tag].
        auto same = std::find_if(m_all.begin(), m_all.end(), [&](const Property* q) { return CompareNoCase(q->Name(), p.Name()) == 0; });
        // Two own properties with the same name also land here, and the later one replaces the
        // earlier.
        if (same != m_all.end())
            *same = &p;
        else
            m_all.push_back(&p);
    }
    m_sorted.reserve(m_all.size());
    for (const Property* p : m_all)
        m_sorted.push_back({p->Name(), p});
    // This order must match the comparator in Find. Otherwise lower_bound would search an index it
    // considers unsorted and could miss names.
    std::sort(m_sorted.begin(), m_sorted.end(), [](const Entry& a, const Entry& b) { return CompareNoCase(a.Key, b.Key) < 0; });
}

bool PropertyTable::InheritsFrom(std::string_view className) const
{
    // Walks from this class up through every ancestor, including this class itself.
    for (const PropertyTable* t = this; t; t = t->m_parent)
        if (CompareNoCase(t->m_className, className) == 0)
            return true;
    return false;
}

const Property* PropertyTable::Find(std::string_view name) const
{
    auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), name, [](const Entry& e, std::string_view n) { return CompareNoCase(e.Key, n) < 0; });
    // lower_bound only gives the first key that is not less than the name, so equality must be
    // checked again. For example, "Nam" lands on "Name" but does not match it.
    if (it != m_sorted.end() && CompareNoCase(it->Key, name) == 0)
        return it->Prop;
    return nullptr;
}

} // namespace kvtr
