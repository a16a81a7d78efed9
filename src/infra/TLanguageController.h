#pragma once
// Replaces a form's texts from its language files (XML documents per form class and language).

#include "infra/InfraTypes.h"
#include "platform/classes/TComponent.h"

#include <kvtr/Exception.h>

#include <memory>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace kvtr {

/// The controller's own failures ("Cannot Find File %s!", "No active LanguageController!", parse errors).
KVTR_DECLARE_EXCEPTION(LanguageControllerError, Exception)

class TLanguageController : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TLanguageController(TComponent* owner);
    ~TLanguageController() override;

    /// True while a document with a root element is loaded. Setting it opens or closes FileName.
    bool Active() const;
    void SetActive(bool active);
    const AnsiString& LangPackageName() const { return m_packageName; }
    /// Selects the file LanguageFolder(DesignType) + name + ".Lng" (closing the current one).
    void SetLangPackageName(const AnsiString& name);
    TDesignType DesignType() const { return m_designType; }
    void SetDesignType(TDesignType type) { m_designType = type; }
    const AnsiString& FileName() const { return m_fileName; }
    void SetFileName(const AnsiString& path);
    /// Names of components that are not looked up by name (trimmed, any case).
    std::vector<AnsiString> ExcludeControls;

    /// Applies the open document to component and every component it owns.
    /// Raises LanguageControllerError when the controller is not active.
    void ReadComponent(TComponent* component);

    /// The folder of the language files of side ("<installation>/MultiLanguage/CHS/"), or empty
    /// when the interface code page has no language or the folder does not exist.
    static AnsiString LanguageFolder(TDesignType side);
    /// The text of key in section's language file ("//key/@Msg"); def when the file or the key is missing.
    static AnsiString GetLangText(TDesignType side, const AnsiString& section, const AnsiString& key,
                                  const AnsiString& def);

private:
    void Open();
    void Close();
    void ApplyNode(TComponent* component, const pugi::xml_node& node);
    bool IsExcluded(const AnsiString& name) const;

    AnsiString m_packageName;
    AnsiString m_fileName;
    TDesignType m_designType = dtClient;
    std::unique_ptr<pugi::xml_document> m_document;
};

} // namespace kvtr
