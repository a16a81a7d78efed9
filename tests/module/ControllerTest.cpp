// Drives the built module as a host does: load the library, call GetController, and use the
// controller through the public contract header only.

#include "platform/controls/TEdit.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Messages.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"

#include <kvtr/TDLLBaseController.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QApplication>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

using namespace kvtr;
using namespace kvtr::test;

namespace {

// Makes one QApplication for the whole process if none exists yet. It is never deleted here, so
// later fixtures in the same process reuse it.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "module-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Returns null when the library cannot be loaded or lacks the export; SetUp then prints dlerror.
GetControllerProc LoadModule(const std::string& path)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    return reinterpret_cast<GetControllerProc>(dlsym(library, GetControllerName));
}

std::string BuiltModule()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    return std::string(dir ? dir : ".") + "/Kvtr58C.so";
}

Variant HostParams()
{
    return VarArrayOf({Variant("U1"), Variant("C1"), Variant("DB1"), Variant(0), Variant("extra")});
}

inline constexpr const char* ReportServerProgID = "ReportCounterS.dmReportCounter";
inline constexpr const char* TestServerProgID = "KvtrTest.Server";

// A host on a machine whose client settings point at a report server on this machine; the server
// object is a fake registered in process under the ProgIDs the modules ask for.
class ControllerTest : public ::testing::Test {
protected:
    // The module reads the installation folder and the registry file from these environment
    // variables; setenv overwrites whatever a previous test left, and TearDown unsets both.
    void SetUp() override
    {
        Installation.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath="
                                               + Installation.Path() + "/client/\n");
        Installation.Write("client/QuorvelC.ini", "[Server Information]\nComputerName=127.0.0.1\n");
        setenv("KVTR_HOME", Installation.Path().c_str(), 1);
        setenv("KVTR_REGISTRY", Installation.File("registry.ini").c_str(), 1);
        RegisterProgID(ReportServerProgID, [server = Server] { return server; });
        RegisterProgID(TestServerProgID, [server = Server] { return server; });
        EnsureApplication();
        Dialogs = std::make_shared<ScriptedDialogDriver>();
        SetDialogDriver(Dialogs);
        // ModulePath is virtual so the fixture subclasses load their own modules. Calling it in
        // SetUp, rather than in the constructor, is what lets the override run.
        GetController = LoadModule(ModulePath());
        ASSERT_NE(GetController, nullptr) << dlerror();
        Controller.reset(GetController());
        Controller->HostApp = Variant(Host);
        // Records the sender with each code, so tests can check that events name the controller
        // that raised them.
        Controller->OnControllerEvent = [this](std::int32_t code, TDLLBaseController* sender) {
            Senders.push_back(sender);
            Events.push_back(code);
        };
    }
    // By default the tests load the built module from KVTR_BIN_DIR, or from the working folder
    // when it is unset.
    virtual std::string ModulePath() const { return BuiltModule(); }
    void TearDown() override
    {
        // Pending messages are processed after the controller is freed, so any work its form
        // posted while closing runs before the dialog driver is removed.
        Controller.reset();
        Application->ProcessMessages();
        SetDialogDriver(nullptr);
        UnregisterProgID(ReportServerProgID);
        UnregisterProgID(TestServerProgID);
        unsetenv("KVTR_HOME");
        unsetenv("KVTR_REGISTRY");
    }
    // Queues a click for the scripted driver to perform when the form is shown; a name that finds
    // no control does nothing.
    void Click(const char* button)
    {
        Dialogs->Act([button](TForm& form) {
            if (auto* control = dynamic_cast<TControl*>(form.FindComponent(button)))
                control->Click();
        });
    }

    std::shared_ptr<ScriptedDialogDriver> Dialogs;
    std::shared_ptr<FakeHostApp> Host = std::make_shared<FakeHostApp>();
    GetControllerProc GetController = nullptr;
    std::unique_ptr<TDLLBaseController> Controller;
    std::vector<std::int32_t> Events;
    std::vector<TDLLBaseController*> Senders;
    // Installation is declared after Controller, but TearDown has already freed the controller
    // before the members are destroyed.
    TempDir Installation;
    std::shared_ptr<FakeReportServer> Server = std::make_shared<FakeReportServer>();
};

} // namespace

TEST_F(ControllerTest, EveryOperationIsHarmlessWithoutAForm)
{
    // Each call of GetController returns a new controller.
    std::unique_ptr<TDLLBaseController> other(GetController());
    EXPECT_NE(other.get(), Controller.get());

    // With no form, every query returns its empty value and every action is a no-op. ShowModalForm
    // returns 2, the value it also returns after a cancel.
    EXPECT_TRUE(Controller->FormFreed());
    EXPECT_EQ(Controller->GetFormVersion(), u"");
    EXPECT_EQ(Controller->GetVisible(), WordFalse);
    Controller->SetVisible(WordTrue);
    EXPECT_EQ(Controller->GetWindowHandle(), 0);
    EXPECT_EQ(Controller->ShowModalForm(), Variant(2));
    // A failed GetResults leaves its argument as it was.
    Variant results = Variant("untouched");
    EXPECT_EQ(Controller->GetResults(results), -1);
    EXPECT_EQ(results, Variant("untouched"));
    EXPECT_EQ(Controller->RunWithParams(VarArrayOf({Variant(1), Variant(2)})), -1);
    EXPECT_EQ(Controller->PassParam(5, 0, Variant(1)), -1);
    Controller->FreeForm();
    Controller->Reserved();
    EXPECT_EQ(Controller->ResultCode, 0);
    EXPECT_TRUE(Controller->ResultValue.IsEmpty());
    EXPECT_TRUE(Dialogs->Records().empty());

    // DoCustomEvent still reaches the host's handler, with this controller as sender.
    Controller->DoCustomEvent();
    EXPECT_EQ(Events, std::vector<std::int32_t>{ControllerCustomEvent});
    EXPECT_EQ(Senders, std::vector<TDLLBaseController*>{Controller.get()});
}

TEST_F(ControllerTest, ExecuteCreatesTheFormOnceAndTheHostDrivesItUntilCancel)
{
    // Execute creates the form at once and reports only its creation; showing comes later through
    // ShowModalForm.
    EXPECT_EQ(Controller->Execute(HostParams()), 0);
    EXPECT_EQ(Events, std::vector<std::int32_t>{ControllerFormCreated});
    ASSERT_FALSE(Controller->FormFreed());
    EXPECT_EQ(Controller->GetFormVersion(), u"870401-0.00.00");
    EXPECT_NE(Controller->GetWindowHandle(), 0);
    Variant results;
    EXPECT_EQ(Controller->GetResults(results), 0);
    ASSERT_TRUE(results.IsArray());
    // High bound 3 means four elements, indices 0 to 3; the third holds the program name
    // upper-cased.
    EXPECT_EQ(results.HighBound(), 3);
    EXPECT_EQ(results[0], Variant("U1"));
    EXPECT_EQ(results[1], Variant("C1"));
    EXPECT_EQ(results[2], Variant("KVTR58"));

    // A second Execute on a live form fails and raises no second creation event.
    EXPECT_EQ(Controller->Execute(HostParams()), -1) << "the form is initialised only once";
    EXPECT_EQ(Events.size(), 1u);

    // RunWithParams accepts only an array with at least two elements. Null, a scalar and a
    // one-element array fail, while a two-element array whose second element is empty succeeds.
    EXPECT_EQ(Controller->RunWithParams(Variant::Null()), -1);
    EXPECT_EQ(Controller->RunWithParams(Variant(3)), -1);
    EXPECT_EQ(Controller->RunWithParams(VarArrayOf({Variant(1)})), -1) << "an array without its second element";
    EXPECT_EQ(Controller->RunWithParams(VarArrayOf({Variant(1), Variant()})), 0);
    // PassParam results depend on the code: 1 with an empty value fails, 9 succeeds, and 5 with an
    // unrecognised string in an array fails.
    EXPECT_EQ(Controller->PassParam(1, 0, Variant()), -1);
    EXPECT_EQ(Controller->PassParam(9, 0, Variant()), 0);
    EXPECT_EQ(Controller->PassParam(5, 0, VarArrayOf({Variant("not a mode")})), -1);

    // The click is queued before ShowModalForm, and the driver performs it once the form is shown
    // modally.
    Click("btnCancel");
    EXPECT_EQ(Controller->ShowModalForm(), Variant(2));
    // The hidden and destroyed events and the freed form are checked only after pending messages
    // are processed.
    Application->ProcessMessages();
    EXPECT_EQ(Events, (std::vector<std::int32_t>{ControllerFormCreated, ControllerFormShown, ControllerFormHidden,
                                                 ControllerFormDestroyed}));
    EXPECT_TRUE(Controller->FormFreed());
    EXPECT_EQ(Controller->ResultCode, ControllerResultCancelled);
    EXPECT_EQ(Controller->GetWindowHandle(), 0);
    EXPECT_EQ(Controller->GetResults(results), -1);

    // A new Execute makes a new form.
    Events.clear();
    EXPECT_EQ(Controller->Execute(HostParams()), 0);
    EXPECT_EQ(Events, std::vector<std::int32_t>{ControllerFormCreated});
    EXPECT_FALSE(Controller->FormFreed());
}

TEST_F(ControllerTest, EscapeEndsTheFormAsCancelledLikeTheCancelButton)
{
    // Each closer gets its own controller, so the second starts with a fresh form rather than the
    // one the first closed.
    const std::pair<const char*, std::function<void(TForm&)>> closers[] = {
        {"Cancel button", [](TForm& form) { dynamic_cast<TControl*>(form.FindComponent("btnCancel"))->Click(); }},
        {"Esc", [](TForm& form) { form.SimulateKey(VK_ESCAPE); }},
    };
    for (const auto& [how, close] : closers) {
        std::unique_ptr<TDLLBaseController> controller(GetController());
        controller->HostApp = Variant(Host);
        ASSERT_EQ(controller->Execute(HostParams()), 0) << how;
        Dialogs->Act(close);
        EXPECT_EQ(controller->ShowModalForm(), Variant(2)) << how;
        Application->ProcessMessages();
        EXPECT_TRUE(controller->FormFreed()) << how;
        EXPECT_EQ(controller->ResultCode, ControllerResultCancelled) << how;
    }
}

TEST_F(ControllerTest, LookupRequestsThatNameNoControlOfTheFormAreIgnored)
{
    ASSERT_EQ(Controller->Execute(HostParams()), 0);
    // The window handle maps back to the form object through the control registry.
    const auto handle = static_cast<HWND>(Controller->GetWindowHandle());
    auto* form = dynamic_cast<TForm*>(ControlRegistry::FindControl(handle));
    ASSERT_NE(form, nullptr);
    auto* noteID = dynamic_cast<TControl*>(form->FindComponent("edNoteID"));
    ASSERT_NE(noteID, nullptr);
    // The second form is freed by its deleter at the end of the test; its edit gives a real
    // control that belongs to another form.
    std::unique_ptr<TForm, void (*)(TForm*)> other(CreateComponent<TForm>(nullptr), [](TForm* f) { f->Free(); });
    auto* foreign = Make<TEdit>(other.get(), other.get(), "edForeign");
    const int notAControl = 0;

    // Each value is posted as the lParam of message 1034: zero, small and large integers, a
    // pointer to an int, the form itself and a foreign control. None must reach the host's lookup
    // or close the form.
    const LPARAM ignored[] = {0, 1, 0x7fff0010, reinterpret_cast<LPARAM>(&notAControl), reinterpret_cast<LPARAM>(form),
                              reinterpret_cast<LPARAM>(foreign)};
    for (const LPARAM value : ignored)
        EXPECT_TRUE(PostMessage(handle, 1034, 0, value));
    Application->ProcessMessages();
    EXPECT_TRUE(Host->Lookup->Calls.empty());
    EXPECT_FALSE(Controller->FormFreed());

    // The lookup button of the footer number asks the same way, and is answered.
    PostMessage(handle, 1034, 0, reinterpret_cast<LPARAM>(noteID));
    Application->ProcessMessages();
    ASSERT_EQ(Host->Lookup->Calls.size(), 1u);
    // The answered request passes the host's lookup an array whose first element is "CMSMS".
    EXPECT_EQ(Host->Lookup->Calls[0].Args.at(0)[0], Variant("CMSMS"));
}

TEST_F(ControllerTest, AFormWithTooFewParametersClosesItselfWithoutAResult)
{
    // With only one parameter the form reports two message codes, the first and the last recorded.
    // It then fails Execute and closes itself, leaving no result code.
    EXPECT_EQ(Controller->Execute(VarArrayOf({Variant("U1")})), -1);
    ASSERT_FALSE(Dialogs->Records().empty());
    EXPECT_EQ(Dialogs->Records().front().Text, "E000038");
    EXPECT_EQ(Dialogs->Last().Text, "E000006");
    Application->ProcessMessages();
    EXPECT_TRUE(Controller->FormFreed());
    EXPECT_EQ(Events.front(), ControllerFormCreated);
    EXPECT_EQ(Events.back(), ControllerFormDestroyed);
    EXPECT_EQ(Controller->ResultCode, ControllerResultNone);
}

TEST_F(ControllerTest, FreeingTheControllerFreesItsForm)
{
    ASSERT_EQ(Controller->Execute(HostParams()), 0);
    // Freeing the controller with its form still open must free that form too; the destroyed event
    // arrives once pending messages are processed.
    Controller.reset();
    Application->ProcessMessages();
    EXPECT_EQ(Events.back(), ControllerFormDestroyed);
}

namespace {

// The module whose form fails while it is built.
class BrokenFormControllerTest : public ControllerTest {
protected:
    std::string ModulePath() const override
    {
        // KVTR_FIXTURE_DIR is fixed at compile time, unlike KVTR_BIN_DIR, which is read from the
        // environment.
        std::string path = KVTR_FIXTURE_DIR;
        path.append("/KvtBrokenC.so");
        return path;
    }
};

} // namespace

TEST_F(BrokenFormControllerTest, AFormThatCannotBeBuiltFailsExecuteInsideTheModule)
{
    // A second attempt shows that the first failure left no form or state behind, and that neither
    // attempt lets an exception out.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::int32_t result = 0;
        EXPECT_NO_THROW(result = Controller->Execute(HostParams())) << "attempt " << attempt;
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(Controller->FormFreed());
    }
    EXPECT_TRUE(Events.empty()) << "no form was created";
    // With no form ever built, ShowModalForm returns 2, as it does with no form at all.
    EXPECT_EQ(Controller->ShowModalForm(), Variant(2));
}

namespace {

// The module of the program "KvtTest": its form connects to the server registered in this
// process and submits on OK.
class SubmittingControllerTest : public ControllerTest {
protected:
    std::string ModulePath() const override
    {
        std::string path = KVTR_FIXTURE_DIR;
        path.append("/KvtTestC.so");
        return path;
    }
};

} // namespace

TEST_F(SubmittingControllerTest, TypicalUseSubmitsAJobAndHandsBackItsIdentifier)
{
    ASSERT_EQ(Controller->Execute(HostParams()), 0);
    // Connecting to the registered fake server raised no dialog.
    EXPECT_TRUE(Dialogs->Records().empty());
    Variant results;
    ASSERT_EQ(Controller->GetResults(results), 0);
    EXPECT_EQ(results[2], Variant("KVTTEST"));

    Click("btnOk");
    EXPECT_EQ(Controller->ShowModalForm(), Variant(2)) << "a modal form that closes itself ends with cancel";
    Application->ProcessMessages();
    EXPECT_EQ(Events, (std::vector<std::int32_t>{ControllerFormCreated, ControllerFormShown, ControllerFormHidden,
                                                 ControllerFormDestroyed}));
    EXPECT_EQ(Controller->ResultCode, ControllerResultSubmitted);
    EXPECT_EQ(Controller->ResultValue, Variant("J1"));
    // The scheme list was loaded when the form was shown; the job went with one request.
    std::vector<FakeCall> requests;
    // Only calls named "Request" are kept, so the scheme-list loading on show is not counted.
    std::copy_if(Server->Calls.begin(), Server->Calls.end(), std::back_inserter(requests),
                 [](const FakeCall& call) { return call.Name == "Request"; });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Args.at(0), Variant("KVTTEST"));
}

TEST_F(SubmittingControllerTest, CancelAfterAFailedSubmissionReportsCancelled)
{
    // With the server failing, OK leaves the form open, and the queued Cancel then closes it.
    Server->Fails = true;
    ASSERT_EQ(Controller->Execute(HostParams()), 0);
    Dialogs->Act([](TForm& form) {
        dynamic_cast<TControl*>(form.FindComponent("btnOk"))->Click();
        dynamic_cast<TControl*>(form.FindComponent("btnCancel"))->Click();
    });
    EXPECT_EQ(Controller->ShowModalForm(), Variant(2));
    Application->ProcessMessages();
    EXPECT_EQ(Controller->ResultCode, ControllerResultCancelled);
    // The failed submission left no value behind.
    EXPECT_TRUE(Controller->ResultValue.IsEmpty());
    EXPECT_TRUE(Controller->FormFreed());
}

TEST_F(SubmittingControllerTest, WithoutTheServerExecuteFailsAndTheFormCloses)
{
    // Without the test server's ProgID the form cannot connect.
    UnregisterProgID(TestServerProgID);
    EXPECT_EQ(Controller->Execute(HostParams()), -1);
    // Only the first seven characters are compared, because the recorded text may carry more after
    // the code.
    EXPECT_EQ(Dialogs->Last().Text.substr(0, 7), "E000006");
    Application->ProcessMessages();
    EXPECT_TRUE(Controller->FormFreed());
    EXPECT_EQ(Events.back(), ControllerFormDestroyed);
}
