// A host that made no application object of the toolkit before Execute (a program that does not
// use the toolkit itself): the module makes one when windows can be shown, and otherwise fails
// Execute with a message. Either way the host's process goes on.

#include "infra/Edition.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/Messages.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/forms/TForm.h"
#include "support/FakeHost.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <kvtr/TDLLBaseController.h>

#include <gtest/gtest.h>

#include <QApplication>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// ProgID under which SetUp registers the fake report server; TearDown removes it, so each test's
// fixture registers its own.
inline constexpr const char* ReportServerProgID = "ReportCounterS.dmReportCounter";

// Both tests pass Execute this five-element array: three strings, a zero and a trailing string.
Variant HostParams()
{
    return VarArrayOf({Variant("U1"), Variant("C1"), Variant("DB1"), Variant(0), Variant("extra")});
}

// Everything the module wrote to its alert logs.
std::string AlertLogs(const std::string& folder)
{
    // The error_code overload makes a missing log folder yield no entries instead of throwing. The
    // result is then empty, and the find checks fail with the empty text printed.
    std::string text;
    std::error_code error;
    // Files are read in directory order, which is unspecified; callers only search the text with
    // find, so the order does not matter.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream in(entry.path());
        std::ostringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

// Each test loads the module afresh and gives its controller a fake host before any Execute.
class BareHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry file's client path points into the temporary installation, where the next
        // line writes client settings naming the loopback address as the server computer.
        Installation.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath="
                                               + Installation.Path() + "/client/\n");
        Installation.Write("client/QuorvelC.ini", "[Server Information]\nComputerName=127.0.0.1\n");
        // The factory captures the shared pointer by value, so every lookup of the ProgID yields
        // the same fake server that the test inspects.
        RegisterProgID(ReportServerProgID, [server = Server] { return server; });
        SetDialogDriver(Dialogs);
        const char* dir = std::getenv("KVTR_BIN_DIR");
        // A fatal ASSERT in SetUp stops SetUp, and gtest then skips the test body.
        void* library = dlopen((std::string(dir ? dir : ".") + "/Kvtr58C.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto getController = reinterpret_cast<GetControllerProc>(dlsym(library, GetControllerName));
        ASSERT_NE(getController, nullptr);
        Controller.reset(getController());
        // The host must be set before Execute, which both tests call first.
        Controller->HostApp = Variant(Host);
        Controller->OnControllerEvent = [this](std::int32_t code, TDLLBaseController*) { Events.push_back(code); };
    }
    void TearDown() override
    {
        // The controller is freed before the dialog driver is cleared and the ProgID removed, so
        // anything it does while being freed still finds both.
        Controller.reset();
        SetDialogDriver(nullptr);
        UnregisterProgID(ReportServerProgID);
    }

    // Installation is declared before Home and Registry, so its path exists when their
    // initialisers run. Members are destroyed in reverse order, so both variables are restored
    // before the folder goes.
    TempDir Installation;
    ScopedEnv Home{"KVTR_HOME", Installation.Path()};
    ScopedEnv Registry{"KVTR_REGISTRY", Installation.File("registry.ini")};
    std::shared_ptr<ScriptedDialogDriver> Dialogs = std::make_shared<ScriptedDialogDriver>();
    std::shared_ptr<FakeHostApp> Host = std::make_shared<FakeHostApp>();
    std::shared_ptr<FakeReportServer> Server = std::make_shared<FakeReportServer>();
    std::unique_ptr<TDLLBaseController> Controller;
    std::vector<std::int32_t> Events;
};

} // namespace

// Runs first in this program: no application object exists yet.
TEST_F(BareHostTest, WhenNoWindowCanBeShownExecuteFailsWithAMessage)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    {
        // With the platform, X11 and Wayland variables all empty, no display can be found; each
        // ScopedEnv restores its variable at the end of the block.
        const ScopedEnv platform("QT_QPA_PLATFORM", "");
        const ScopedEnv x11("DISPLAY", "");
        const ScopedEnv wayland("WAYLAND_DISPLAY", "");
        EXPECT_EQ(Controller->Execute(HostParams()), -1) << "no display";
    }
    // A failed Execute must not leave behind an application object it made.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    {
        // These are static because Qt requires argc and argv to stay valid for as long as the
        // application object lives.
        static int argc = 1;
        static char name[] = "console-host";
        static char* argv[] = {name, nullptr};
        // A QCoreApplication, unlike a QApplication, cannot show windows: the second way Execute
        // must fail. It is destroyed at the end of the block.
        const auto console = std::make_unique<QCoreApplication>(argc, argv);
        EXPECT_EQ(Controller->Execute(HostParams()), -1) << "an application without windows";
    }
    EXPECT_TRUE(Controller->FormFreed());
    // No form was ever created, so not even a creation event fired.
    EXPECT_TRUE(Events.empty());
    // Both failures wrote to the alert logs under the client folder; each expected line is
    // searched for anywhere in the combined text.
    const std::string logs = AlertLogs(Installation.File("client/Log"));
    EXPECT_NE(logs.find(std::string("Kvtr58C ") + Edition::FileVersion + ": the option form cannot be shown: there is no display"),
              std::string::npos)
        << "the line names the build: " << logs;
    EXPECT_NE(logs.find("cannot be shown: the host's application object cannot show windows"), std::string::npos) << logs;
}

TEST_F(BareHostTest, TheModuleMakesTheApplicationAndServesItsForm)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(Controller->Execute(HostParams()), 0);
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    Dialogs->Act([](TForm& form) { dynamic_cast<TControl*>(form.FindComponent("btnCancel"))->Click(); });
    EXPECT_EQ(Controller->ShowModalForm(), Variant(2));
    EXPECT_EQ(Controller->ResultCode, ControllerResultCancelled);

    // Shown without a modal loop, the form is served until it goes: here a close the host posted.
    Events.clear();
    ASSERT_EQ(Controller->Execute(HostParams()), 0);
    ASSERT_TRUE(PostMessage(static_cast<HWND>(Controller->GetWindowHandle()), WM_CLOSE));
    Controller->SetVisible(WordTrue);
    EXPECT_TRUE(Controller->FormFreed());
    EXPECT_EQ(Events, (std::vector<std::int32_t>{ControllerFormCreated, ControllerFormShown, ControllerFormHidden,
                                                 ControllerFormDestroyed}));
}
