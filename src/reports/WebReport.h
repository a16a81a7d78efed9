#pragma once
// The web report: its address, the check that the site answers, and opening the address in the
// desktop's browser.

#include <kvtr/Variant.h>

namespace kvtr {

/// What the address of one web report is made of (texts in the machine's code page).
struct WebReportQuery {
    AnsiString Site;
    AnsiString UserID;
    AnsiString CompanyID;
    AnsiString DbName;
    AnsiString InterfaceCodePage;
    AnsiString ProgramCode;
    AnsiString ExtName;
    AnsiString JobID;
    AnsiString JobKey;
    /// The moment the address is made, "YYYYMMDDHHMMSS".
    AnsiString SendKey;
    /// The job's report token from the server: the site shows the report only with it.
    AnsiString Token;
};

/// The query value as UTF-8 with every byte outside the unreserved set (letters, digits, "-._~")
/// written as "%XX".
AnsiString PercentEncode(const AnsiString& text);

/// The culture of the report page for an interface code page: "en", "zh-CHS" or "zh-CHT".
AnsiString WebCulture(const AnsiString& interfaceCodePage);

/// Site + "/Server/ReportView.aspx?" + the query keys, every value percent-encoded, the token
/// last.
AnsiString WebReportAddress(const WebReportQuery& query);

/// True for an "http://" or "https://" address (in any letter case): nothing else is probed or
/// handed to the browser.
bool IsWebAddress(const AnsiString& address);

/// Asks the address once with GET, waiting at most timeoutMs; true when a web server answered
/// (whatever its status), else false with the reason.
bool ProbeWebAddress(const AnsiString& address, int timeoutMs, AnsiString& reason);

/// The program that opens addresses: $KVTR_URL_OPENER when set, else "xdg-open".
AnsiString UrlOpenerProgram();

/// Starts the opener with the address as its one argument (no shell is involved); raises
/// EOleError when it cannot be started.
void OpenWebAddress(const AnsiString& address);

} // namespace kvtr
