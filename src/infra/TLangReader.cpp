/*
 * Walks a component tree and applies the open document to it. A form takes the root element, and
 * each named component that is not excluded takes the first element the XPath //name finds. Each
 * element is applied through a TComponentRead made for it, between the BeforeLoadComponent and
 * AfterLoadComponent events. The names read are kept so that, after a form, elements that matched
 * no component can be reported. Every problem goes to the alert log with the file name and the
 * line and column of its element.
 */
#include "infra/TLangReader.h"

#include "infra/AlertLog.h"
#include "platform/classes/TComponent.h"
#include "platform/forms/TForm.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>
#include <cctype>

namespace kvtr {

namespace {

// Line and column (from 1) of offset in source.
std::pair<int, int> Position(const std::string& source, std::ptrdiff_t offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) > source.size())
        return {0, 0};
    const auto begin = source.begin();
    const int line = 1 + static_cast<int>(std::count(begin, begin + offset, '\n'));
    const auto lineStart = source.rfind('\n', offset > 0 ? static_cast<std::size_t>(offset - 1) : 0);
    const int column = static_cast<int>(offset - (lineStart == std::string::npos || offset == 0 ? 0 : lineStart + 1)) + 1;
    return {line, column};
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// A name that can stand in the XPath "//name" (anything else cannot be an element's name here).
bool IsElementName(const AnsiString& name)
{
    // Rejects empty names, a leading digit and any character other than letters, digits, '_', '-'
    // and '.', so only a plain name step reaches the XPath query.
    return !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) && std::all_of(name.begin(), name.end(), IsNameChar);
}

} // namespace

TLangReader::TLangReader(const pugi::xml_document& document, const AnsiString& fileName, const std::string& source)
    : m_document(document)
    , m_fileName(fileName)
    , m_source(source)
{
    // TextToComponent is read on each call, so setting it after construction still takes effect.
    m_context.Text = [this](const char* utf8) {
        const AnsiString text = Utf8ToCodePage(CP_GB, utf8);
        return TextToComponent ? TextToComponent(text) : text;
    };
    m_context.Refused = [this](const pugi::xml_node& node, const pugi::xml_attribute& attribute, const AnsiString& problem) {
        Report(node, AnsiString("attribute ") + attribute.name() + "=\"" + Utf8ToCodePage(AnsiCodePage(), attribute.value()) + "\" of <" + node.name()
                         + "> not applied: " + problem);
    };
    m_context.Adjusted = [this](const pugi::xml_node& node, const AnsiString& note) { Report(node, note); };
}

TLangReader::~TLangReader() = default;

void TLangReader::ReadComponent(TComponent* component)
{
    if (!component)
        return;
    // Only names seen during this call count when unknown elements are reported.
    m_names.clear();
    Read(component);
    if (dynamic_cast<TForm*>(component))
        ReportUnknownElements();
}

void TLangReader::Read(TComponent* component)
{
    const pugi::xml_node root = m_document.document_element();
    // A form also takes the root element, before any element that matches its own name.
    if (dynamic_cast<TForm*>(component) && root)
        Apply(component, root);
    const AnsiString& name = component->Name();
    if (!name.empty()) {
        m_names.insert(name);
        if (!IsExcluded(name) && IsElementName(name)) {
            const pugi::xpath_node found = m_document.select_node(("//" + name).c_str());
            if (found.node())
                Apply(component, found.node());
        }
    }
    // Iterates a copy of the owned list, so a change to the list while a child is read does not
    // disturb the loop.
    for (TComponent* owned : std::vector<TComponent*>(component->ComponentList()))
        Read(owned);
}

void TLangReader::Apply(TComponent* component, const pugi::xml_node& node)
{
    BeforeLoadComponent(component, node);
    TComponentRead::Make(component, node, m_context)->ReadAll();
    AfterLoadComponent(component, node);
}

bool TLangReader::IsExcluded(const AnsiString& name) const
{
    return std::any_of(ExcludeControls.begin(), ExcludeControls.end(),
                       [&](const AnsiString& excluded) { return SameText(Trim(excluded), name); });
}

// An element with property attributes whose name is no component of the form was meant for one
// that does not exist (a typing error, a component renamed): say so rather than drop it silently.
void TLangReader::ReportUnknownElements()
{
    const pugi::xml_node root = m_document.document_element();
    for (const pugi::xpath_node& found : m_document.select_nodes("//*")) {
        const pugi::xml_node node = found.node();
        // The root is skipped because it belongs to the form itself.
        if (node == root || m_names.count(node.name()))
            continue;
        // Elements with no attributes, or only Msg, carry texts rather than properties and are not
        // reported. So <Hint Msg="..."/> passes, but <Button9 Caption="..."/> with no Button9 is
        // reported.
        const bool carriesProperties = std::any_of(node.attributes_begin(), node.attributes_end(),
                                                   [](const pugi::xml_attribute& a) { return !SameText(a.name(), "Msg"); });
        if (carriesProperties)
            Report(node, AnsiString("<") + node.name() + "> names no component of the form");
    }
}

void TLangReader::Report(const pugi::xml_node& node, const AnsiString& problem) const
{
    const auto [line, column] = Position(m_source, node.offset_debug());
    WriteAlert(Format("Language file %s, line %d, column %d: %s",
                      {Variant(m_fileName), Variant(line), Variant(column), Variant(problem)}));
}

} // namespace kvtr
