// TolvaneFx(address, operation, request, reply file): posts the request text to the service
// address over HTTP, naming the operation in the header "X-Operation", and writes the body of
// a successful reply to the reply file. Returns nullptr on success, else the error text (valid
// until the next call on the same thread). The time limit is TimeoutMs of section [WebService] in
// the client settings (QuorvelC.ini in the registry's ClientPath), 15 s when it is not set.
//
// The reply file is created new: a file or link already at that path is never written through,
// so a name planted in a shared folder cannot redirect the reply onto another file. A reply longer
// than 8 MiB is refused as soon as it grows past that, not after it has been read whole.

#include "platform/runtime/TIniFile.h"
#include "platform/runtime/TRegistry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVariant>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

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

/// Posts body and waits for the reply; an empty result with error set on failure. The body is
/// taken as it arrives and the transfer stops once it is longer than MaxReplyBytes.
QByteArray Post(const QUrl& url, const QByteArray& operation, const QByteArray& body, std::string& error)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=UTF-8");
    request.setRawHeader("X-Operation", operation);
    const int timeoutMs = TimeoutMs();
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.post(request, body);
    // Qt keeps no more than this unread, so the network is read only as fast as the body is taken.
    reply->setReadBufferSize(256 * 1024);
    QByteArray data;
    bool tooLong = false;
    auto refuse = [&] {
        tooLong = true;
        data.clear();
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxReplyBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (tooLong)
            return;
        data += reply->read(MaxReplyBytes + 1 - data.size());
        if (data.size() > MaxReplyBytes)
            refuse();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    guard.start(timeoutMs + 1000);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!tooLong && reply->error() == QNetworkReply::NoError) {
        data += reply->read(MaxReplyBytes + 1 - data.size());
        tooLong = data.size() > MaxReplyBytes;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLong)
        error = "the reply is longer than " + std::to_string(MaxReplyBytes >> 20) + " MiB";
    else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        error = "no answer from " + url.toString().toStdString() + " within " + std::to_string(timeoutMs) + " ms";
    else if (status >= 400)
        error = "HTTP " + std::to_string(status) + " from " + url.toString().toStdString();
    else if (reply->error() != QNetworkReply::NoError)
        error = reply->errorString().toStdString();
    if (!error.empty())
        data.clear();
    delete reply;
    return data;
}

/// Writes data to a new file at path, readable by this user only. A file or link already there
/// is left alone and the call fails; a file only partly written is removed.
bool WriteNewFile(const char* path, const QByteArray& data, std::string& error)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::string("cannot create the reply file ") + path + ": " + std::strerror(errno);
        return false;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool closed = ::close(fd) == 0;
    if (done == data.size() && closed)
        return true;
    ::unlink(path);
    error = std::string("cannot write the reply file ") + path;
    return false;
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
    if (!WriteNewFile(replyFile, data, error))
        return Fail(error);
    return nullptr;
}
