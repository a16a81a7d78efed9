#include "demodb/NotifyListing.h"

#include "demodb/VariantJson.h"
#include "platform/runtime/CodePage.h"

#include <pugixml.hpp>

namespace kvtr::demodb {

namespace {

constexpr std::size_t MaxList = 1 << 20;

std::string Channels(const std::string& msg)
{
    static const char* const names[] = {"message", "SMS", "e-mail"};
    std::string out;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < msg.size() && msg[i] == 'Y')
            out += (out.empty() ? "" : ", ") + std::string(names[i]);
    }
    return out.empty() ? "no channel" : out;
}

} // namespace

std::string NotifyListingText(const std::string& environmentJson)
{
    Variant env;
    try {
        env = VariantFromJson(environmentJson);
    } catch (const std::exception&) {
        return {}; // an environment that is no JSON has no list to show
    }
    if (!env.IsArray() || env.HighBound() < 12 || env.LowBound() > 12 || env[12].IsEmptyOrNull())
        return {};
    const std::string list = WideToUtf8(env[12].ToWide());
    if (list.size() > MaxList)
        return {};
    // The stored text is UTF-8 whatever its declaration says.
    pugi::xml_document doc;
    if (!doc.load_buffer(list.data(), list.size(), pugi::parse_default, pugi::encoding_utf8))
        return {};
    std::string out;
    for (const pugi::xml_node r : doc.child("Root").children()) {
        if (r.type() != pugi::node_element)
            continue;
        out += (out.empty() ? "" : "; ") + std::string(r.attribute("ID").value());
        if (*r.attribute("Name").value())
            out += " " + std::string(r.attribute("Name").value());
        out += " (" + Channels(r.attribute("Msg").value()) + ")";
    }
    return out;
}

} // namespace kvtr::demodb
