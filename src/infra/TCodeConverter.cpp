/*
 * Converts values between GB and Big5 text for a form and its data, taking the direction from the
 * code pages and conversion modes copied out of the settings. The constructor loads the settings
 * and creates the translator only when the interface is converted. Every conversion passes through
 * ConvertValue, which leaves values unchanged without a translator, so data conversion also
 * depends on the interface mode. The *ToInterface methods apply the stored mode and the reverse
 * methods apply its Opposite, swallowing exceptions. MessageDialog builds a platform message box
 * and fits its button captions, font and title to the interface before showing it.
 */
#include "infra/TCodeConverter.h"

#include "infra/LibStrs.h"
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"
#include "infra/TTranslator.h"
#include "platform/graphics/TFont.h"
#include "platform/runtime/CodePage.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMessageButton.h"

#include <memory>
#include <utility>

namespace kvtr {

namespace {
constexpr const char* DesignTypeNames[] = {"dtClient", "dtServer"};
constexpr EnumType DesignTypeType{"TDesignType", DesignTypeNames};

// Whether converting value by mode gives it back unchanged.
bool LeavesAsIs(TConvertMode mode, bool hasTranslator, const Variant& value)
{
    return mode == cmNone || !hasTranslator || value.IsEmptyOrNull();
}
} // namespace

const PropertyTable& TCodeConverter::Published()
{
    // Built once, on the first call, from TComponent's table plus the DesignType property.
    static const PropertyTable table = PropertyTable::Derive("TCodeConverter", TComponent::Published(), {
        Property::Enum("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType, DesignTypeType),
    });
    return table;
}

TCodeConverter::TCodeConverter(TComponent* owner)
    : TComponent(owner)
{
    // m_designType still holds its initializer dtClient here, so construction always reads the
    // client settings; a DesignType set afterwards is used only by a later LoadSettings call.
    LoadSettings();
    // Without the translator every ConvertValue returns its input, whatever DataConversion says.
    if (InterfaceConversion != cmNone)
        m_translator = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::LoadSettings()
{
    // The reader is chosen by m_designType and destroyed at the end of the call; only the five
    // copied values remain.
    std::unique_ptr<TQuorvelIni> ini;
    if (m_designType == dtServer)
        ini = std::make_unique<TQuorvelIniS>();
    else
        ini = std::make_unique<TQuorvelIniC>();
    MachineCodePage = ini->MachineCodePage;
    InterfaceCodePage = ini->InterfaceCodePage;
    DataCodePage = ini->DataCodePage;
    InterfaceConversion = ini->InterfaceConversion;
    DataConversion = ini->DataConversion;
}

TConvertMode TCodeConverter::Opposite(TConvertMode mode)
{
    // Only the two text directions have an opposite. cmGBFont, cmBig5Font and cmNone all give
    // cmNone, so the reverse methods leave values as they are for them.
    if (mode == cmBig5ToGB)
        return cmGBToBig5;
    if (mode == cmGBToBig5)
        return cmBig5ToGB;
    return cmNone;
}

AnsiString TCodeConverter::ConvertText(TConvertMode mode, const AnsiString& text) const
{
    if (mode == cmBig5ToGB)
        return Big5ToGB(text);
    if (mode == cmGBToBig5)
        return GBToBig5(text);
    return text;
}

Variant TCodeConverter::ConvertValue(TConvertMode mode, const Variant& value) const
{
    if (LeavesAsIs(mode, m_translator != nullptr, value))
        return value;
    // Arrays are checked before the mode, so under a font-only mode an array still comes back as
    // ConvertArray's copy with its elements untouched.
    if (value.IsArray())
        return ConvertArray(mode, value);
    // A non-array value under a mode other than the two text directions comes back unchanged.
    if (mode == cmBig5ToGB || mode == cmGBToBig5)
        return Variant(ConvertText(mode, value.ToString()));
    return value;
}

Variant TCodeConverter::ConvertArray(TConvertMode mode, const Variant& value) const
{
    // Works on a copy. Arrays of one or two dimensions are converted; any other array comes back
    // as the unchanged copy.
    Variant result = value;
    if (result.DimCount() == 1) {
        // One dimension: nested arrays recurse, and empty and null elements are skipped rather
        // than sent to the library.
        for (int i = result.LowBound(); i <= result.HighBound(); ++i) {
            Variant& item = result[i];
            if (item.IsArray())
                item = ConvertArray(mode, item);
            else if ((mode == cmBig5ToGB || mode == cmGBToBig5) && !item.IsEmptyOrNull())
                item = Variant(ConvertText(mode, item.ToString()));
        }
    } else if (result.DimCount() == 2) {
        // Two dimensions: every cell goes through ConvertValue, which handles nested arrays and
        // empty cells itself.
        for (int i = result.LowBound(1); i <= result.HighBound(1); ++i)
            for (int j = result.LowBound(2); j <= result.HighBound(2); ++j)
                result.At(i, j) = ConvertValue(mode, result.At(i, j));
    }
    return result;
}

Variant TCodeConverter::TextToInterface(const Variant& value) const
{
    return ConvertValue(InterfaceConversion, value);
}

Variant TCodeConverter::InterfaceToText(const Variant& value) const
{
    try {
        // For example, with InterfaceConversion cmGBToBig5 the typed text is converted by
        // cmBig5ToGB; any exception returns the input untouched.
        return ConvertValue(Opposite(InterfaceConversion), value);
    } catch (const std::exception&) {
        return value; // a text that cannot be converted back is kept as typed
    }
}

Variant TCodeConverter::DataToInterface(const Variant& value) const
{
    return ConvertValue(DataConversion, value);
}

Variant TCodeConverter::InterfaceToData(const Variant& value) const
{
    try {
        return ConvertValue(Opposite(DataConversion), value);
    } catch (const std::exception&) {
        return value; // a value that cannot be converted is sent as it is
    }
}

Variant TCodeConverter::InterfaceToData(Variant&& value) const
{
    // A request's rows can be long: the copy that the conversion returns is made only when the
    // conversion changes something.
    if (LeavesAsIs(Opposite(DataConversion), m_translator != nullptr, value))
        return std::move(value);
    // Otherwise the copying overload does the work, exception handling included.
    return InterfaceToData(std::as_const(value));
}

AnsiString TCodeConverter::GBToBig5(const AnsiString& text) const
{
    // An empty text is returned before the library is asked.
    return text.empty() || !m_translator ? text : m_translator->GBToBig5(text);
}

AnsiString TCodeConverter::Big5ToGB(const AnsiString& text) const
{
    return text.empty() || !m_translator ? text : m_translator->Big5ToGB(text);
}

void TCodeConverter::ApplyFont(TConvertMode mode, TFont* font)
{
    if (!font)
        return;
    switch (mode) {
    case cmNone:
    case cmBig5ToGB:
    case cmGBFont:
        font->SetName("SimSun");
        font->SetCharset(GB2312_CHARSET);
        break;
    case cmGBToBig5:
    case cmBig5Font:
        font->SetName("SimSun");
        font->SetCharset(CHINESEBIG5_CHARSET);
        break;
    }
}

void TCodeConverter::CopyCaption(const TForm& from, TForm& to)
{
    // Each title is read in its own form's font: the text goes over as characters, not as bytes.
    to.SetCaption(WideToMultiByte(to.Font()->CodePage(), MultiByteToWide(from.Font()->CodePage(), from.Caption())));
}

TModalResult TCodeConverter::MessageDialog(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    if (text.empty())
        return mrNone;
    AnsiString shown = text;
    if (InterfaceCodePage == "936" || MachineCodePage == "936")
        shown += "      ";
    TForm* dialog = CreateMessageDialog(shown, type, buttons);
    // The owner is a form only when the converter was created with one. Otherwise no window state
    // changes and the dialog keeps its own title.
    auto* form = dynamic_cast<TForm*>(Owner());
    if (form && form->WindowState() == wsMinimized)
        form->SetWindowState(wsNormal);
    // The buttons speak the interface's language, as the form's own message boxes do; their
    // marked letters (Y, N) answer the box.
    if (InterfaceCodePage != "437")
        for (TComponent* component : dialog->ComponentList())
            if (auto* button = dynamic_cast<TMessageButton*>(component))
                button->SetCaption(TextToInterface(Variant(ButtonCaption(button->Name()))).ToString());
    // The font is set after the captions and follows InterfaceConversion; cmNone gives the GB
    // charset.
    ApplyFont(InterfaceConversion, dialog->Font());
    if (form)
        CopyCaption(*form, *dialog);
    TModalResult result = mrNone;
    // If ShowModal throws, the dialog is still freed before the exception goes on; the normal path
    // frees it after reading the result.
    try {
        result = dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return result;
}

} // namespace kvtr
