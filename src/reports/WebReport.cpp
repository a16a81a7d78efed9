/*
 * Builds a web report's address from a WebReportQuery, checks whether a web server answers at an
 * address, and hands the address to an external opener program. Query values are converted from
 * the machine's ANSI code page to UTF-8 before percent-encoding. IsWebAddress gates both the probe
 * and the opener. The probe runs a local event loop that ends either when the reply finishes or
 * when a single-shot timer fires, whichever comes first.
 */
#include "reports/WebReport.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/SysUtils.h"

#include <kvtr/Exception.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <memory>

namespace kvtr {

namespace {

// Qt takes the address as UTF-8, so the machine's code-page text is converted first.
QString Utf8Text(const AnsiString& machineText)
{
    return QString::fromStdString(CodePageToUtf8(AnsiCodePage(), machineText));
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

} // namespace

// Encoding works on the UTF-8 bytes. A space becomes "%20", each byte of a multi-byte character
// becomes its own "%XX", and "a-1" stays as it is.
AnsiString PercentEncode(const AnsiString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    AnsiString encoded;
    for (const char ch : CodePageToUtf8(AnsiCodePage(), text)) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// Every other code page, including an empty one, gives zh-CHT.
AnsiString WebCulture(const AnsiString& interfaceCodePage)
{
    if (interfaceCodePage == "437")
        return "en";
    if (interfaceCodePage == "936")
        return "zh-CHS";
    return "zh-CHT";
}

// Culture is inserted unencoded, and IsPageBreak is written literally, quotes included. MainTable
// is the encoding of program code, job id, job key and ext name joined together.
AnsiString WebReportAddress(const WebReportQuery& q)
{
    return q.Site + "/Server/ReportView.aspx" + "?UserID=" + PercentEncode(q.UserID)
           + "&CompanyID=" + PercentEncode(q.CompanyID) + "&DbName=" + PercentEncode(q.DbName)
           + "&Culture=" + WebCulture(q.InterfaceCodePage) + "&ReportID=" + PercentEncode(q.ProgramCode)
           + "&ExtName=" + PercentEncode(q.ExtName)
           + "&MainTable=" + PercentEncode(q.ProgramCode + q.JobID + q.JobKey + q.ExtName)
           + "&IsPageBreak='N'" + "&SendKey=" + PercentEncode(q.SendKey) + "&Token=" + PercentEncode(q.Token);
}

bool IsWebAddress(const AnsiString& address)
{
    const AnsiString lower = LowerCase(address);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

bool ProbeWebAddress(const AnsiString& address, int timeoutMs, AnsiString& reason)
{
    if (!IsWebAddress(address)) {
        reason = "'" + address + "' is not a web address (http or https)";
        return false;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(Utf8Text(address), QUrl::StrictMode));
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Only the answer is waited for: what the user does meanwhile stays queued.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A reply still open at this point means the timer ended the loop, so the request is aborted.
    // The timeout is reported in whole seconds, so 1500 ms reads as 1.
    if (!reply->isFinished()) {
        reply->abort();
        reason = "no answer from " + address + " within " + IntToStr(timeoutMs / 1000) + " seconds";
        return false;
    }
    // Any HTTP status, 404 included, counts as an answer. Only failures without a status fall
    // through to the reply's error text.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    reason = reply->errorString().toStdString();
    return false;
}

AnsiString UrlOpenerProgram()
{
    const char* opener = std::getenv("KVTR_URL_OPENER");
    // An empty variable counts as unset.
    return opener && *opener ? AnsiString(opener) : AnsiString("xdg-open");
}

void OpenWebAddress(const AnsiString& address)
{
    if (!IsWebAddress(address))
        throw EOleError("'" + address + "' is not a web address");
    const QString program = QString::fromStdString(UrlOpenerProgram());
    // The opener runs detached and is not waited for. Only a failure to start it raises.
    if (!QProcess::startDetached(program, {Utf8Text(address)}))
        throw EOleError("the program " + UrlOpenerProgram() + " that opens web addresses could not be started");
}

} // namespace kvtr
