#pragma once
// What the framework tests share: an offscreen QApplication, a scripted dialog driver, a temporary
// installation whose client settings point at this machine, a fake host with its services, a fake
// report server under a ProgID, and a small condition form of the program "KvtTest".

#include "framework/TSocketConnection.h"
#include "framework/TfrmBaseGene.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/Messages.h"
#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/forms/TApplication.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/controls/TTabSheet.h"
#include "support/FakeHost.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace kvtr::test {

inline void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "framework-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

inline constexpr const char* TestServerProgID = "KvtrTest.Server";

/// A condition form of the program "KvtTest" with a date mask edit and a plain edit on its first page.
class TfrmKvtTest : public TfrmBaseGene {
public:
    explicit TfrmKvtTest(TComponent* owner)
        : TfrmBaseGene(owner)
    {
        SetName("frmKvtTest");
        me01 = new TMaskEdit(this);
        me01->SetName("me01");
        me01->SetParent(tsOption1);
        me01->SetBounds(60, 8, 85, 21);
        me01->SetTabOrder(0);
        ed02 = new TEdit(this);
        ed02->SetName("ed02");
        ed02->SetParent(tsOption1);
        ed02->SetBounds(60, 40, 85, 21);
        ed02->SetTabOrder(1);
    }
    void SetupForm() override
    {
        TfrmBaseGene::SetupForm();
        ServiceFlags = 4;
        RegisterDateFields("me01");
    }
    void ConfigureConnection(TSocketConnection* connection) override
    {
        connection->SetServerName(ServerName);
    }
    bool RunHostMode(int mode) override
    {
        HostModes.push_back(mode);
        return true;
    }
    bool ApplyHostValues(const Variant&) override
    {
        return HostValuesOk;
    }

    TMaskEdit* me01 = nullptr;
    TEdit* ed02 = nullptr;
    AnsiString ServerName = TestServerProgID;
    std::vector<int> HostModes;
    bool HostValuesOk = true;
};

/// A temporary installation: the registry names a client folder whose QuorvelC.ini lists the
/// server address (this machine unless told otherwise).
class TestInstallation {
public:
    explicit TestInstallation(const std::string& clientIni = "[Server Information]\nComputerName=127.0.0.1\n")
        : m_home("KVTR_HOME", m_dir.Path())
        , m_registry("KVTR_REGISTRY", m_dir.File("registry.ini"))
    {
        m_dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=" + m_dir.Path()
                                        + "/client/\nServerPath=" + m_dir.Path() + "/server/\n");
        m_dir.Write("client/QuorvelC.ini", clientIni);
        m_dir.Write("server/QuorvelS.ini", "");
    }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_registry;
};

inline Variant HostParams(const char* user = "U1", const char* company = "C1", const char* db = "DB1")
{
    return VarArrayOf({Variant(user), Variant(company), Variant(db), Variant(0), Variant("extra")});
}

template <typename Form = TfrmKvtTest>
class GeneFormTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        Dialogs = std::make_shared<ScriptedDialogDriver>();
        SetDialogDriver(Dialogs);
        Host = std::make_shared<FakeHostApp>();
        Host->Counter->SysInfo = {{"VXR002", "Demo Co"}, {"Sys001", "1"}, {"Sys002", "/"}};
        Host->Validator->Answers["ADMMB;01;KVTTEST"] = VarArrayOf({Variant("Cost report"), Variant(), Variant(),
                                                                   Variant(), Variant("Y")});
        Server = std::make_shared<FakeReportServer>();
        RegisterProgID(TestServerProgID, [server = Server] { return server; });
        MakeForm();
    }
    void TearDown() override
    {
        if (Guard)
            Guard->Free();
        DispatchPostedMessages();
        UnregisterProgID(TestServerProgID);
        SetDialogDriver(nullptr);
    }
    void MakeForm()
    {
        if (Guard)
            Guard->Free();
        frm = CreateComponent<Form>(nullptr);
        frm->SetModulePath("/opt/kvtr/KvtTestC.so");
        frm->HostApp = Variant(Host);
        Guard = TComponentGuard<Form>(frm);
    }
    bool Init(const Variant& params = HostParams())
    {
        return frm->InitFromHost(params);
    }
    /// Shows the form (focus then moves as for a person) and runs pending messages.
    void ShowForm()
    {
        frm->Show();
        Application->ProcessMessages();
    }
    /// The message texts shown, in order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& record : Dialogs->Records())
            texts.push_back(record.Text);
        return texts;
    }

    TestInstallation Installation;
    std::shared_ptr<ScriptedDialogDriver> Dialogs;
    std::shared_ptr<FakeHostApp> Host;
    std::shared_ptr<FakeReportServer> Server;
    Form* frm = nullptr;
    TComponentGuard<Form> Guard;
};

using GeneFormTest = GeneFormTestBase<>;

} // namespace kvtr::test
