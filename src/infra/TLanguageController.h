#pragma once
// Replaces a form's texts from its language files (XML documents per form class and language).

#include "infra/InfraTypes.h"
#include "infra/TLangReader.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TStringList.h"

#include <kvtr/Exception.h>

#include <memory>
#include <string>

namespace kvtr {

/// The controller's own failures ("Cannot Find File %s!", "No active LanguageController!", parse errors).
KVTR_DECLARE_EXCEPTION(LanguageControllerError, Exception)

class TLanguageController : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TLanguageController(TComponent* owner);
    ~TLanguageController() override;

    /// True while a document with a root element is loaded. Setting it opens or closes FileName;
    /// opening raises LanguageControllerError for an empty name or a file that is no XML document.
    bool Active() const;
    void SetActive(bool active);
    const AnsiString& LangPackageName() const { return m_packageName; }
    /// Selects the file LanguageFolder(DesignType) + name + ".Lng" (closing the current one).
    void SetLangPackageName(const AnsiString& name);
    TDesignType DesignType() const { return m_designType; }
    void SetDesignType(TDesignType type) { m_designType = type; }
    const AnsiString& FileName() const { return m_fileName; }
    void SetFileName(const AnsiString& path);
    /// Names of components that are not looked up by name (trimmed, any case); a change reaches an
    /// open reader at once.
    TStrings* ExcludeControls() const { return &m_excludeControls; }
    /// Copies list (no list clears it).
    void SetExcludeControls(TStrings* list);

    const TNotifyEvent& BeforeOpen() const { return m_beforeOpen; }
    void SetBeforeOpen(TNotifyEvent handler) { m_beforeOpen = std::move(handler); }
    const TNotifyEvent& AfterOpen() const { return m_afterOpen; }
    void SetAfterOpen(TNotifyEvent handler) { m_afterOpen = std::move(handler); }
    const TNotifyEvent& BeforeClose() const { return m_beforeClose; }
    void SetBeforeClose(TNotifyEvent handler) { m_beforeClose = std::move(handler); }
    const TNotifyEvent& AfterClose() const { return m_afterClose; }
    void SetAfterClose(TNotifyEvent handler) { m_afterClose = std::move(handler); }
    const TLoadComponentEvent& BeforeLoadComponent() const { return m_beforeLoad; }
    void SetBeforeLoadComponent(TLoadComponentEvent handler);
    const TLoadComponentEvent& AfterLoadComponent() const { return m_afterLoad; }
    void SetAfterLoadComponent(TLoadComponentEvent handler);

    /// The texts of the file are taken as GB texts (the forms' designed code page) and then passed
    /// through this conversion before they reach a component (unset: unchanged).
    std::function<AnsiString(const AnsiString& gbText)> TextToComponent;

    /// The reader of the open document; raises LanguageControllerError when not active.
    TLangReader* GetReader() const;
    /// GetReader()->ReadComponent(component).
    void ReadComponent(TComponent* component);

    /// The folder of the language files of side ("<installation>/MultiLanguage/CHS/"), or empty
    /// when the interface code page has no language or the folder does not exist.
    static AnsiString LanguageFolder(TDesignType side);
    /// The text of key in section's language file ("//key/@Msg"), in the code page of the side's
    /// interface (Big5 for Traditional Chinese, else GB); def when the file or the key is missing.
    static AnsiString GetLangText(TDesignType side, const AnsiString& section, const AnsiString& key,
                                  const AnsiString& def);

private:
    void Open();
    void Close();
    void ExcludeControlsChanged(TObject* sender);

    AnsiString m_packageName;
    AnsiString m_fileName;
    TDesignType m_designType = dtClient;
    mutable TStringList m_excludeControls;
    TNotifyEvent m_beforeOpen;
    TNotifyEvent m_afterOpen;
    TNotifyEvent m_beforeClose;
    TNotifyEvent m_afterClose;
    TLoadComponentEvent m_beforeLoad;
    TLoadComponentEvent m_afterLoad;
    std::string m_source; // the open file's bytes, for the positions of problems
    std::unique_ptr<pugi::xml_document> m_document;
    std::unique_ptr<TLangReader> m_reader;
};

/// The language controller the forms own: TLanguageController with its settings published.
class ZEvOzozIdeduvuzaz : public TLanguageController {
    KVTR_PUBLISHED
public:
    using TLanguageController::TLanguageController;
};

} // namespace kvtr
