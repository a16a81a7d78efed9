#include "notify/DesktopChannel.h"
#include "notify/MailChannel.h"
#include "notify/NotifyRecipients.h"
#include "notify/RunNoticeText.h"
#include "notify/RunNotifier.h"

#include "demodb/Inbox.h"
#include "demodb/JobQueue.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/DateTime.h"

#include "support/JobRequests.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

namespace kvtr::notify {
namespace {

using demodb::Language;
using test::ScopedEnv;
using test::TempDir;
using testing::ElementsAre;
using testing::HasSubstr;

// Outside code has GB narrow literals; the notices are UTF-8.
std::string U8(std::u8string_view text)
{
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::string WithoutCr(std::string text)
{
    std::erase(text, '\r');
    return text;
}

/// Stores a job whose environment row 12 is the notification list and answers the environment
/// as the work queue keeps it.
std::string StoredEnvironment(const demodb::DemoDatabase& db, const std::u8string& list)
{
    demodb::JobQueue queue(db);
    return queue.Find(queue.Add(test::NotifyingJobRequest(Variant(Utf8ToWide(U8(list)))), demodb::JobSource::Request))->Environment;
}

RunNotice FinishedRun(Language language = Language::Eng)
{
    RunNotice notice;
    notice.JobId = "J0000003";
    notice.RunNo = 2;
    notice.Program = "KVTR58";
    notice.Submitter = "DS";
    notice.Rows = 15;
    notice.ReportFolder = "/srv/reports/J0000003/2";
    notice.Language = language;
    return notice;
}

MailSettings Mail(const std::string& server, const std::string& from, const std::string& user = {},
                  const std::string& password = {})
{
    MailSettings settings;
    settings.Server = server;
    settings.From = from;
    settings.User = user;
    settings.Password = password;
    settings.TimeoutSeconds = 5;
    return settings;
}

NotifyRecipient Recipient(const std::string& code, const std::string& name = {}, const std::string& email = {})
{
    return {code, name, "", email, true, false, true};
}

/// "code/name/mobile/e-mail/channels" of each recipient, channels as "MSE" with "-" for those not asked.
std::string Described(const std::vector<NotifyRecipient>& recipients)
{
    std::string out;
    for (const NotifyRecipient& r : recipients)
        out += (out.empty() ? "" : "; ") + r.Code + "/" + r.Name + "/" + r.Mobile + "/" + r.Email + "/" +
               (r.Message ? "M" : "-") + (r.Sms ? "S" : "-") + (r.Mail ? "E" : "-");
    return out;
}

TEST(RunNotifier, RecipientsComeFromTheStoredNotificationList)
{
    struct Case { std::u8string list; std::u8string recipients; };
    const Case cases[] = {
        {u8"<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"DS\" Name=\"系统管理员\" Mail=\"ds@demo.test\" Type=\"1\" Msg=\"YNY\"/>"
         u8"<R3 ID=\"A&amp;B\" Name=\"O&apos;Neil\" Mob=\"0912345678\" Type=\"5\" Msg=\"NYN\"/></Root>",
         u8"DS/系统管理员//ds@demo.test/M-E; A&B/O'Neil/0912345678//-S-"},
        // The default list of a submitter who only ticked "notify when finished".
        {u8"<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"LIN01\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>",
         u8"LIN01////M--"},
        // A code listed twice is one recipient; an entry without a code addresses nobody; a short Msg asks for less.
        {u8"<Root><R1 ID=\"DS\" Msg=\"Y\"/><R2 Name=\"nobody\" Msg=\"YYY\"/><R3 ID=\"DS\" Mail=\"ds@demo.test\" Msg=\"NNY\"/></Root>",
         u8"DS///ds@demo.test/M-E"},
        {u8"N", u8""},
        {u8"", u8""},
        {u8"<Root><R1 ID=", u8""},
        {u8"<Other><R1 ID=\"DS\" Msg=\"YYY\"/></Other>", u8""},
    };
    TempDir dir;
    demodb::DemoDatabase db(dir.File("demo.db"));
    for (const auto& c : cases)
        EXPECT_EQ(Described(RecipientsOf(StoredEnvironment(db, c.list))), U8(c.recipients)) << U8(c.list);
}

TEST(RunNotifier, EnvironmentsWithoutAReadableListNotifyNobody)
{
    const std::string rows = R"("KVTR58",9,1,"DEMO","DS","DEMO",null,"KVTR58S.Class1","R",0,null,)";
    const std::string environments[] = {
        "not JSON",
        R"({"low":1,"items":["KVTR58",9,1]})",                                        // no row 12
        R"({"low":1,"items":[)" + rows + R"(5]})",                                     // a number in row 12
        R"({"low":1,"items":[)" + rows + R"(["<Root><R1 ID=\"DS\" Msg=\"YYY\"/></Root>"]]})", // an array in row 12
        R"({"low":13,"items":["<Root><R1 ID=\"DS\" Msg=\"YYY\"/></Root>"]})",          // bounds past row 12
        R"({"low":[1,1],"rows":[["x"]]})",                                             // two dimensions
    };
    for (const auto& environment : environments)
        EXPECT_TRUE(RecipientsOf(environment).empty()) << environment;
}

TEST(RunNotifier, NoticesNameTheJobTheRunAndTheOutcomeInEachLanguage)
{
    using Kind = RunNotice::Outcome;
    struct Case { Language language; Kind kind; bool missed; std::u8string title; std::u8string body; };
    const Case cases[] = {
        {Language::Chs, Kind::Finished, false, u8"报表作业 J0000003 第 2 次运行完成",
         u8"报表作业 J0000003（KVTR58）第 2 次运行完成，共 15 行。\n报表位置：/srv/reports/J0000003/2"},
        {Language::Chs, Kind::Empty, false, u8"报表作业 J0000003 第 2 次运行完成（空报表）",
         u8"报表作业 J0000003（KVTR58）第 2 次运行完成，但报表为空，因此不发送报表。"},
        {Language::Chs, Kind::Failed, true, u8"报表作业 J0000003 第 2 次运行失败",
         u8"报表作业 J0000003（KVTR58）第 2 次运行失败。\n原因：disk full\n"
         u8"本次运行应于 2024-05-01 08:00:00 进行，因当时服务器未运行而延后执行。"},
        {Language::Cht, Kind::Empty, true, u8"報表作業 J0000003 第 2 次執行完成（空報表）",
         u8"報表作業 J0000003（KVTR58）第 2 次執行完成，但報表為空，因此不傳送報表。\n"
         u8"本次執行應於 2024-05-01 08:00:00 進行，因當時伺服器未執行而延後執行。"},
        {Language::Cht, Kind::Failed, false, u8"報表作業 J0000003 第 2 次執行失敗",
         u8"報表作業 J0000003（KVTR58）第 2 次執行失敗。\n原因：disk full"},
        {Language::Eng, Kind::Finished, true, u8"Report job J0000003, run 2 finished",
         u8"Report job J0000003 (KVTR58), run 2, finished with 15 rows.\nThe report is in /srv/reports/J0000003/2\n"
         u8"This run was due at 2024-05-01 08:00:00 and ran late because the server was not running at that moment."},
        {Language::Eng, Kind::Empty, false, u8"Report job J0000003, run 2 finished with an empty report",
         u8"Report job J0000003 (KVTR58), run 2, finished, but the report was empty, so no report is sent."},
        {Language::Eng, Kind::Failed, false, u8"Report job J0000003, run 2 failed",
         u8"Report job J0000003 (KVTR58), run 2, failed.\nReason: disk full"},
    };
    for (const auto& c : cases) {
        RunNotice notice = FinishedRun(c.language);
        notice.Kind = c.kind;
        notice.Error = c.kind == Kind::Failed ? "disk full" : "";
        notice.Missed = c.missed;
        notice.Scheduled = c.missed ? "2024-05-01 08:00:00" : "";
        EXPECT_EQ(NoticeTitle(notice), U8(c.title));
        EXPECT_EQ(NoticeBody(notice), U8(c.body));
    }
}

/// A channel that records whom it was asked to reach and answers a fixed reason (or raises it).
class FakeChannel : public NotifyChannel {
public:
    enum class Answer { Reason, Raise };
    FakeChannel(std::string name, std::vector<std::string>& log, std::string reason = {}, Answer answer = Answer::Reason)
        : m_name(std::move(name)), m_log(log), m_reason(std::move(reason)), m_answer(answer)
    {
    }
    std::string Name() const override { return m_name; }
    std::string Deliver(const NotifyRecipient& to, const RunNotice&, const std::string&, const std::string&) override
    {
        m_log.push_back(m_name + ":" + to.Code);
        if (m_answer == Answer::Raise)
            throw std::runtime_error(m_reason);
        return m_reason;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    std::string m_reason;
    Answer m_answer;
};

TEST(RunNotifier, EachRecipientIsReachedOnTheChannelsItAskedFor)
{
    TempDir dir;
    demodb::DemoDatabase db(dir.File("demo.db"));
    const std::string env = StoredEnvironment(db, u8"<Root><R1 ID=\"DS\" Mail=\"ds@demo.test\" Msg=\"YNY\"/>"
                                                  u8"<R2 ID=\"LIN01\" Mob=\"0912\" Msg=\"YYN\"/><R3 ID=\"WANG\" Msg=\"NNY\"/></Root>");
    struct Case { const char* inboxAnswer; FakeChannel::Answer mailAnswer; std::vector<std::string> lines; };
    const Case cases[] = {
        // The desktop's failure is not worth a line while the inboxes have the message.
        {"", FakeChannel::Answer::Reason, {"SMS to LIN01 not sent: no gateway"}},
        // Nothing reached anybody's inbox: then the desktop's failure is reported too, and a
        // channel that raises is a failed delivery, not a failed run.
        {"database is locked", FakeChannel::Answer::Raise,
         {"message to DS not sent: database is locked", "e-mail to DS not sent: server down",
          "message to LIN01 not sent: database is locked", "SMS to LIN01 not sent: no gateway",
          "e-mail to WANG not sent: server down", "desktop notification to DS not sent: no desktop session bus"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        RunNotifier notifier(db, MailSettings{});
        notifier.Replace(RunNotifier::Channel::Inbox, std::make_unique<FakeChannel>("message", log, c.inboxAnswer));
        notifier.Replace(RunNotifier::Channel::Desktop,
                         std::make_unique<FakeChannel>("desktop notification", log, DesktopChannel::NoSessionBus));
        notifier.Replace(RunNotifier::Channel::Sms, std::make_unique<FakeChannel>("SMS", log, "no gateway"));
        notifier.Replace(RunNotifier::Channel::Mail,
                         std::make_unique<FakeChannel>("e-mail", log, c.mailAnswer == FakeChannel::Answer::Raise ? "server down" : "", c.mailAnswer));

        EXPECT_EQ(notifier.Notify(env, FinishedRun()), c.lines);
        // One desktop notification per run, however many recipients asked for a message.
        EXPECT_THAT(log, ElementsAre("message:DS", "e-mail:DS", "message:LIN01", "SMS:LIN01", "e-mail:WANG",
                                     "desktop notification:DS"));
    }
}

TEST(RunNotifier, TheInboxKeepsTheMessageAndTheOtherChannelsSayWhyNot)
{
    test::EnsureApplication();
    const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "");
    TempDir dir;
    demodb::DemoDatabase db(dir.File("demo.db"));
    const std::string env = StoredEnvironment(db, u8"<Root><R1 ID=\"DS\" Name=\"系统管理员\" Mob=\"0912345678\" Msg=\"YYY\"/>"
                                                  u8"<R2 ID=\"LIN01\" Mail=\"lin01@demo.test\" Msg=\"NNY\"/></Root>");
    const RunNotice notice = FinishedRun(Language::Chs);

    const std::vector<std::string> lines = RunNotifier(db, MailSettings{}).Notify(env, notice);

    const auto messages = demodb::Inbox(db).MessagesOf("DS");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].JobId, "J0000003");
    EXPECT_EQ(messages[0].RunNo, 2);
    EXPECT_EQ(messages[0].Title, NoticeTitle(notice));
    EXPECT_EQ(messages[0].Body, NoticeBody(notice));
    EXPECT_FALSE(messages[0].Read);
    EXPECT_TRUE(demodb::Inbox(db).MessagesOf("LIN01").empty());
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "SMS to DS not sent: no SMS gateway is configured (0912345678)");
    EXPECT_EQ(lines[1], "e-mail to DS not sent: DS has no e-mail address");
    EXPECT_THAT(lines[2], HasSubstr("e-mail to LIN01 not sent: no SMTP server is configured"));
}

TEST(RunNotifier, MailThatCannotBeSentSaysWhy)
{
    struct Case { MailSettings settings; const char* email; const char* reason; };
    const Case cases[] = {
        {Mail("", "reports@demo.test"), "lin01@demo.test", "no SMTP server is configured"},
        {Mail("http://127.0.0.1:1", "reports@demo.test"), "lin01@demo.test", "not an smtp:// or smtps:// address"},
        {Mail("smtp://report:secret@127.0.0.1:1", "reports@demo.test"), "lin01@demo.test", "must not hold a user or password"},
        {Mail("smtp://127.0.0.1:1", "Reports <no address>"), "lin01@demo.test", "no valid sender address"},
        {Mail("smtp://127.0.0.1:1", "reports@demo.test"), "", "LIN01 has no e-mail address"},
        {Mail("smtp://127.0.0.1:1", "reports@demo.test"), "lin01@demo.test>\r\nRCPT TO:<boss@demo.test",
         "is not an e-mail address this server can send to"},
        // Nothing listens on port 1: the failure comes back in time, without the password.
        {Mail("smtp://127.0.0.1:1", "reports@demo.test", "report", "secret"), "lin01@demo.test", "did not take it"},
    };
    for (const auto& c : cases) {
        const NotifyRecipient to = Recipient("LIN01", "", c.email);
        const std::string reason = MailChannel(c.settings).Deliver(to, FinishedRun(), "title", "body");
        EXPECT_THAT(reason, HasSubstr(c.reason)) << c.settings.Server;
        EXPECT_THAT(reason, testing::Not(HasSubstr("secret")));
        EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
    }
}

/// The first line a started program writes, without its line end; "" when none comes in time.
QByteArray FirstLine(QProcess& process)
{
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

/// A throw-away SMTP server (aiosmtpd) on a free port of 127.0.0.1 that saves every message it
/// takes, parsed by Python's mail library, as a JSON file in its folder.
class SmtpSink {
public:
    explicit SmtpSink(const TempDir& dir)
        : m_folder(dir.File("mail"))
    {
        QDir().mkpath(QString::fromStdString(m_folder));
        const std::string script = dir.Write("sink.py", R"(import asyncio, email, email.policy, json, os, sys
from aiosmtpd.smtp import SMTP

folder = sys.argv[1]
count = 0

class Saver:
    async def handle_DATA(self, server, session, envelope):
        global count
        message = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        count += 1
        record = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "headers": list(message.keys()),
                  "from": str(message["From"]), "to": str(message["To"]), "subject": str(message["Subject"]),
                  "body": message.get_content()}
        path = os.path.join(folder, "%03d.json" % count)
        with open(path + ".part", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.replace(path + ".part", path)
        return "250 Message accepted"

async def main():
    server = await asyncio.get_running_loop().create_server(lambda: SMTP(Saver(), hostname="sink"), "127.0.0.1", 0)
    print("ready", server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()

asyncio.run(main())
)");
        m_process.setProgram(QString::fromStdString(Python()));
        m_process.setArguments({QString::fromStdString(script), QString::fromStdString(m_folder)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        const QByteArray line = FirstLine(m_process);
        if (line.startsWith("ready "))
            m_port = line.mid(6).toInt();
    }
    ~SmtpSink()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    /// A python3 that has aiosmtpd; "" when there is none.
    static std::string Python()
    {
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
            if (candidate.isEmpty() || !QFileInfo(candidate).isExecutable())
                continue;
            QProcess probe;
            probe.start(candidate, {"-c", "import aiosmtpd"});
            if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return candidate.toStdString();
        }
        return {};
    }

    int Port() const { return m_port; }
    std::string Server() const { return "smtp://127.0.0.1:" + std::to_string(m_port); }

    /// The messages taken so far, in order.
    std::vector<QJsonObject> Messages() const
    {
        std::vector<QJsonObject> out;
        const QDir folder(QString::fromStdString(m_folder));
        for (const QString& name : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            out.push_back(QJsonDocument::fromJson(file.readAll()).object());
        }
        return out;
    }

private:
    std::string m_folder;
    QProcess m_process;
    int m_port = 0;
};

std::string Text(const QJsonValue& value)
{
    return value.toString().toStdString();
}

class RunNotifierMail : public testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        if (SmtpSink::Python().empty())
            GTEST_SKIP() << "python3 with aiosmtpd is not installed";
        m_sink = std::make_unique<SmtpSink>(m_dir);
        ASSERT_NE(m_sink->Port(), 0) << "the SMTP sink did not start";
    }

    TempDir m_dir;
    std::unique_ptr<SmtpSink> m_sink;
};

TEST_F(RunNotifierMail, TheRecipientGetsTheNoticeThroughTheConfiguredServer)
{
    // The server settings are in the machine's code page: the sender's name is GB text there.
    m_dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nServerPath=" + m_dir.Path() + "\n");
    m_dir.Write("QuorvelS.ini", "[Mail]\nSmtpServer=" + m_sink->Server() + "\nSmtpFrom=报表服务 <reports@demo.test>\n");
    const ScopedEnv registry("KVTR_REGISTRY", m_dir.File("registry.ini"));
    const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "");
    demodb::DemoDatabase db(m_dir.File("demo.db"));
    const std::string env = StoredEnvironment(db, u8"<Root><R1 ID=\"LIN01\" Name=\"林晓岚\" Mail=\"lin01@demo.test\" Msg=\"NNY\"/></Root>");
    const RunNotice notice = FinishedRun(Language::Chs);

    EXPECT_TRUE(RunNotifier(db, MailSettings::Read()).Notify(env, notice).empty());

    const auto messages = m_sink->Messages();
    ASSERT_EQ(messages.size(), 1u);
    const QJsonObject& mail = messages[0];
    EXPECT_EQ(Text(mail["mail_from"]), "reports@demo.test");
    EXPECT_EQ(mail["rcpt_tos"].toArray(), QJsonArray({"lin01@demo.test"}));
    EXPECT_EQ(Text(mail["from"]), U8(u8"报表服务 <reports@demo.test>"));
    EXPECT_EQ(Text(mail["to"]), U8(u8"林晓岚 <lin01@demo.test>"));
    EXPECT_EQ(Text(mail["subject"]), U8(u8"报表作业 J0000003 第 2 次运行完成"));
    EXPECT_EQ(WithoutCr(Text(mail["body"])), NoticeBody(notice));
}

TEST_F(RunNotifierMail, LineBreaksInNamesAndTitlesAddNoHeaderAndNoRecipient)
{
    MailChannel channel(Mail(m_sink->Server(), "Reports\r\nBcc: boss@demo.test <reports@demo.test>"));
    const NotifyRecipient to = Recipient("LIN01", "Lin\r\nBcc: boss@demo.test", "lin01@demo.test");
    // Long enough for several encoded words, which must still read back as the one title.
    const std::string title = U8(u8"报表作业 J0000003 第 2 次运行完成（空报表）\r\nX-Injected: yes");

    EXPECT_EQ(channel.Deliver(to, FinishedRun(), title, "body"), "");

    const auto messages = m_sink->Messages();
    ASSERT_EQ(messages.size(), 1u);
    const QJsonObject& mail = messages[0];
    EXPECT_EQ(mail["rcpt_tos"].toArray(), QJsonArray({"lin01@demo.test"}));
    EXPECT_EQ(mail["headers"].toArray(), QJsonArray({"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                                     "Content-Type", "Content-Transfer-Encoding"}));
    EXPECT_EQ(Text(mail["to"]), "\"Lin  Bcc: boss@demo.test\" <lin01@demo.test>");
    EXPECT_EQ(Text(mail["from"]), "\"Reports  Bcc: boss@demo.test\" <reports@demo.test>");
    EXPECT_EQ(Text(mail["subject"]), U8(u8"报表作业 J0000003 第 2 次运行完成（空报表）  X-Injected: yes"));
}

/// The notification service of a desktop, as far as a notifier uses it: it answers its
/// capabilities and records each Notify call.
struct NotifyCalls {
    std::mutex Lock;
    std::vector<QVariantList> Calls;
};

class FakeNotifications : public QDBusVirtualObject {
public:
    explicit FakeNotifications(NotifyCalls& calls)
        : m_calls(calls)
    {
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == "GetCapabilities")
            return connection.send(message.createReply(QVariant(QStringList{"body", "body-markup"})));
        if (message.member() != "Notify")
            return false;
        {
            const std::lock_guard guard(m_calls.Lock);
            m_calls.Calls.push_back(message.arguments());
        }
        return connection.send(message.createReply(QVariant::fromValue(7u)));
    }
    QString introspect(const QString&) const override { return {}; }

private:
    NotifyCalls& m_calls;
};

/// A private session bus (dbus-daemon) in a temporary folder, stopped at the end.
class PrivateBus {
public:
    explicit PrivateBus(const TempDir& dir)
    {
        const std::string config = dir.Write("bus.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
            "<busconfig><type>session</type><listen>unix:path=" + dir.File("bus") + "</listen>"
            "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        m_process.start("dbus-daemon", {"--config-file=" + QString::fromStdString(config), "--nofork", "--print-address=1"});
        m_address = FirstLine(m_process).toStdString();
    }
    ~PrivateBus()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    const std::string& Address() const { return m_address; }

private:
    QProcess m_process;
    std::string m_address;
};

TEST(RunNotifier, WithoutASessionBusTheDesktopSaysSo)
{
    test::EnsureApplication();
    TempDir dir;
    for (const std::string& address : {std::string(), "unix:path=" + dir.File("no-bus")}) {
        const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
        const std::string reason = DesktopChannel().Deliver(Recipient("DS"), FinishedRun(), "title", "body");
        EXPECT_EQ(reason.rfind(DesktopChannel::NoSessionBus, 0), 0u) << address << ": " << reason;
    }
}

TEST(RunNotifier, TheDesktopNotificationArrivesOnTheSessionBus)
{
    test::EnsureApplication();
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    TempDir dir;
    PrivateBus bus(dir);
    ASSERT_FALSE(bus.Address().empty()) << "the private bus did not start";
    const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    RunNotice notice = FinishedRun(Language::Eng);
    notice.Kind = RunNotice::Outcome::Failed;
    notice.Error = "disk <full> & more";

    // A bus without a notification service: the reason comes back, nothing hangs.
    EXPECT_THAT(DesktopChannel().Deliver(Recipient("DS"), notice, NoticeTitle(notice), NoticeBody(notice)), HasSubstr("ServiceUnknown"));

    // The service answers on a thread of its own, as a desktop's would in its own process.
    NotifyCalls received;
    QThread serviceThread;
    auto* service = new FakeNotifications(received);
    service->moveToThread(&serviceThread);
    QObject::connect(&serviceThread, &QThread::finished, service, &QObject::deleteLater);
    serviceThread.start();
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "fake-desktop");
        EXPECT_TRUE(connection.registerService("org.freedesktop.Notifications"));
        EXPECT_TRUE(connection.registerVirtualObject("/org/freedesktop/Notifications", service));

        EXPECT_EQ(DesktopChannel().Deliver(Recipient("DS"), notice, NoticeTitle(notice), NoticeBody(notice)), "");
        connection.unregisterObject("/org/freedesktop/Notifications");
    }
    QDBusConnection::disconnectFromBus("fake-desktop");
    serviceThread.quit();
    serviceThread.wait();

    const std::vector<QVariantList>& calls = received.Calls;
    ASSERT_EQ(calls.size(), 1u);
    const QVariantList& call = calls[0];
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), "kvtr58");
    EXPECT_EQ(call[3].toString().toStdString(), "Report job J0000003, run 2 failed");
    // The service reads markup, so the error text is escaped to show as written.
    EXPECT_THAT(call[4].toString().toStdString(), HasSubstr("Reason: disk &lt;full&gt; &amp; more"));
    const QVariantMap hints = qdbus_cast<QVariantMap>(call[6].value<QDBusArgument>());
    EXPECT_EQ(hints.value("urgency").toInt(), 2); // critical: a failed run
}

} // namespace
} // namespace kvtr::notify
