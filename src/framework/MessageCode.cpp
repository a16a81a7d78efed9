/*
 * Splits message codes into their fields and maps a type letter, in either case, to a dialog kind
 * and its default buttons. The two mapping functions take the Type field that ParseMessageCode
 * yields.
 */
#include "framework/MessageCode.h"

#include "platform/runtime/SysUtils.h"

namespace kvtr {

MessageCode ParseMessageCode(const AnsiString& code)
{
    MessageCode parsed;
    AnsiString rest = code;
    auto cut = [&rest]() {
        const std::size_t at = rest.find(';');
        AnsiString field = rest.substr(0, at);
        rest = at == AnsiString::npos ? AnsiString() : rest.substr(at + 1);
        return field;
    };
    parsed.Type = cut();
    parsed.ID = cut();
    // Whether rest still holds a separator is checked before each cut, so a trailing empty field
    // counts: "E;1;a;" gives the arguments "a" and "", and "I;000015" gives one empty argument.
    for (;;) {
        const bool last = rest.find(';') == AnsiString::npos;
        parsed.Args.push_back(cut());
        if (last)
            break;
    }
    if (parsed.Args.size() > 10)
        throw EConvertError("Too many arguments in message code " + code);
    // A non-numeric ID reads as 0 and is only logged; "-000004" is not shown and looks up
    // "000004".
    parsed.Show = StrToIntDef(Trim(parsed.ID), 0) > 0;
    parsed.LookupID = parsed.Show || parsed.ID.empty() ? parsed.ID : parsed.ID.substr(1);
    return parsed;
}

TMsgDlgType DialogKindOf(const AnsiString& type)
{
    const AnsiString t = UpperCase(type);
    if (t == "C" || t == "D" || t == "W")
        return mtWarning;
    if (t == "E")
        return mtError;
    if (t == "I")
        return mtInformation;
    if (t == "Q")
        return mtConfirmation;
    return mtCustom;
}

TMsgDlgButtons DefaultButtonsOf(const AnsiString& type)
{
    const AnsiString t = UpperCase(type);
    if (t == "C" || t == "W" || t == "Q")
        return mbOKCancel;
    if (t == "D")
        return mbYesNoCancel;
    return TMsgDlgButtons{mbOK};
}

} // namespace kvtr
