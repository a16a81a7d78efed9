#pragma once
// The base of every form of the module: code-page conversion of its texts, language files, and a
// uniform look of its controls.

#include "infra/InfraTypes.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/TForm.h"

namespace kvtr {

class TCodeConverter;
class ZEvOzozIdeduvuzaz;

class TVXForm : public TForm {
    KVTR_PUBLISHED
public:
    explicit TVXForm(TComponent* owner);
    ~TVXForm() override;

    /// The form's converter (client side) and language controller (inactive until a file is applied).
    TCodeConverter* VxConverter = nullptr;
    ZEvOzozIdeduvuzaz* LangController = nullptr;

    /// The form's components have been converted to the interface code page.
    bool Converted = false;
    /// FormShow applies the language files.
    bool TranslateOnShow = true;

    /// Loads the language files of target's class chain: from the class just below TForm
    /// (base classes first) down to target's own class; with withAncestors false only its own.
    virtual void LoadLanguage(TComponent* target, bool withAncestors);
    /// The same, but the walk also stops at TVXForm, whose own file is never read.
    virtual void LoadOwnLanguage(TComponent* target, bool withAncestors);

    /// Handlers bound as OnCreate and OnShow; descendants call the inherited one first.
    virtual void FormCreate(TObject* sender);
    virtual void FormShow(TObject* sender);

    /// Converts the form's texts once.
    void ConvertForm();
    /// A plain message dialog through the converter.
    TModalResult ShowText(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);
    AnsiString MachineCodePage() const;
    /// "936", "950", or "437" for English.
    AnsiString InterfaceCodePage() const;
    TConvertMode InterfaceConversion() const;
    TConvertMode DataConversion() const;
    /// text := the language text of (section, key), def when the file has none; with convert the
    /// default is first made fit for display.
    void LangText(const AnsiString& section, const AnsiString& key, AnsiString& text, bool convert,
                  const AnsiString& def);
    /// The same, as a result.
    AnsiString LangText(const AnsiString& section, const AnsiString& key, const AnsiString& def,
                        bool convert = true);

private:
    void LoadChain(TComponent* target, bool withAncestors, bool stopAtVXForm);
    void ApplyLanguageFile(TComponent* target);
    void PrepareComponent(TComponent* component, bool english);
};

} // namespace kvtr
