/*
 * Keeps one language file open for a form. Open reads the file's bytes and parses them with
 * pugixml. It then builds a TLangReader that holds references to both, and hands it the excluded
 * names, the load events and the text conversion; Close drops all three. Setting the file or
 * package name closes the file, and ReadComponent needs it open. The static helpers find the
 * language folder from the side's settings and read single Msg texts without a controller.
 */
#include "infra/TLanguageController.h"

#include "infra/InstallPaths.h"
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kvtr {

namespace {
// Names for the published DesignType, in the order dtClient, dtServer.
constexpr const char* DesignTypeNames[] = {"dtClient", "dtServer"};
constexpr EnumType DesignTypeType{"TDesignType", DesignTypeNames};

AnsiString LanguageCode(const AnsiString& codePage)
{
    // Any other code page has no language code, which leaves LanguageFolder empty.
    if (codePage == "936")
        return "CHS";
    if (codePage == "950")
        return "CHT";
    if (codePage == "437")
        return "ENG";
    return {};
}

// The installation folder and interface code page of side.
std::pair<AnsiString, AnsiString> SideSettings(TDesignType side)
{
    if (side == dtServer) {
        TQuorvelIniS ini;
        return {ini.ServerPath, ini.InterfaceCodePage};
    }
    TQuorvelIniC ini;
    return {ini.ClientPath, ini.InterfaceCodePage};
}

bool ReadWholeFile(const AnsiString& path, std::string& bytes)
{
    // Read in binary, so the bytes kept are the ones the parser's offsets count.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

// "reason at line L, column C" of a parse error at offset of source.
AnsiString ParseProblem(const pugi::xml_parse_result& parsed, const std::string& source)
{
    const auto offset = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0)), source.size());
    const auto end = source.begin() + static_cast<std::ptrdiff_t>(offset);
    const int line = 1 + static_cast<int>(std::count(source.begin(), end, '\n'));
    const auto lineStart = source.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t column = (lineStart == std::string::npos || offset == 0 ? offset : offset - lineStart - 1) + 1;
    return Format("%s at line %d, column %d", {Variant(AnsiString(parsed.description())), Variant(line), Variant(static_cast<int>(column))});
}
} // namespace

const PropertyTable& TLanguageController::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TLanguageController", TComponent::Published(), {});
    return table;
}

const PropertyTable& ZEvOzozIdeduvuzaz::Published()
{
    using C = ZEvOzozIdeduvuzaz;
    // Adds the published settings to those of TLanguageController, which publishes nothing beyond
    // TComponent.
    static const PropertyTable table = PropertyTable::Derive("ZEvOzozIdeduvuzaz", TLanguageController::Published(), {
        Property::Bool("Active", &C::Active, &C::SetActive),
        Property::Str("LangPackageName", &C::LangPackageName, &C::SetLangPackageName),
        Property::Enum("DesignType", &C::DesignType, &C::SetDesignType, DesignTypeType),
        Property::Object("ExcludeControls", &C::ExcludeControls, &C::SetExcludeControls, "TStrings"),
        Property::Event("BeforeOpen", &C::BeforeOpen, &C::SetBeforeOpen),
        Property::Event("AfterOpen", &C::AfterOpen, &C::SetAfterOpen),
        Property::Event("BeforeClose", &C::BeforeClose, &C::SetBeforeClose),
        Property::Event("AfterClose", &C::AfterClose, &C::SetAfterClose),
        Property::Event("BeforeLoadComponent", &C::BeforeLoadComponent, &C::SetBeforeLoadComponent, "TLoadComponentEvent"),
        Property::Event("AfterLoadComponent", &C::AfterLoadComponent, &C::SetAfterLoadComponent, "TLoadComponentEvent"),
    });
    return table;
}

TLanguageController::TLanguageController(TComponent* owner)
    : TComponent(owner)
{
    // The change handler passes every edit of the list to an open reader.
    m_excludeControls.SetOnChange(TNotifyEvent(this, &TLanguageController::ExcludeControlsChanged));
}

TLanguageController::~TLanguageController() = default;

bool TLanguageController::Active() const
{
    // Open assigns the document only on success, so a failed open reads as inactive.
    return m_document && m_document->document_element();
}

void TLanguageController::SetActive(bool active)
{
    // Setting the current state does nothing, so the open and close events do not fire again.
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
    // The folder comes from DesignType at this moment, so DesignType must be set before the
    // package name; changing it later does not move the file. With no language folder, the path is
    // just name + ".Lng".
    SetFileName(LanguageFolder(m_designType) + name + ".Lng");
}

void TLanguageController::SetFileName(const AnsiString& path)
{
    if (path == m_fileName)
        return;
    m_fileName = path;
    // A new path always leaves the controller closed; it is not reopened here.
    SetActive(false);
}

void TLanguageController::SetExcludeControls(TStrings* list)
{
    if (list)
        m_excludeControls.Assign(list);
    else
        m_excludeControls.Clear();
}

void TLanguageController::ExcludeControlsChanged(TObject*)
{
    if (!m_reader)
        return;
    // Rebuilds the reader's list from scratch, so removals reach it as well.
    m_reader->ExcludeControls.clear();
    for (int i = 0; i < m_excludeControls.Count(); ++i)
        m_reader->ExcludeControls.push_back(m_excludeControls.Get(i));
}

void TLanguageController::SetBeforeLoadComponent(TLoadComponentEvent handler)
{
    m_beforeLoad = std::move(handler);
    if (m_reader)
        m_reader->BeforeLoadComponent = m_beforeLoad;
}

void TLanguageController::SetAfterLoadComponent(TLoadComponentEvent handler)
{
    m_afterLoad = std::move(handler);
    if (m_reader)
        m_reader->AfterLoadComponent = m_afterLoad;
}

void TLanguageController::Open()
{
    m_beforeOpen(this);
    // The reader goes before the document because it holds a reference to it; from here on, any
    // failure leaves the controller inactive.
    m_reader.reset();
    m_document.reset();
    if (m_fileName.empty())
        throw LanguageControllerError(Format("Cannot Find File %s!", {Variant(m_fileName)}));
    std::string source;
    if (!ReadWholeFile(m_fileName, source))
        throw LanguageControllerError("File was not found");
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_buffer(source.data(), source.size());
    if (!parsed)
        throw LanguageControllerError(ParseProblem(parsed, source));
    if (!document->document_element())
        throw LanguageControllerError("No document element found");
    // The bytes move into the member before the reader is made, because the reader keeps a
    // reference to m_source.
    m_source = std::move(source);
    m_document = std::move(document);
    m_reader = std::make_unique<TLangReader>(*m_document, m_fileName, m_source);
    // A new reader starts without any settings, so they are copied in here. A later
    // TextToComponent change reaches the reader only at the next Open.
    ExcludeControlsChanged(this);
    m_reader->BeforeLoadComponent = m_beforeLoad;
    m_reader->AfterLoadComponent = m_afterLoad;
    m_reader->TextToComponent = TextToComponent;
    m_afterOpen(this);
}

void TLanguageController::Close()
{
    m_beforeClose(this);
    // The reader goes first, since it refers to the document and the bytes.
    m_reader.reset();
    m_document.reset();
    m_source.clear();
    m_afterClose(this);
}

TLangReader* TLanguageController::GetReader() const
{
    if (!Active() || !m_reader)
        throw LanguageControllerError("No active LanguageController!");
    return m_reader.get();
}

void TLanguageController::ReadComponent(TComponent* component)
{
    GetReader()->ReadComponent(component);
}

AnsiString TLanguageController::LanguageFolder(TDesignType side)
{
    const auto [base, codePage] = SideSettings(side);
    const AnsiString code = LanguageCode(codePage);
    // For example, a base of /opt/q with code page 936 gives the CHS folder under
    // /opt/q/MultiLanguage, if that folder exists.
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
        // The key becomes part of the XPath, so a key that is not a valid name makes the query
        // raise; the catch below returns def.
        const pugi::xpath_node found = document.select_node(("//" + key + "/@Msg").c_str());
        if (!found)
            return def;
        // The parser hands out UTF-8; the text is shown as it comes, in the interface's code page.
        const int codePage = SideSettings(side).second == "950" ? CP_BIG5 : CP_GB;
        return found.attribute() ? Utf8ToCodePage(codePage, found.attribute().value()) : AnsiString();
    } catch (const std::exception&) {
        return def; // an unreadable file or a key that is no element name gives the default
    }
}

} // namespace kvtr
