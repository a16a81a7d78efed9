/*
 * Sends a run notice as a plain-text e-mail through libcurl's SMTP client. Deliver checks the
 * recipient address, then the settings through SettingsProblem, and splits the configured sender
 * into a name and an address. MessageText builds the header lines (the subject as encoded words)
 * and a base64 body, and Send streams the result to curl through ReadUpload. Every outcome comes
 * back as a string, empty on success and otherwise a one-line reason.
 */
#include "notify/MailChannel.h"

#include <QByteArray>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

namespace kvtr::notify {

namespace {

bool IsAsciiPrintable(char c)
{
    // Bytes of UTF-8 characters fail this test whether char is signed or unsigned.
    return c >= 0x20 && c < 0x7f;
}

/// A header value on one line: every control character (CR, LF, tab ...) becomes a space.
std::string OneLine(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

/// A plain address "local@domain" as SMTP carries it: printable ASCII without spaces, brackets,
/// quotes or separators, so it can stand in "RCPT TO:<...>" and in a header as it is.
bool IsPlainAddress(const std::string& address)
{
    static const std::string forbidden = " <>()[]\\,;:\"";
    // Splits at the last '@' and rejects an empty local part or domain: "a@" and "@b" both fail.
    const std::size_t at = address.rfind('@');
    if (address.size() > 254 || at == std::string::npos || at == 0 || at + 1 == address.size())
        return false;
    return std::all_of(address.begin(), address.end(), [](char c) {
        return IsAsciiPrintable(c) && forbidden.find(c) == std::string::npos;
    });
}

/// The length of the longest prefix of text (at most limit bytes) that ends on a whole UTF-8 character.
std::size_t WholeCharacters(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t end = limit;
    // Backs up over continuation bytes (10xxxxxx) to the start of the character at limit. Example:
    // limit 45, with a 3-byte character at bytes 44 to 46, gives 44. A text of nothing but
    // continuation bytes falls back to limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end > 0 ? end : limit;
}

/// The text as RFC 2047 encoded words (UTF-8, base64), folded onto continuation lines; each
/// word stays within 75 characters and never splits a character.
std::string EncodedWords(const std::string& text)
{
    // 45 bytes give 60 base64 characters, plus 12 for the markers, which makes 72, within 75.
    constexpr std::size_t BytesPerWord = 45; // 60 base64 characters, plus "=?UTF-8?B?" and "?="
    std::string out;
    std::string_view rest = text;
    // The do-while turns even an empty text into one empty encoded word.
    do {
        const std::size_t take = WholeCharacters(rest, BytesPerWord);
        const QByteArray chunk(rest.data(), static_cast<qsizetype>(take));
        // Each word after the first starts on a folded line, a CRLF followed by a space.
        out += (out.empty() ? "" : "\r\n ") + ("=?UTF-8?B?" + chunk.toBase64().toStdString() + "?=");
        rest.remove_prefix(take);
    } while (!rest.empty());
    return out;
}

/// A display name as a header phrase: quoted when it is plain ASCII, else encoded words.
std::string Phrase(const std::string& name)
{
    const std::string line = OneLine(name);
    // OneLine has removed control characters, so only non-ASCII bytes lead to encoding.
    if (!std::all_of(line.begin(), line.end(), IsAsciiPrintable))
        return EncodedWords(line);
    std::string out = "\"";
    for (char c : line) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Mailbox(const std::string& name, const std::string& address)
{
    return name.empty() ? address : Phrase(name) + " <" + address + ">";
}

/// Splits "Name <address>" or "address" into its parts.
void SplitMailbox(const std::string& text, std::string& name, std::string& address)
{
    const std::size_t open = text.rfind('<');
    if (open == std::string::npos || text.empty() || text.back() != '>') {
        name.clear();
        address = text;
        return;
    }
    address = text.substr(open + 1, text.size() - open - 2);
    const std::size_t first = text.find_first_not_of(' ');
    // Checking open == 0 keeps open - 1 from wrapping around.
    const std::size_t last = open == 0 ? std::string::npos : text.find_last_not_of(' ', open - 1);
    name = first < open && last != std::string::npos ? text.substr(first, last - first + 1) : std::string();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
}

/// The current local time as an RFC 5322 date: "Wed, 01 May 2024 10:30:00 +0800".
std::string MailDate()
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds: 28800 becomes 480 minutes, printed as "+0800".
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday], local.tm_mday,
                  months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

std::string MessageId(const std::string& fromAddress)
{
    static std::mutex lock;
    // Seeded once; the mutex serializes the shared engine across sending threads.
    static std::mt19937_64 random(std::random_device{}());
    std::lock_guard guard(lock);
    char text[40];
    std::snprintf(text, sizeof text, "%016llx.%llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(std::time(nullptr)));
    // The id ends with the sender's domain from '@' on; Deliver only gets here with an address
    // that passed IsPlainAddress, so it holds an '@'.
    return "<kvtr58." + std::string(text) + fromAddress.substr(fromAddress.rfind('@')) + ">";
}

/// The body as base64 lines of a text/plain part, its line ends made CRLF first.
std::string BodyPart(const std::string& body)
{
    QByteArray text;
    for (char c : body) {
        // A bare LF gets a CR in front; an existing CRLF is kept, since its CR is already the last
        // byte added.
        if (c == '\n' && (text.isEmpty() || text.back() != '\r'))
            text += '\r';
        text += c;
    }
    const std::string encoded = text.toBase64().toStdString();
    std::string out;
    // Base64 is cut into lines of 76 characters, each ended with CRLF.
    for (std::size_t at = 0; at < encoded.size(); at += 76)
        out += encoded.substr(at, 76) + "\r\n";
    return out;
}

std::string MessageText(const std::string& from, const std::string& fromAddress, const std::string& to,
                        const std::string& title, const std::string& body)
{
    return "Date: " + MailDate() + "\r\n"
           "From: " + from + "\r\n"
           "To: " + to + "\r\n"
           "Subject: " + EncodedWords(OneLine(title)) + "\r\n"
           "Message-ID: " + MessageId(fromAddress) + "\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n" + BodyPart(body);
}

// Holds a reference to the message, which has to outlive curl_easy_perform.
struct Upload {
    const std::string& Text;
    std::size_t At = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* data)
{
    auto* upload = static_cast<Upload*>(data);
    // curl asks for up to size*count bytes; returning 0 once everything has been sent ends the
    // upload.
    const std::size_t take = std::min(size * count, upload->Text.size() - upload->At);
    std::copy_n(upload->Text.data() + upload->At, take, buffer);
    upload->At += take;
    return take;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

MailChannel::MailChannel(MailSettings settings)
    : m_settings(std::move(settings))
{
}

std::string MailChannel::SettingsProblem() const
{
    const std::string& server = m_settings.Server;
    if (server.empty())
        return "no SMTP server is configured (SmtpServer in section [Mail] of QuorvelS.ini)";
    if (!StartsWithNoCase(server, "smtp://") && !StartsWithNoCase(server, "smtps://"))
        return "the SMTP server is not an smtp:// or smtps:// address (SmtpServer in section [Mail] of QuorvelS.ini)";
    const std::size_t host = server.find("://") + 3;
    // An '@' before the first '/' after the host means user info in the URL; with no such '/',
    // find returns npos and any '@' counts.
    if (server.find('@') < server.find('/', host))
        return "the SMTP server address must not hold a user or password (SmtpUser and KVTR_SMTP_PASSWORD are for that)";
    std::string name, address;
    SplitMailbox(m_settings.From, name, address);
    if (!IsPlainAddress(address))
        return "no valid sender address is configured (SmtpFrom in section [Mail] of QuorvelS.ini)";
    return {};
}

std::string MailChannel::Deliver(const NotifyRecipient& to, const RunNotice&, const std::string& title,
                                 const std::string& body)
{
    // The recipient is checked before the settings, so the reason names the recipient first.
    if (to.Email.empty())
        return to.Code + " has no e-mail address";
    if (!IsPlainAddress(to.Email))
        return "\"" + OneLine(to.Email) + "\" is not an e-mail address this server can send to";
    if (std::string problem = SettingsProblem(); !problem.empty())
        return problem;
    std::string fromName, fromAddress;
    SplitMailbox(m_settings.From, fromName, fromAddress);
    const std::string message =
        MessageText(Mailbox(fromName, fromAddress), fromAddress, Mailbox(to.Name, to.Email), title, body);
    return Send(fromAddress, to.Email, message);
}

std::string MailChannel::Send(const std::string& fromAddress, const std::string& toAddress, const std::string& message) const
{
    static std::once_flag initialised;
    // call_once runs curl's global setup once, even with several threads sending at the same time.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return "the mail library could not start";
    const std::string mailFrom = "<" + fromAddress + ">";
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + toAddress + ">").c_str());
    Upload upload{message};
    char error[CURL_ERROR_SIZE] = "";
    // At least one second, used both for connecting and for the whole transfer.
    const long timeout = std::max(1, m_settings.TimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_URL, m_settings.Server.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    if (!m_settings.User.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.User.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.Password.c_str());
    }
    // TLS whenever the server offers STARTTLS; a password is never sent without it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(m_settings.User.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // the runner sends from worker threads
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result == CURLE_OK)
        return {};
    // curl's own error text is preferred, then its generic text for the code; OneLine keeps the
    // reason on one line.
    return OneLine("the SMTP server " + m_settings.Server + " did not take it: " +
                   (*error ? std::string(error) : std::string(curl_easy_strerror(result))));
}

} // namespace kvtr::notify
