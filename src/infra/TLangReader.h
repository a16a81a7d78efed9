#pragma once
// Applies an open language file to a component and every component it owns: the root element to a
// form, the first element named like a component to that component.

#include "infra/TComponentRead.h"
#include "platform/classes/Events.h"

#include <set>
#include <vector>

namespace kvtr {

/// (Component, Node): around applying an element to a component.
using TLoadComponentEvent = TEvent<TComponent*, pugi::xml_node>;

class TLangReader {
public:
    /// fileName and source (the file's bytes) only say where a problem lies in the alert log.
    TLangReader(const pugi::xml_document& document, const AnsiString& fileName, const std::string& source);
    virtual ~TLangReader();

    /// Applies the document to component and, recursively, to every component it owns. On a form,
    /// elements that name no component of it are reported to the alert log afterwards.
    virtual void ReadComponent(TComponent* component);

    /// Names of components that are not looked up by name (compared trimmed, without regard to case).
    std::vector<AnsiString> ExcludeControls;
    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;
    /// The program's text of a value (UTF-8 in the file); the bytes of the GB code page when unset.
    std::function<AnsiString(const AnsiString& gbText)> TextToComponent;

private:
    void Read(TComponent* component);
    void Apply(TComponent* component, const pugi::xml_node& node);
    bool IsExcluded(const AnsiString& name) const;
    void ReportUnknownElements();
    void Report(const pugi::xml_node& node, const AnsiString& problem) const;

    const pugi::xml_document& m_document;
    AnsiString m_fileName;
    const std::string& m_source;
    LangReadContext m_context;
    std::set<AnsiString> m_names; // names of the components read, as written
};

} // namespace kvtr
