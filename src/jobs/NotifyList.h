#pragma once
// The list of people notified when a job is done, and its XML text (environment row 12).

#include "kvtr/Variant.h"

#include <vector>

namespace kvtr {

/// One recipient: a row of the recipients grid.
struct NotifyRecipient {
    int Row = 0;          ///< grid row; the element is named "R" + Row
    AnsiString ID;        ///< recipient code
    AnsiString Name;
    AnsiString Mob;       ///< mobile number, left out when empty
    AnsiString Mail;      ///< e-mail address, left out when empty
    AnsiString Type;      ///< "1" system user, "5" portal user, left out when empty
    AnsiString Msg = "NNN"; ///< message, SMS, e-mail: each "Y" or "N"

    bool operator==(const NotifyRecipient&) const = default;
};

/// The declaration every notification text starts with.
inline constexpr const char* NotifyDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

/// Escapes a text for an attribute value between double quotes: the five markup characters and
/// CR, LF and TAB (as character references, so that a parser gives them back unchanged). The
/// other control characters, which XML 1.0 cannot carry, become "?". The text's multi-byte
/// characters (GB, Big5) never hold a byte below 0x20, so they pass unchanged.
AnsiString XmlAttributeText(const AnsiString& text);

/// The notification text of recipients whose code is not empty; "N" when there is none.
AnsiString NotifyXml(const std::vector<NotifyRecipient>& recipients);

/// The list of the submitting user alone, by message only.
AnsiString DefaultNotifyXml(const AnsiString& userID);

/// The recipients of a notification text, as the recipients dialog loads them: the child
/// "R" + b for b from 1 to the number of children, where it exists. A text that is not XML
/// (such as "N") gives no recipient. RowCount becomes the number of children.
std::vector<NotifyRecipient> ParseNotifyXml(const AnsiString& text, int* rowCount = nullptr);

} // namespace kvtr
