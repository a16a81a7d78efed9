#pragma once
// Applies the attributes of one language-file element to one component: each attribute is a
// property path ("Caption", "Font.Charset", "Items_2", "Columns_1.Caption") and its new value.

#include <kvtr/Variant.h>

#include <pugixml.hpp>

#include <functional>
#include <memory>

namespace kvtr {

class TComponent;
class TObject;

/// What a component reader needs from the reader that made it.
struct LangReadContext {
    /// A value's text (UTF-8 in the file) as the component takes it.
    std::function<AnsiString(const char* utf8)> Text;
    /// An attribute that could not be applied, with what went wrong.
    std::function<void(const pugi::xml_node& node, const pugi::xml_attribute& attribute, const AnsiString& problem)> Refused;
    /// An attribute that was applied with another value than the file gives, with why.
    std::function<void(const pugi::xml_node& node, const AnsiString& note)> Adjusted;
};

class TComponentRead {
public:
    TComponentRead(TComponent* component, const pugi::xml_node& node, const LangReadContext& context);
    virtual ~TComponentRead();

    TComponent* GetComponent() const { return m_component; }
    void SetComponent(TComponent* component) { m_component = component; }
    pugi::xml_node GetNode() const { return m_node; }
    void SetNode(const pugi::xml_node& node) { m_node = node; }

    /// An integer picks the node's attribute by position, a text by name; any other value, or no
    /// such attribute, does nothing.
    void ReadAttribute(const Variant& indexOrName);
    /// Every attribute of the node, in order.
    virtual void ReadAll();

    /// The reader for component: TCustomComboBoxRead for a combo box, else a TComponentRead.
    static std::unique_ptr<TComponentRead> Make(TComponent* component, const pugi::xml_node& node,
                                                const LangReadContext& context);

protected:
    /// Applies one attribute; false (and a report to the context) when it could not be applied.
    virtual bool ApplyAttribute(const pugi::xml_attribute& attribute);

private:
    void NoteScreenFit(const TObject* target, const AnsiString& property, const AnsiString& value) const;
    TComponent* m_component;
    pugi::xml_node m_node;
    const LangReadContext& m_context;
};

} // namespace kvtr
