/*
 * Writes and reads the XML recipient list of row 12. NotifyXml writes one self-closing element per
 * recipient with a non-empty code, named R plus its grid row, and escapes every attribute through
 * XmlAttributeText. ParseNotifyXml looks up R1 to Rn, where n is the number of element children of
 * Root, so an element is found only when its number lies within that count.
 */
#include "jobs/NotifyList.h"

#include <pugixml.hpp>

namespace kvtr {

namespace {

/// The longest notification text that is read; a longer one is no list of this system.
constexpr size_t MaxNotifyText = 1 << 20;

void AddAttribute(AnsiString& out, const char* name, const AnsiString& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += XmlAttributeText(value);
    out += '"';
}

AnsiString Element(const NotifyRecipient& r)
{
    // The row becomes part of the element name, so row 3 gives "<R3 ...>", which ParseNotifyXml
    // finds by that name.
    AnsiString out = "<R" + std::to_string(r.Row);
    AddAttribute(out, "ID", r.ID);
    AddAttribute(out, "Name", r.Name);
    // Mob, Mail and Type are written only when set, while ID, Name and Msg always appear, even
    // when empty.
    if (!r.Mob.empty())
        AddAttribute(out, "Mob", r.Mob);
    if (!r.Mail.empty())
        AddAttribute(out, "Mail", r.Mail);
    // Only the first character of Type is written, so "15" gives Type="1".
    if (!r.Type.empty())
        AddAttribute(out, "Type", r.Type.substr(0, 1));
    AddAttribute(out, "Msg", r.Msg);
    return out + "/>";
}

} // namespace

AnsiString XmlAttributeText(const AnsiString& text)
{
    AnsiString out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // These become numeric references because a parser turns literal CR, LF and TAB in an
        // attribute value into spaces.
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        default:
            // XML 1.0 has no other control characters, not even as references: a user's name
            // that holds one (from the user table) would make the whole list unreadable.
            out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
}

AnsiString NotifyXml(const std::vector<NotifyRecipient>& recipients)
{
    AnsiString body;
    for (const NotifyRecipient& r : recipients)
        if (!r.ID.empty())
            body += Element(r);
    // With no coded recipient the text is "N" rather than an empty Root; ParseNotifyXml cannot
    // parse "N" and so returns no recipient.
    if (body.empty())
        return "N";
    return AnsiString(NotifyDeclaration) + "<Root>" + body + "</Root>";
}

AnsiString DefaultNotifyXml(const AnsiString& userID)
{
    return AnsiString(NotifyDeclaration) + "<Root><R1 ID=\"" + XmlAttributeText(userID)
        + "\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
}

std::vector<NotifyRecipient> ParseNotifyXml(const AnsiString& text, int* rowCount)
{
    std::vector<NotifyRecipient> out;
    if (rowCount)
        *rowCount = 0;
    // A text over 1 MiB is refused before parsing, which gives no recipients and leaves the count
    // at 0.
    if (text.size() > MaxNotifyText)
        return out;
    pugi::xml_document doc;
    // The bytes stay in the machine's code page: no conversion, so GBK characters pass unchanged.
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
        return out;
    const pugi::xml_node root = doc.child("Root");
    int children = 0;
    // Only element children are counted, so comments or text between the elements do not raise the
    // bound used below.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            ++children;
    if (rowCount)
        *rowCount = children;
    // For example, children R1, R2 and R5 give a count of 3: R1 and R2 are read, and R5 is never
    // looked up.
    for (int b = 1; b <= children; ++b) {
        const pugi::xml_node e = root.child(("R" + std::to_string(b)).c_str());
        if (!e)
            continue;
        NotifyRecipient r;
        r.Row = b;
        r.ID = e.attribute("ID").value();
        r.Name = e.attribute("Name").value();
        r.Mob = e.attribute("Mob").value();
        r.Mail = e.attribute("Mail").value();
        r.Type = e.attribute("Type").value();
        const AnsiString msg = e.attribute("Msg").value();
        // Msg always becomes exactly three flags, and only an upper-case "Y" counts: "Yn" gives
        // "YNN", and a missing attribute gives "NNN".
        for (size_t i = 0; i < 3; ++i)
            r.Msg[i] = i < msg.size() && msg[i] == 'Y' ? 'Y' : 'N';
        out.push_back(r);
    }
    return out;
}

} // namespace kvtr
