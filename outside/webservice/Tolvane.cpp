// TolvaneFx(address, operation, request, reply file): posts the request text to the service
// address over HTTP, naming the operation in the header "X-Operation", and writes the body of
// a successful reply to the reply file. Returns nullptr on success, else the error text (valid
// until the next call on the same thread). The time limit is TimeoutMs of section [WebService] in
// the client settings (QuorvelC.ini in the registry's ClientPath), 15 s when it is not set.

#include "platform/runtime/TIniFile.h"
#include "platform/runtime/TRegistry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <string>

namespace {

constexpr int DefaultTimeoutMs = 15000;
constexpr qint64 MaxReplyBytes = qint64(8) << 20;

thread_local std::string lastError;

// The client settings of this machine: QuorvelC.ini in the folder the registry names.
std::string ClientSettingsPath()
{
    kvtr::TRegistry registry;
    registry.SetRootKey(kvtr::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("\\Software\\VXR\\Quorvel"))
        return {};
    std::string folder = registry.ReadString("ClientPath");
    if (folder.empty())
        return {};
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + "QuorvelC.ini";
}

int TimeoutMs()
{
    const std::string path = ClientSettingsPath();
    const int value = path.empty() ? 0 : kvtr::TIniFile(path).ReadInteger("WebService", "TimeoutMs", DefaultTimeoutMs);
    return value > 0 ? value : DefaultTimeoutMs;
}

const char* Fail(const std::string& text)
{
    lastError = text;
    return lastError.c_str();
}

/// Posts body and waits for the reply; an empty result with error set on failure.
QByteArray Post(const QUrl& url, const QByteArray& operation, const QByteArray& body, std::string& error)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=UTF-8");
    request.setRawHeader("X-Operation", operation);
    request.setTransferTimeout(TimeoutMs());
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(TimeoutMs() + 1000);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QByteArray data;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        error = "no answer from " + url.toString().toStdString() + " within " + std::to_string(TimeoutMs()) + " ms";
    else if (status >= 400)
        error = "HTTP " + std::to_string(status) + " from " + url.toString().toStdString();
    else if (reply->error() != QNetworkReply::NoError)
        error = reply->errorString().toStdString();
    else if (reply->bytesAvailable() > MaxReplyBytes)
        error = "the reply is too long";
    else
        data = reply->readAll();
    delete reply;
    return data;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const char* TolvaneFx(const char* address, const char* operation,
                                                                         const char* request, const char* replyFile)
{
    if (!address || !operation || !request || !replyFile)
        return Fail("missing argument");
    if (!QCoreApplication::instance())
        return Fail("no application object to run the call in");
    const QUrl url(QString::fromUtf8(address));
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
        return Fail(std::string("not a service address: ") + address);
    std::string error;
    const QByteArray data = Post(url, QByteArray(operation), QByteArray(request), error);
    if (!error.empty())
        return Fail(error);
    QFile file(QString::fromLocal8Bit(replyFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return Fail(std::string("cannot write the reply file ") + replyFile);
    return nullptr;
}
