#include "infra/TLanguageController.h"

#include "infra/AlertLog.h"
#include "infra/InstallPaths.h"
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"
#include "platform/forms/ScreenFit.h"
#include "platform/forms/TForm.h"
#include "platform/classes/TypInfo.h"

#include <pugixml.hpp>

namespace kvtr {

namespace {
constexpr const char* DesignTypeNames[] = {"dtClient", "dtServer"};
constexpr EnumType DesignTypeType{"TDesignType", DesignTypeNames};

AnsiString LanguageCode(const AnsiString& codePage)
{
    if (codePage == "936")
        return "CHS";
    if (codePage == "950")
        return "CHT";
    if (codePage == "437")
        return "ENG";
    return {};
}

// The number an integer attribute gives its property: a position or size the screen cannot hold
// is brought within it (as every setting by name does), and the alert log says so.
int FittedNumber(const PropertyRef& ref, const AnsiString& path, int number, const AnsiString& file)
{
    const auto dot = path.rfind('.');
    const AnsiString name = dot == AnsiString::npos ? path : path.substr(dot + 1);
    const int fitted = ScreenFit(ref.Instance, name, number);
    if (fitted != number) {
        const auto* component = dynamic_cast<const TComponent*>(ref.Instance);
        WriteAlert(Format("Language file %s: %s.%s = %d does not fit the screen; %d is used",
                          {Variant(file), Variant(component ? component->Name() : AnsiString()), Variant(path),
                           Variant(number), Variant(fitted)}));
    }
    return fitted;
}

// Sets one attribute's property; a missing property or a bad value leaves the component as it was.
void SetPropByPath(TObject* target, const AnsiString& path, const AnsiString& value, const AnsiString& file)
{
    try {
        const PropertyRef ref = FindProperty(target, path);
        if (!ref)
            return;
        const TTypeKind kind = ref.Prop->Kind();
        if (kind == TTypeKind::Enumeration || kind == TTypeKind::Set) {
            SetPropValue(target, path, Variant(Trim(value)));
            return;
        }
        if (kind == TTypeKind::Integer || kind == TTypeKind::Char) {
            int number = 0;
            if (TryStrToInt(Trim(value), number))
                SetOrdProp(target, path, FittedNumber(ref, path, number, file));
            return;
        }
        SetPropValue(target, path, Variant(value));
    } catch (const std::exception&) {
        // An attribute that does not fit its property is skipped; the others still apply.
    }
}
} // namespace

const PropertyTable& TLanguageController::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TLanguageController", TComponent::Published(), {
        Property::Bool("Active", &TLanguageController::Active, &TLanguageController::SetActive),
        Property::Str("LangPackageName", &TLanguageController::LangPackageName, &TLanguageController::SetLangPackageName),
        Property::Enum("DesignType", &TLanguageController::DesignType, &TLanguageController::SetDesignType, DesignTypeType),
    });
    return table;
}

TLanguageController::TLanguageController(TComponent* owner)
    : TComponent(owner)
{
}

TLanguageController::~TLanguageController() = default;

bool TLanguageController::Active() const
{
    return m_document && m_document->document_element();
}

void TLanguageController::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        Open();
    else
        Close();
}

void TLanguageController::SetLangPackageName(const AnsiString& name)
{
    if (name == m_packageName)
        return;
    m_packageName = name;
    SetFileName(LanguageFolder(m_designType) + name + ".Lng");
}

void TLanguageController::SetFileName(const AnsiString& path)
{
    if (path == m_fileName)
        return;
    m_fileName = path;
    SetActive(false);
}

void TLanguageController::Open()
{
    Close();
    if (m_fileName.empty())
        throw LanguageControllerError(Format("Cannot Find File %s!", {Variant(m_fileName)}));
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_file(m_fileName.c_str());
    if (!parsed)
        throw LanguageControllerError(parsed.description());
    m_document = std::move(document);
}

void TLanguageController::Close()
{
    m_document.reset();
}

bool TLanguageController::IsExcluded(const AnsiString& name) const
{
    for (const AnsiString& excluded : ExcludeControls)
        if (SameText(Trim(excluded), name))
            return true;
    return false;
}

void TLanguageController::ReadComponent(TComponent* component)
{
    if (!Active())
        throw LanguageControllerError("No active LanguageController!");
    if (!component)
        return;
    const pugi::xml_node root = m_document->document_element();
    if (dynamic_cast<TForm*>(component))
        ApplyNode(component, root);
    if (!component->Name().empty() && !IsExcluded(component->Name())) {
        try {
            const pugi::xpath_node found = m_document->select_node(("//" + component->Name()).c_str());
            if (found.node())
                ApplyNode(component, found.node());
        } catch (const std::exception&) {
            // A name that is no valid element name cannot occur in the file.
        }
    }
    for (TComponent* owned : component->ComponentList())
        ReadComponent(owned);
}

void TLanguageController::ApplyNode(TComponent* component, const pugi::xml_node& node)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        AnsiString path;
        for (char c : AnsiString(attribute.name()))
            if (c != ' ')
                path += c;
        SetPropByPath(component, path, Utf8ToCodePage(AnsiCodePage(), attribute.value()), m_fileName);
    }
}

AnsiString TLanguageController::LanguageFolder(TDesignType side)
{
    AnsiString base;
    AnsiString codePage;
    if (side == dtServer) {
        TQuorvelIniS ini;
        base = ini.ServerPath;
        codePage = ini.InterfaceCodePage;
    } else {
        TQuorvelIniC ini;
        base = ini.ClientPath;
        codePage = ini.InterfaceCodePage;
    }
    const AnsiString code = LanguageCode(codePage);
    if (code.empty() || base.empty())
        return {};
    const AnsiString folder = IncludeTrailingSeparator(JoinPath(JoinPath(base, "MultiLanguage"), code));
    return DirectoryExists(folder) ? folder : AnsiString();
}

AnsiString TLanguageController::GetLangText(TDesignType side, const AnsiString& section, const AnsiString& key,
                                            const AnsiString& def)
{
    const AnsiString file = LanguageFolder(side) + section + ".Lng";
    if (!FileExists(file))
        return def;
    try {
        pugi::xml_document document;
        if (!document.load_file(file.c_str()))
            return def;
        const pugi::xpath_node found = document.select_node(("//" + key + "/@Msg").c_str());
        if (!found)
            return def;
        // The parser hands out UTF-8; the program's texts are in the machine's code page.
        return found.attribute() ? Utf8ToCodePage(AnsiCodePage(), found.attribute().value()) : AnsiString();
    } catch (const std::exception&) {
        return def; // an unreadable file or a key that is no element name gives the default
    }
}

} // namespace kvtr
