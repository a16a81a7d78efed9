#pragma once
// The component that converts a form's texts between the interface and data code pages through
// the character-conversion library, which it loads only when the interface is converted.

#include "infra/InfraTypes.h"
#include "platform/forms/Dialogs.h"
#include "platform/classes/TComponent.h"

#include <memory>

namespace kvtr {

class TComboBox;
class TFont;
class TForm;
class TListColumns;
class TListItems;
class TStrings;
class TTranslator;

class TCodeConverter : public TComponent {
    KVTR_PUBLISHED
public:
    /// Reads the settings of DesignType's side (client) at once and loads the character-conversion
    /// library when the interface is converted; raises ETranslatorError when it cannot be loaded.
    explicit TCodeConverter(TComponent* owner);
    ~TCodeConverter() override;

    TDesignType DesignType() const { return m_designType; }
    /// Stored only: the settings are read once, at construction.
    void SetDesignType(TDesignType type) { m_designType = type; }

    AnsiString MachineCodePage = "936";
    AnsiString InterfaceCodePage = "936";
    AnsiString DataCodePage = "936";
    TConvertMode InterfaceConversion = cmNone;
    TConvertMode DataConversion = cmNone;

    /// Copies the code pages and conversion modes from the settings reader of DesignType.
    void LoadSettings();

    /// Value converted by mode; arrays element by element. Unchanged for cmNone, without a
    /// character-conversion library, and for empty and null values.
    Variant ConvertValue(TConvertMode mode, const Variant& value) const;
    Variant TextToInterface(const Variant& value) const;
    Variant InterfaceToText(const Variant& value) const;
    Variant DataToInterface(const Variant& value) const;
    Variant InterfaceToData(const Variant& value) const;
    /// The same for a value the caller gives up: when nothing would change it, it comes back
    /// itself instead of a copy.
    Variant InterfaceToData(Variant&& value) const;
    /// Text conversions of the library; empty gives empty, and the text comes back unchanged
    /// while no library is loaded.
    AnsiString GBToBig5(const AnsiString& text) const;
    AnsiString Big5ToGB(const AnsiString& text) const;
    /// Face "SimSun" with the GB charset (cmNone, cmBig5ToGB, cmGBFont) or Big5 (cmGBToBig5, cmBig5Font).
    static void ApplyFont(TConvertMode mode, TFont* font);
    /// Converts every text and font of form (captions, hints, item lists, list views, grids,
    /// fonts, menus, the screen's fonts); nothing while no library is loaded.
    void ConvertForm(TForm* form, bool extended);
    /// Gives to the caption of from, as from shows it, in to's font (the fonts' code pages differ
    /// when a box of a Traditional interface is captioned like its form).
    static void CopyCaption(const TForm& from, TForm& to);
    /// A message dialog captioned like the owning form, in the interface's font; mrNone for an empty text.
    TModalResult MessageDialog(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);
    /// True when a character-conversion library is loaded.
    bool HasTranslator() const { return m_translator != nullptr; }
    TTranslator* Translator() const { return m_translator.get(); }

private:
    static TConvertMode Opposite(TConvertMode mode);
    Variant ConvertArray(TConvertMode mode, const Variant& value) const;
    AnsiString ConvertText(TConvertMode mode, const AnsiString& text) const;
    // The steps of ConvertForm.
    AnsiString ConvertByKind(TConvertMode mode, const AnsiString& text) const;
    void ConvertStrProp(TComponent* component, const char* name, TConvertMode mode) const;
    void ConvertStrings(TStrings* strings, TConvertMode mode) const;
    void ConvertProperties(TComponent* component, TConvertMode mode) const;
    void ConvertStyle(TComponent* component, TComboBox* combo) const;
    void ConvertKind(TComponent* component, TConvertMode mode, bool extended) const;
    void ConvertListView(TListColumns* columns, TListItems* items, TConvertMode mode) const;
    void ConvertSelectPanel(TComponent* panel, TConvertMode mode) const;

    TDesignType m_designType = dtClient;
    std::unique_ptr<TTranslator> m_translator;
};

} // namespace kvtr
