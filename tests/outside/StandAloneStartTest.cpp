// The module started on its own (a development build run as a program): no host hands it the
// application object, so the form creates the host's from its ProgID, which the demo installation
// registers, and reaches the host's services on the demo database.

#include "demodb/Installation.h"

#include "reports/TfrmKvtr58.h"

#include "platform/classes/TComponent.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/CodePage.h"
#include "support/QtApp.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace kvtr;

namespace {

// The text in the machine's code page (GB), as the host's services answer it.
AnsiString Gb(const char16_t* text)
{
    return WideToAnsi(text);
}

} // namespace

TEST(StandAloneStart, TheFormCreatesTheHostApplicationFromItsProgID)
{
    test::EnsureApplication();
    auto& dialogs = test::InstallScriptedDriver();
    test::TempDir home;
    const demodb::Installation installation(home.Path());
    installation.Setup();
    const test::ScopedEnv homeVariable("KVTR_HOME", installation.Folder());
    const test::ScopedEnv registry("KVTR_REGISTRY", installation.RegistryPath());

    auto* form = CreateComponent<TfrmKvtr58>(nullptr);
    TComponentGuard<TfrmKvtr58> guard(form);
    form->SetModulePath(home.File("Kvtr58C")); // a program, not a library

    ASSERT_FALSE(form->HostApp.IsEmptyOrNull());
    EXPECT_EQ(form->ProgramCode, "KVTR58");
    EXPECT_EQ(form->ProgramName, Gb(u"产品结构成本表")) << "from the host's validator";
    EXPECT_EQ(form->CompanyName, Gb(u"澄川精工股份有限公司")) << "from the host's counter";
    // The fixed parameters of a stand-alone start are three, too few for a connection: the
    // messages that say so are the host's texts.
    ASSERT_FALSE(dialogs.Records().empty());
    EXPECT_EQ(dialogs.Records().front().Text, Gb(u"主程序传入的参数不足！"));
    EXPECT_EQ(dialogs.Last().Text, Gb(u"无法连接报表应用服务器！"));
    Application->ProcessMessages();
    EXPECT_FALSE(guard) << "the form closes after those messages";
    SetDialogDriver(nullptr);
}
