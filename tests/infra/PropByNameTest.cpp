/*
 * Tests reading and writing published properties by name. TSample publishes a string, an enum, a
 * read-only string and an event on top of TComponent's table, so the helpers can be tried on each
 * kind and on the inherited Tag. Lookups ignore case. A null component, an unknown or dotted name,
 * or a property of the wrong kind reads as empty or zero and writes nothing. Events travel as
 * TMethod values that can be saved, swapped, restored and cleared, and they are refused when their
 * signature does not match.
 */
#include "infra/PropByName.h"

#include "platform/classes/PropertyTable.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TypInfo.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvtr;

namespace {

enum TShade { shLight, shDark };
constexpr const char* ShadeNames[] = {"shLight", "shDark"};
// Names are listed in enumerator order, so ShadeNames[shDark] is "shDark"; a reordering of TShade
// must be mirrored here.
constexpr EnumType ShadeType{"TShade", ShadeNames};

class TSample : public TComponent {
    KVTR_PUBLISHED
public:
    using TComponent::TComponent;
    AnsiString Caption() const { return m_caption; }
    void SetCaption(const AnsiString& caption) { m_caption = caption; }
    TShade Shade() const { return m_shade; }
    void SetShade(TShade shade) { m_shade = shade; }
    AnsiString Hint() const { return "read only"; }
    TNotifyEvent OnClick() const { return m_onClick; }
    void SetOnClick(const TNotifyEvent& handler) { m_onClick = handler; }
    void Click() { m_onClick(this); }

private:
    AnsiString m_caption;
    TShade m_shade = shLight;
    TNotifyEvent m_onClick;
};

// Built once, on the first call, from TComponent's table plus these four entries; Derive is what
// makes inherited properties such as Tag reachable through TSample, and Hint's null setter makes
// it read-only.
const PropertyTable& TSample::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TSample", TComponent::Published(), {
        Property::Str("Caption", &TSample::Caption, &TSample::SetCaption),
        Property::Enum("Shade", &TSample::Shade, &TSample::SetShade, ShadeType),
        Property::Str("Hint", &TSample::Hint, nullptr),
        Property::Event("OnClick", &TSample::OnClick, &TSample::SetOnClick),
    });
    return table;
}

// unique_ptr deleter that releases components through Free() rather than delete.
struct Free {
    void operator()(TComponent* component) const { component->Free(); }
};

} // namespace

TEST(PropByName, ReadsAndWritesPublishedPropertiesWithoutRegardToCase)
{
    // Created with no owner, so the unique_ptr is the only thing that frees it.
    std::unique_ptr<TSample, Free> sample(CreateComponent<TSample>(nullptr));
    SetStrPropByName(sample.get(), "caption", "确定");
    EXPECT_EQ(sample->Caption(), "确定");
    EXPECT_EQ(GetStrPropByName(sample.get(), "CAPTION"), "确定");
    SetOrdPropByName(sample.get(), "Shade", shDark);
    EXPECT_EQ(sample->Shade(), shDark);
    EXPECT_EQ(GetOrdPropByName(sample.get(), "shade"), shDark);
    SetOrdPropByName(sample.get(), "Tag", 42); // inherited
    EXPECT_EQ(GetOrdPropByName(sample.get(), "Tag"), 42);
    EXPECT_TRUE(HasProperty(sample.get(), "onclick"));
}

TEST(PropByName, MissingComponentNameOrPropertyGivesEmptyValuesAndWritesNothing)
{
    std::unique_ptr<TSample, Free> sample(CreateComponent<TSample>(nullptr));
    sample->SetCaption("kept");
    struct Case { TComponent* component; const char* name; };
    // In order: no component, an empty name, a name TSample lacks, an enum property read through
    // the string helpers, and a dotted path, which the helpers do not follow.
    const Case cases[] = {{nullptr, "Caption"}, {sample.get(), ""}, {sample.get(), "Color"}, {sample.get(), "Shade"},
                          {sample.get(), "Font.Name"}};
    for (const Case& c : cases) {
        SetStrPropByName(c.component, c.name, "changed");
        EXPECT_EQ(GetStrPropByName(c.component, c.name), "") << c.name;
        // A name that does not lead to an event gives an unassigned TMethod whose Code and Data
        // are both null.
        EXPECT_FALSE(GetEventByName(c.component, c.name).IsAssigned()) << c.name;
        EXPECT_EQ(GetEventByName(c.component, c.name).Code, nullptr) << c.name;
        EXPECT_EQ(GetEventByName(c.component, c.name).Data, nullptr) << c.name;
    }
    // A string is not an ordinal, and a property without a setter is not written.
    SetOrdPropByName(sample.get(), "Caption", 1);
    // The ordinal write to Caption changed nothing, and reading a string property as an ordinal
    // gives 0.
    EXPECT_EQ(GetOrdPropByName(sample.get(), "Caption"), 0);
    EXPECT_EQ(GetOrdPropByName(nullptr, "Tag"), 0);
    SetStrPropByName(sample.get(), "Hint", "changed");
    EXPECT_EQ(GetStrPropByName(sample.get(), "Hint"), "read only");
    EXPECT_EQ(sample->Caption(), "kept");
    EXPECT_EQ(sample->Shade(), shLight);
}

TEST(PropByName, EventsAreReadSavedReplacedAndRestored)
{
    std::unique_ptr<TSample, Free> sample(CreateComponent<TSample>(nullptr));
    int original = 0, replacement = 0;
    sample->SetOnClick(TNotifyEvent([&original](TObject*) { ++original; }));

    // A plain copy of the installed handler, compared later with == to show that the restore puts
    // the same one back.
    const TMethod saved = GetEventByName(sample.get(), "OnClick");
    ASSERT_TRUE(saved.IsAssigned());
    // The lower-case name shows that event lookup ignores case too.
    SetEventByName(sample.get(), "onclick", TNotifyEvent([&replacement](TObject*) { ++replacement; }).ToMethod());
    sample->Click();
    EXPECT_EQ(replacement, 1);
    EXPECT_EQ(original, 0);
    EXPECT_FALSE(GetEventByName(sample.get(), "OnClick") == saved);

    SetEventByName(sample.get(), "OnClick", saved);
    sample->Click();
    EXPECT_EQ(original, 1);
    EXPECT_TRUE(GetEventByName(sample.get(), "OnClick") == saved);

    // An empty TMethod clears the handler.
    SetEventByName(sample.get(), "OnClick", TMethod());
    EXPECT_FALSE(GetEventByName(sample.get(), "OnClick").IsAssigned());
    // An event whose signature differs from TNotifyEvent is refused with EPropertyError rather
    // than installed.
    EXPECT_THROW(SetEventByName(sample.get(), "OnClick", TEvent<int>([](int) {}).ToMethod()), EPropertyError);
}
