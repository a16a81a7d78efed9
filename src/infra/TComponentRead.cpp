/*
 * Applies the attributes of an XML element to a component, reading each attribute name as a dotted
 * path and each value as text for the target property. Make picks a combo-box reader for combo
 * boxes and the base reader otherwise. ReadAll feeds every attribute by position into
 * ReadAttribute, which finds it and hands it to ApplyAttribute. ApplyAttribute walks the path
 * through object properties and indexed list-view columns or items, then writes a string-list
 * line, a list item's caption or a property through SetPropByPath. The context's optional
 * callbacks translate the text and hear about screen adjustments and refused attributes.
 */
#include "infra/TComponentRead.h"

#include "infra/PropByName.h"
#include "infra/TCustomComboBoxRead.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TStrings.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/ScreenFit.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListView.h"
#include "platform/runtime/SysUtils.h"

#include <cctype>
#include <vector>

namespace kvtr {

namespace {

struct Segment {
    AnsiString Name;
    int Index = -1; ///< N of "name_N"; -1 for a plain name
};

// "Items_2" -> (Items, 2); a name without an underscore and digits after it has no index.
Segment SplitIndexed(const AnsiString& text)
{
    // At most nine digits may follow the underscore, so stoi always fits an int. "Items_2" gives
    // index 2, while "My_Name", "Lines_" and a ten-digit suffix stay plain names.
    const auto underscore = text.rfind('_');
    if (underscore == AnsiString::npos || underscore + 1 >= text.size() || text.size() - underscore > 10)
        return {text, -1};
    for (std::size_t i = underscore + 1; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return {text, -1};
    return {text.substr(0, underscore), std::stoi(text.substr(underscore + 1))};
}

std::vector<AnsiString> SplitPath(const AnsiString& path)
{
    // Splits at every dot and trims each piece, so "Font . Size" gives Font and Size. A path
    // without a dot, even an empty one, gives one segment, which ApplyAttribute's back() relies
    // on.
    std::vector<AnsiString> segments;
    std::size_t start = 0;
    for (;;) {
        const auto dot = path.find('.', start);
        segments.push_back(Trim(path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start)));
        if (dot == AnsiString::npos)
            return segments;
        start = dot + 1;
    }
}

TObject* ObjectProperty(TObject* target, const AnsiString& name)
{
    // Only class-kind properties are stepped into; anything else gives null and ends the walk.
    return PropertyKind(target, name) == TTypeKind::Class ? GetObjectProp(target, name) : nullptr;
}

// Item N of a list view's columns or items, or of those collections themselves; an index beyond the
// count stays where it was; any other object steps into its object property of that name.
TObject* StepIndexed(TObject* target, const Segment& step)
{
    // Index is never negative here, because ApplyAttribute calls this only for indexed segments.
    const bool columns = SameText(step.Name, "Columns");
    if (auto* view = dynamic_cast<TListView*>(target)) {
        if (columns)
            return step.Index < view->Columns()->Count() ? view->Columns()->Items(step.Index) : target;
        return step.Index < view->Items()->Count() ? view->Items()->Item(step.Index) : target;
    }
    if (auto* list = dynamic_cast<TListColumns*>(target))
        return step.Index < list->Count() ? list->Items(step.Index) : target;
    if (auto* items = dynamic_cast<TListItems*>(target))
        return step.Index < items->Count() ? items->Item(step.Index) : target;
    // An indexed name on any other object steps into the object property of the plain name, and
    // the index is not used.
    return ObjectProperty(target, step.Name);
}

bool SetLine(TStrings* lines, int index, const AnsiString& value)
{
    // A negative index means the path named the list but no line, and that is refused.
    if (index < 0)
        return false;
    while (lines->Count() <= index)
        lines->Add("");
    lines->Put(index, value);
    return true;
}

} // namespace

TComponentRead::TComponentRead(TComponent* component, const pugi::xml_node& node, const LangReadContext& context)
    : m_component(component)
    , m_node(node)
    , m_context(context)
{
}

TComponentRead::~TComponentRead() = default;

std::unique_ptr<TComponentRead> TComponentRead::Make(TComponent* component, const pugi::xml_node& node,
                                                     const LangReadContext& context)
{
    // Combo boxes get their own reader; every other component gets the base one.
    if (dynamic_cast<TComboBox*>(component))
        return std::make_unique<TCustomComboBoxRead>(component, node, context);
    return std::make_unique<TComponentRead>(component, node, context);
}

void TComponentRead::ReadAll()
{
    // Attributes go by position one at a time, and ReadAttribute walks from the first attribute
    // for each one, so n attributes take about n squared steps.
    int index = 0;
    for (auto attribute = m_node.first_attribute(); attribute; attribute = attribute.next_attribute())
        ReadAttribute(Variant(index++));
}

void TComponentRead::ReadAttribute(const Variant& indexOrName)
{
    pugi::xml_attribute found;
    // An integer counts attributes from 0 and a string names one. Any other Variant, or a position
    // past the end or below 0, applies nothing.
    if (indexOrName.Type() == VarType::Integer) {
        int position = indexOrName.ToInt();
        for (auto attribute = m_node.first_attribute(); attribute && !found; attribute = attribute.next_attribute())
            if (position-- == 0)
                found = attribute;
    } else if (indexOrName.IsString()) {
        found = m_node.attribute(indexOrName.ToString().c_str());
    }
    if (found)
        ApplyAttribute(found);
}

// A position or size the screen cannot hold is brought within it when it is set; the log says so.
void TComponentRead::NoteScreenFit(const TObject* target, const AnsiString& property, const AnsiString& value) const
{
    int number = 0;
    // This only reports: it runs only with an Adjusted callback and a whole-number value, and it
    // leaves the value passed to the setter as read.
    if (!m_context.Adjusted || !TryStrToInt(Trim(value), number))
        return;
    const int fitted = ScreenFit(target, property, number);
    if (fitted != number)
        m_context.Adjusted(m_node, Format("%s.%s = %d does not fit the screen; %d is used",
                                          {Variant(m_component->Name()), Variant(property), Variant(number), Variant(fitted)}));
}

bool TComponentRead::ApplyAttribute(const pugi::xml_attribute& attribute)
{
    // The translation callback, when set, sees the raw attribute text before any parsing.
    const AnsiString value = m_context.Text ? m_context.Text(attribute.value()) : AnsiString(attribute.value());
    const std::vector<AnsiString> segments = SplitPath(attribute.name());
    TObject* target = m_component;
    AnsiString last = segments.back();
    // Walks every segment but the last and stops when a step finds no object. For
    // "Items_2.Caption" on a list view, the first step gives item 2, when there is one, and
    // Caption is written to it.
    for (std::size_t i = 0; i + 1 < segments.size() && target; ++i) {
        const Segment step = SplitIndexed(segments[i]);
        if (step.Index < 0) {
            target = ObjectProperty(target, step.Name);
        } else if (SameText(step.Name, "Items") || SameText(step.Name, "Columns")) {
            target = StepIndexed(target, step);
        } else {
            last = segments[i];
            break;
        }
    }
    const Segment final = SplitIndexed(last);
    // A lone indexed name such as "Lines_3" steps into the Lines object here, so the line setter
    // gets index 3.
    if (target == m_component && final.Index >= 0)
        target = ObjectProperty(target, final.Name);
    bool applied = false;
    // A string list takes a line only for an indexed name and a list item takes only Caption; any
    // other object goes through SetPropByPath with the final name.
    if (auto* lines = dynamic_cast<TStrings*>(target))
        applied = SetLine(lines, final.Index, value);
    else if (auto* item = dynamic_cast<TListItem*>(target); item && SameText(final.Name, "Caption")) {
        item->SetCaption(value);
        applied = true;
    } else if (target) {
        NoteScreenFit(target, final.Name, value);
        applied = SetPropByPath(target, final.Name, Variant(value));
    }
    // The reason tells a broken path, where no object was reached, from a property or value that
    // did not fit.
    if (!applied && m_context.Refused)
        m_context.Refused(m_node, attribute, target ? "no property that takes this value" : "no object on this path");
    return applied;
}

} // namespace kvtr
