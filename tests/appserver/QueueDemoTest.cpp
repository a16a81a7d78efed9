// The work queue end to end through the built programs: scripts/queue-demo submits a periodic
// job with the host, moves the server's clock over two run moments and runs kvtrserver.

#include "demodb/DemoDatabase.h"
#include "demodb/Inbox.h"
#include "demodb/JobRuns.h"
#include "demodb/VariantJson.h"

#include "infra/Edition.h"
#include "platform/runtime/CodePage.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace kvtr;

TEST(QueueDemoTest, PeriodicJobRunsAtEachMomentWithItsDateMovedAndTellsTheUser)
{
    // The demo asks for the completion notice on the form.
    if constexpr (!Edition::HasCompletionNotice)
        GTEST_SKIP() << "the earlier build of the module notifies nobody";
    test::TempDir home;
    QProcess demo;
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QString::fromUtf8(std::getenv("KVTR_SOURCE_DIR")) + "/scripts/queue-demo", {QString::fromStdString(home.Path())});
    ASSERT_TRUE(demo.waitForFinished(100000));
    const QString output = QString::fromUtf8(demo.readAll());
    ASSERT_EQ(demo.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count("kvtrserver: 1 run made"), 2) << output.toStdString();

    const demodb::DemoDatabase db(home.File("demo.db"));
    const auto runs = demodb::JobRuns(db).RunsOf("J0000001");
    ASSERT_EQ(runs.size(), 2u);
    const char* const moved[] = {"20270105", "20270104"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].State, demodb::RunState::Finished);
        EXPECT_EQ(WideToUtf8(demodb::VariantFromJson(runs[i].Values)[2].ToWide()), moved[i]) << "the effective date is the run day";
    }
    const auto messages = demodb::Inbox(db).MessagesOf("DS");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].Title.find("J0000001"), std::string::npos);
    EXPECT_TRUE(output.contains("report.html")) << "the viewer lists the job's report";
}
