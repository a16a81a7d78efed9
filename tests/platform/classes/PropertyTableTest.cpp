/*
 * Exercises name-based property access built on PropertyTable. TProbe publishes one property of
 * each kind through PropertyTable::Derive, chained onto TComponent's table, and TProbeChild chains
 * onto TProbe's to show inheritance. Free functions such as SetOrdProp, GetPropValue and
 * SetMethodProp look properties up by case-insensitive name or dotted path and read and write them
 * through the registered getters and setters. They also report kinds and type names, refuse
 * mismatched values with EPropertyError and treat a missing path as empty. The event tests rely on
 * a handler built from an object and member keeping that object's identity inside a TMethod.
 */
#include "platform/classes/PropertyTable.h"
#include "platform/classes/TComponent.h"
#include "platform/graphics/TFont.h"
#include "platform/classes/TStringList.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

// A component with one published property of every kind.
class TProbe : public TComponent {
    // Declares the static Published table that is defined after the class and chained from by
    // TProbeChild.
    KVTR_PUBLISHED
public:
    using TComponent::TComponent;

    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    char Mark() const { return m_mark; }
    void SetMark(char v) { m_mark = v; }
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign v) { m_align = v; }
    bool Active() const { return m_active; }
    void SetActive(bool v) { m_active = v; }
    double Rate() const { return m_rate; }
    void SetRate(double v) { m_rate = v; }
    const AnsiString& Title() const { return m_title; }
    void SetTitle(const AnsiString& v) { m_title = v; }
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles v) { m_style = v; }
    // Font and Items hand out pointers to the probe's own members, which is why those members are
    // mutable: a const getter returns a non-const pointer.
    TFont* Font() const { return &m_font; }
    // The font is an owned member, so SetFont copies from the given font instead of keeping the
    // pointer.
    void SetFont(TFont* v) { m_font.Assign(v); }
    TStrings* Items() const { return &m_items; }
    TComponent* Buddy() const { return m_buddy; }
    void SetBuddy(TComponent* v) { m_buddy = v; }
    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent v) { m_onChange = std::move(v); }
    const TKeyEvent& OnKeyDown() const { return m_onKeyDown; }
    void SetOnKeyDown(TKeyEvent v) { m_onKeyDown = std::move(v); }

    // Raises OnChange with the probe as sender; the event tests call this to see which handlers
    // run.
    void Change() { m_onChange(this); }

private:
    int m_count = 0;
    char m_mark = 'a';
    TAlign m_align = alNone;
    bool m_active = false;
    double m_rate = 0;
    AnsiString m_title;
    TFontStyles m_style;
    mutable TFont m_font;
    mutable TStringList m_items;
    TComponent* m_buddy = nullptr;
    TNotifyEvent m_onChange;
    TKeyEvent m_onKeyDown;
};

const PropertyTable& TProbe::Published()
{
    // The function-local static builds the table once, on first call. Derive puts these entries on
    // top of the base table so inherited ones such as Name stay reachable. Items is given no
    // setter, which is what makes it read-only in WrongValuesAreRefused.
    static const PropertyTable table = PropertyTable::Derive("TProbe", TComponent::Published(), {
        Property::Int("Count", &TProbe::Count, &TProbe::SetCount),
        Property::Char("Mark", &TProbe::Mark, &TProbe::SetMark),
        Property::Enum("Align", &TProbe::Align, &TProbe::SetAlign, AlignType),
        Property::Bool("Active", &TProbe::Active, &TProbe::SetActive),
        Property::Float("Rate", &TProbe::Rate, &TProbe::SetRate),
        Property::Str("Title", &TProbe::Title, &TProbe::SetTitle, "TCaption"),
        Property::Set("Style", &TProbe::Style, &TProbe::SetStyle, FontStyleType, "TFontStyles"),
        Property::Object("Font", &TProbe::Font, &TProbe::SetFont, "TFont"),
        Property::Object("Items", &TProbe::Items, nullptr, "TStrings"),
        Property::Object("Buddy", &TProbe::Buddy, &TProbe::SetBuddy, "TComponent"),
        Property::Event("OnChange", &TProbe::OnChange, &TProbe::SetOnChange),
        Property::Event("OnKeyDown", &TProbe::OnKeyDown, &TProbe::SetOnKeyDown),
    });
    return table;
}

// A derived class that adds a property and inherits the rest.
class TProbeChild : public TProbe {
    KVTR_PUBLISHED
public:
    using TProbe::TProbe;
    // Extra has no setter, so it can only be read by name, and always reads 7.
    int Extra() const { return 7; }
};

const PropertyTable& TProbeChild::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TProbeChild", TProbe::Published(), {
        Property::Int("Extra", &TProbeChild::Extra, nullptr),
    });
    return table;
}

// Handlers on an object, so that events made from them have the object's identity.
struct Listener : TObject {
    int Changes = 0;
    int Replacements = 0;
    void Changed(TObject*) { ++Changes; }
    void Replacement(TObject*) { ++Replacements; }
};

} // namespace

TEST(PropertyTable, EveryKindReadsAndWritesByName)
{
    TProbe probe(nullptr);
    TComponent buddy(nullptr);

    // Char and Integer properties both go through the ordinal functions, while Active, a Boolean,
    // is written by its enumeration name like Align.
    SetOrdProp(&probe, "Count", 42);
    SetOrdProp(&probe, "Mark", 'Z');
    SetEnumProp(&probe, "Align", "alClient");
    SetEnumProp(&probe, "Active", "True");
    SetFloatProp(&probe, "Rate", 2.5);
    // The title is raw bytes that the test only checks come back unchanged.
    SetStrProp(&probe, "Title", "\xB2\xE2\xCA\xD4");
    // Set values use the bracketed, comma-separated list of member names.
    SetSetProp(&probe, "Style", "[fsBold,fsUnderline]");
    SetObjectProp(&probe, "Buddy", &buddy);

    EXPECT_EQ(probe.Count(), 42);
    EXPECT_EQ(GetOrdProp(&probe, "Mark"), 'Z');
    EXPECT_EQ(probe.Align(), alClient);
    EXPECT_EQ(GetEnumProp(&probe, "Align"), "alClient");
    EXPECT_TRUE(probe.Active());
    EXPECT_EQ(GetEnumProp(&probe, "Active"), "True");
    EXPECT_DOUBLE_EQ(GetFloatProp(&probe, "Rate"), 2.5);
    EXPECT_EQ(GetStrProp(&probe, "Title"), "\xB2\xE2\xCA\xD4");
    EXPECT_EQ(GetSetProp(&probe, "Style"), "[fsBold,fsUnderline]");
    EXPECT_TRUE(probe.Style().Contains(fsUnderline));
    EXPECT_EQ(GetObjectProp(&probe, "Buddy"), &buddy);
    // Items has no setter but still reads back as the probe's own list.
    EXPECT_EQ(GetObjectProp(&probe, "Items"), probe.Items());
}

TEST(PropertyTable, VariantAccessFollowsTheKind)
{
    TProbe probe(nullptr);
    SetPropValue(&probe, "Align", Variant("alTop"));
    SetPropValue(&probe, "Active", Variant(true));
    SetPropValue(&probe, "Count", Variant(5));
    SetPropValue(&probe, "Title", Variant("x"));

    EXPECT_EQ(GetPropValue(&probe, "Align"), Variant("alTop"));
    // Passing false asks for the enumeration's ordinal instead of its name.
    EXPECT_EQ(GetPropValue(&probe, "Align", false), Variant(static_cast<int>(alTop)));
    EXPECT_EQ(GetPropValue(&probe, "Active"), Variant(true));
    EXPECT_EQ(GetPropValue(&probe, "Count"), Variant(5));
    EXPECT_EQ(GetPropValue(&probe, "Title"), Variant("x"));
    // An unknown name gives an empty Variant instead of throwing.
    EXPECT_TRUE(GetPropValue(&probe, "Missing").IsEmpty());
}

TEST(PropertyTable, NamesIgnoreCaseAndAreInherited)
{
    TProbeChild child(nullptr);
    child.SetName("probe1");
    // Name comes from TComponent's table through the chain of Derive calls, and the upper-case
    // spelling still finds it.
    EXPECT_EQ(GetStrProp(&child, "NAME"), "probe1");
    EXPECT_EQ(GetOrdProp(&child, "extra"), 7);
    SetOrdProp(&child, "count", 3);
    EXPECT_EQ(child.Count(), 3);
    EXPECT_STREQ(child.ClassName(), "TProbeChild");
    // InheritsFrom also compares class names without regard to case.
    EXPECT_TRUE(child.InheritsFrom("tcomponent"));
    EXPECT_FALSE(child.InheritsFrom("TControl"));
}

TEST(PropertyTable, DottedPathsGoThroughObjectProperties)
{
    TProbe probe(nullptr);
    // Each dotted path resolves Font first, then the named property of the returned TFont, so the
    // writes land in the probe's own font.
    SetOrdProp(&probe, "Font.Charset", 136);
    SetStrProp(&probe, "font.name", "Tahoma");
    SetSetProp(&probe, "Font.Style", "[fsItalic]");

    EXPECT_EQ(probe.Font()->Charset(), 136);
    EXPECT_EQ(probe.Font()->Name(), "Tahoma");
    EXPECT_EQ(GetOrdProp(&probe, "Font.Charset"), 136);
    EXPECT_TRUE(HasProperty(&probe, "Font.Height"));
    // The reported type name comes from the TFont table at the end of the path.
    EXPECT_STREQ(PropertyTypeName(&probe, "Font.Charset"), "TFontCharset");
}

TEST(PropertyTable, MissingPropertyReadsEmptyAndIsNotWritten)
{
    TProbe probe(nullptr);
    // Each path fails at a different step: an unknown name, an unknown sub-property, a dot after a
    // string, a dot after a nil object (Buddy is unset), an empty path, and an empty name after
    // the dot.
    const char* missing[] = {"Nope", "Font.Nope", "Title.Length", "Buddy.Name", "", "Font."};
    for (const char* path : missing) {
        EXPECT_FALSE(HasProperty(&probe, path)) << path;
        EXPECT_EQ(GetStrProp(&probe, path), "") << path;
        EXPECT_EQ(GetOrdProp(&probe, path), 0) << path;
        EXPECT_EQ(GetEnumProp(&probe, path), "") << path;
        EXPECT_EQ(GetObjectProp(&probe, path), nullptr) << path;
        EXPECT_FALSE(GetMethodProp(&probe, path).IsAssigned()) << path;
        // Writes to a missing path are dropped without an exception.
        EXPECT_NO_THROW(SetStrProp(&probe, path, "x")) << path;
        EXPECT_NO_THROW(SetOrdProp(&probe, path, 1)) << path;
    }
    // A null instance also reads as empty.
    EXPECT_EQ(GetStrProp(nullptr, "Name"), "");
}

TEST(PropertyTable, TypeNamesAndKindsAreReported)
{
    TProbe probe(nullptr);
    struct Case {
        const char* path;
        TTypeKind kind;
        const char* type;
    };
    // Kinds group properties by how they are accessed, and type names are either given at
    // registration or implied by the accessor. Active is an enumeration named Boolean, and Name's
    // type comes from TComponent's table.
    const Case cases[] = {
        {"Count", TTypeKind::Integer, "Integer"},
        {"Mark", TTypeKind::Char, "Char"},
        {"Align", TTypeKind::Enumeration, "TAlign"},
        {"Active", TTypeKind::Enumeration, "Boolean"},
        {"Rate", TTypeKind::Float, "Double"},
        {"Title", TTypeKind::String, "TCaption"},
        {"Style", TTypeKind::Set, "TFontStyles"},
        {"Font", TTypeKind::Class, "TFont"},
        {"Items", TTypeKind::Class, "TStrings"},
        {"OnChange", TTypeKind::Method, "TNotifyEvent"},
        {"OnKeyDown", TTypeKind::Method, "TKeyEvent"},
        {"Name", TTypeKind::String, "TComponentName"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PropertyKind(&probe, c.path), c.kind) << c.path;
        EXPECT_STREQ(PropertyTypeName(&probe, c.path), c.type) << c.path;
    }
}

TEST(PropertyTable, WrongValuesAreRefused)
{
    TProbe probe(nullptr);
    TProbe other(nullptr);
    // Refused in turn: an unknown enum name, an ordinal into a string property, a property with no
    // setter, an object of the wrong class, and an unknown set member.
    EXPECT_THROW(SetEnumProp(&probe, "Align", "alMiddle"), EPropertyError);
    EXPECT_THROW(SetOrdProp(&probe, "Title", 1), EPropertyError);
    EXPECT_THROW(SetObjectProp(&probe, "Items", probe.Items()), EPropertyError); // read-only
    EXPECT_THROW(SetObjectProp(&probe, "Font", &other), EPropertyError);        // not a TFont
    EXPECT_THROW(SetSetProp(&probe, "Style", "[fsHeavy]"), EPropertyError);
    // A refused write leaves the property as it was, so Align keeps its default.
    EXPECT_EQ(probe.Align(), alNone);
}

TEST(PropertyTable, EventIsSavedReplacedAndRestoredWithItsIdentity)
{
    TProbe probe(nullptr);
    Listener own;
    Listener hook;
    probe.SetOnChange(TNotifyEvent(&own, &Listener::Changed));

    // A hook saves the current handler, puts its own in front and calls the saved one after it.
    const TMethod saved = GetMethodProp(&probe, "OnChange");
    ASSERT_TRUE(saved.IsAssigned());
    // Data is the object the handler was built from, which is what lets the saved method be
    // recognised again later.
    EXPECT_EQ(saved.Data, &own);
    // The replacement is a lambda, so it has its own identity, distinct from the saved method.
    SetMethodProp(&probe, "OnChange", TNotifyEvent([&](TObject* sender) {
        hook.Replacement(sender);
        CallNotifyEvent(saved, sender);
    }).ToMethod());
    probe.Change();
    EXPECT_EQ(hook.Replacements, 1);
    EXPECT_EQ(own.Changes, 1);
    EXPECT_FALSE(GetMethodProp(&probe, "OnChange") == saved);

    // Putting the saved TMethod back must give an event equal to the original object-and-member
    // handler, not a wrapper around it.
    SetMethodProp(&probe, "OnChange", saved);
    EXPECT_TRUE(GetMethodProp(&probe, "OnChange") == saved);
    EXPECT_TRUE(probe.OnChange() == TNotifyEvent(&own, &Listener::Changed));
    probe.Change();
    // The hook count stays at 1 because the lambda is no longer installed.
    EXPECT_EQ(hook.Replacements, 1);
    EXPECT_EQ(own.Changes, 2);
}

TEST(PropertyTable, EventIdentityComesFromObjectAndMethod)
{
    Listener a;
    Listener b;
    // Equality needs the same object and the same member. A lambda equals only copies of itself,
    // and an empty event equals another whether default-built or built from nullptr.
    EXPECT_TRUE(TNotifyEvent(&a, &Listener::Changed) == TNotifyEvent(&a, &Listener::Changed));
    EXPECT_FALSE(TNotifyEvent(&a, &Listener::Changed) == TNotifyEvent(&b, &Listener::Changed));
    EXPECT_FALSE(TNotifyEvent(&a, &Listener::Changed) == TNotifyEvent(&a, &Listener::Replacement));
    const TNotifyEvent lambda([](TObject*) {});
    const TNotifyEvent copy = lambda;
    EXPECT_TRUE(copy == lambda);
    EXPECT_FALSE(TNotifyEvent([](TObject*) {}) == lambda);
    EXPECT_TRUE(TNotifyEvent() == TNotifyEvent(nullptr));
}

TEST(PropertyTable, EventOfAnotherTypeIsRefused)
{
    TProbe probe(nullptr);
    const TMethod notify = TNotifyEvent([](TObject*) {}).ToMethod();
    // A method taken from a TNotifyEvent cannot go into a TKeyEvent property, and the refusal
    // leaves that property unassigned.
    EXPECT_THROW(SetMethodProp(&probe, "OnKeyDown", notify), EPropertyError);
    EXPECT_FALSE(probe.OnKeyDown().IsAssigned());
    // Clearing works whatever the type.
    probe.SetOnChange(TNotifyEvent([](TObject*) {}));
    SetMethodProp(&probe, "OnChange", TMethod());
    EXPECT_FALSE(probe.OnChange().IsAssigned());
}
