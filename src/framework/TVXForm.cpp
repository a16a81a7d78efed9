/*
 * Gives every form a common look, a code converter and a language controller, and binds FormCreate
 * and FormShow. FormCreate clears input-method names, switches fonts for the English code page and
 * adds disabled pictures to buttons. FormShow then loads the language files of the form's class
 * chain through LoadChain, which applies each file it finds with the controller. The Converted
 * flag, set once by ConvertForm, decides whether language texts pass through the converter.
 */
#include "framework/TVXForm.h"

#include "framework/DisabledGlyph.h"
#include "infra/AlertLog.h"
#include "infra/TCodeConverter.h"
#include "infra/TLanguageController.h"
#include "platform/runtime/SysUtils.h"
#include "platform/graphics/TBitmap.h"
#include "platform/classes/TypInfo.h"

#include <deque>

namespace kvtr {

namespace {

void GiveDisabledPicture(TComponent* button)
{
    // Components without a NumGlyphs property are skipped quietly.
    if (!button || !HasProperty(button, "NumGlyphs"))
        return;
    auto* glyph = dynamic_cast<TBitmap*>(GetObjectProp(button, "Glyph"));
    // After treatment NumGlyphs is 2, so a second pass over the same button leaves it alone.
    if (!glyph || glyph->Empty() || GetOrdProp(button, "NumGlyphs") != 1)
        return;
    MakeDisabledGlyph(*glyph);
    SetOrdProp(button, "NumGlyphs", 2);
}

// The buttons a composite control owns (the edit's lookup button, the panel's three buttons).
void GiveOwnedButtonsDisabledPictures(TComponent* control)
{
    for (TComponent* owned : control->ComponentList())
        if (owned->InheritsFrom("TSpeedButton"))
            GiveDisabledPicture(owned);
}

} // namespace

const PropertyTable& TVXForm::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVXForm", TForm::Published(), {});
    return table;
}

TVXForm::TVXForm(TComponent* owner)
    : TForm(owner)
{
    SetWidth(400);
    SetHeight(191);
    Font()->SetName("宋体");
    Font()->SetHeight(-13);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetScaled(false);
    SetShowHint(true);

    VxConverter = new TCodeConverter(this);
    VxConverter->SetName("VxConverter");
    VxConverter->SetDesignType(dtClient);
    LangController = new ZEvOzozIdeduvuzaz(this);
    LangController->SetName("LangController");
    // Language texts are written like the designed ones (GB); a form already converted for its
    // interface takes them converted too.
    LangController->TextToComponent = [this](const AnsiString& text) {
        // Converted is read each time a text is applied, not when the lambda is made, so a form
        // converted after construction receives converted texts.
        return Converted ? VxConverter->TextToInterface(Variant(text)).ToString() : text;
    };

    SetOnCreate(TNotifyEvent(this, &TVXForm::FormCreate));
    SetOnShow(TNotifyEvent(this, &TVXForm::FormShow));
}

TVXForm::~TVXForm() = default;

void TVXForm::FormCreate(TObject*)
{
    // Converted starts false; it is not cleared here, because the create event runs after the
    // constructor, and a form may convert its texts there (the scheme dialog does).
    TranslateOnShow = true;
    // Code page 437 marks the English interface, which makes PrepareComponent switch each
    // component's font.
    const bool english = InterfaceCodePage() == "437";
    for (TComponent* component : std::vector<TComponent*>(ComponentList()))
        PrepareComponent(component, english);
}

void TVXForm::PrepareComponent(TComponent* component, bool english)
{
    if (HasProperty(component, "ImeName"))
        SetStrProp(component, "ImeName", "");
    if (english && HasProperty(component, "Font")) {
        SetOrdProp(component, "Font.Charset", GB2312_CHARSET);
        SetStrProp(component, "Font.Name", "Tahoma");
    }
    // A composite control has the speed buttons it owns treated, while a plain speed button or bit
    // button is treated itself; the else keeps a composite from also being treated as a button.
    if (component->InheritsFrom("TVxBtnDBEdit") || component->InheritsFrom("TVxBtnDBCombo")
        || component->InheritsFrom("TSelectPanel"))
        GiveOwnedButtonsDisabledPictures(component);
    else if (component->InheritsFrom("TSpeedButton") || component->InheritsFrom("TBitBtn"))
        GiveDisabledPicture(component);
}

void TVXForm::FormShow(TObject*)
{
    if (TranslateOnShow)
        LoadLanguage(this, true);
}

void TVXForm::LoadLanguage(TComponent* target, bool withAncestors)
{
    LoadChain(target, withAncestors, false);
}

void TVXForm::LoadOwnLanguage(TComponent* target, bool withAncestors)
{
    LoadChain(target, withAncestors, true);
}

void TVXForm::LoadChain(TComponent* target, bool withAncestors, bool stopAtVXForm)
{
    if (!target)
        return;
    std::deque<AnsiString> names;
    if (withAncestors) {
        // Example: for a form of class TfrmX derived from TfrmBaseGene and TVXForm, the walk
        // collects TfrmX, TfrmBaseGene and TVXForm and stops at TForm. push_front orders them base
        // first. With stopAtVXForm the list is TfrmBaseGene, TfrmX.
        for (const PropertyTable* cls = &target->Properties(); cls; cls = cls->Parent()) {
            const AnsiString name = cls->ClassName();
            if (SameText(name, "TForm") || (stopAtVXForm && SameText(name, "TVXForm")))
                break;
            names.push_front(name);
        }
    } else {
        names.push_back(target->ClassName());
    }
    bool anyFile = false;
    for (const AnsiString& name : names) {
        LangController->SetLangPackageName(name);
        // Classes without a file are skipped; the rest are applied in list order, so the target's
        // own class file is read last.
        if (!FileExists(LangController->FileName()))
            continue;
        anyFile = true;
        ApplyLanguageFile(target);
    }
    // A language folder without a file for this form: the form keeps its designed texts.
    const AnsiString folder = TLanguageController::LanguageFolder(LangController->DesignType());
    // The alert names the last class in the list, the target's own, and is only written when a
    // language folder is configured.
    if (!anyFile && !folder.empty() && !names.empty())
        WriteAlert("Language file " + folder + names.back() + ".Lng is missing: the designed texts stay");
}

void TVXForm::ApplyLanguageFile(TComponent* target)
{
    try {
        // The controller is activated before each read; a std::exception from either call is
        // logged, and the loop goes on with the next class.
        LangController->SetActive(true);
        LangController->ReadComponent(target);
    } catch (const std::exception& error) {
        // A file that cannot be read leaves the designed texts in place; the log says why.
        WriteAlert("Language file " + LangController->FileName() + ": " + error.what());
    }
}

void TVXForm::ConvertForm()
{
    // The flag makes repeated calls do nothing; it is set only after the converter returns, so a
    // throw leaves the form unconverted.
    if (Converted)
        return;
    VxConverter->ConvertForm(this, true);
    Converted = true;
}

TModalResult TVXForm::ShowText(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return VxConverter->MessageDialog(text, type, buttons);
}

AnsiString TVXForm::MachineCodePage() const
{
    return VxConverter->MachineCodePage;
}

AnsiString TVXForm::InterfaceCodePage() const
{
    return VxConverter->InterfaceCodePage;
}

TConvertMode TVXForm::InterfaceConversion() const
{
    return VxConverter->InterfaceConversion;
}

TConvertMode TVXForm::DataConversion() const
{
    return VxConverter->DataConversion;
}

void TVXForm::LangText(const AnsiString& section, const AnsiString& key, AnsiString& text, bool convert,
                       const AnsiString& def)
{
    // With convert, only the default is converted; a text found in the language file is returned
    // as GetLangText gives it.
    const AnsiString shownDefault = convert ? VxConverter->TextToInterface(Variant(def)).ToString() : def;
    text = TLanguageController::GetLangText(LangController->DesignType(), section, key, shownDefault);
}

AnsiString TVXForm::LangText(const AnsiString& section, const AnsiString& key, const AnsiString& def, bool convert)
{
    AnsiString text;
    LangText(section, key, text, convert, def);
    return text;
}

} // namespace kvtr
