#pragma once
// What the option-layer and report-form tests share: a report application server registered in
// process under the ProgID the option forms connect to, and a fixture that initialises a form
// of a given class from a fake host.

#include "framework/FrameworkTestSupport.h"

#include "jobs/TfrmBaseOpt.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TEdit.h"

namespace kvtr::test {

inline constexpr const char* ReportServerProgID = "ReportCounterS.dmReportCounter";

/// The report server as the option forms see it. Request answers "JOB" + a number, or what
/// Reply says; Raise makes it throw instead.
class FakeJobServer : public AutomationObject {
public:
    FakeJobServer()
    {
        AddMethod("Request", [this](std::vector<Variant>& args) {
            Requests.push_back(args.at(0));
            if (Raise)
                throw EOleError("connection lost");
            return Variant(Reply.empty() ? "JOB" + std::to_string(Requests.size()) : Reply);
        });
        AddMethod("ErrorDescript", [this](std::vector<Variant>&) { return Variant(Description); });
        AddMethod("SQLType", [](std::vector<Variant>&) { return Variant(1); });
        // The scheme list loads when the form shows: no schemes stored.
        AddMethod("LoadTable", [](std::vector<Variant>&) { return Variant(); });
        AddMethod("AS_GetRecords", [](std::vector<Variant>&) {
            return VarArrayOf({VarArrayOf({Variant("NCONDITION")}), VarArrayCreate(0, -1)});
        });
        AddMethod("GetPower", [this](std::vector<Variant>& args) {
            PowerKeys.push_back(args.at(0));
            return VarArrayOf({Variant("KVTR58"), Variant("A,Y,Y,YYYYYYYY,,"), Variant(""), Variant(""),
                               Variant("0"), VarArrayOf({Variant(0)})});
        });
    }
    std::string Reply;
    bool Raise = false;
    WideString Description = u"queue is full";
    std::vector<Variant> Requests;
    std::vector<Variant> PowerKeys;
};

template <typename Form>
class JobFormTest : public ::testing::Test {
protected:
    /// The library file the form believes it was loaded from, and the program it reports.
    virtual const char* ModulePath() const { return "/opt/kvtr/Kvtr58C.so"; }
    virtual const char* Program() const { return "KVTR58"; }

    void SetUp() override
    {
        EnsureApplication();
        Dialogs = std::make_shared<ScriptedDialogDriver>();
        SetDialogDriver(Dialogs);
        Host = std::make_shared<FakeHostApp>();
        Host->Counter->SysInfo = {{"VXR002", "Demo Co"}, {"Sys001", "1"}, {"Sys002", "/"}};
        Host->Validator->Answers[std::string("ADMMB;01;") + Program()] =
            VarArrayOf({Variant("BOM cost"), Variant(), Variant(), Variant(), Variant("N")});
        Server = std::make_shared<FakeJobServer>();
        RegisterProgID(ReportServerProgID, [server = Server] { return server; });
    }
    void TearDown() override
    {
        if (Guard)
            Guard->Free();
        DispatchPostedMessages();
        UnregisterProgID(ReportServerProgID);
        SetDialogDriver(nullptr);
    }
    /// Creates and initialises the form; false when initialisation failed.
    bool Open(const Variant& params = HostParams())
    {
        frm = CreateComponent<Form>(nullptr);
        frm->SetModulePath(ModulePath());
        frm->HostApp = Variant(Host);
        Guard = TComponentGuard<Form>(frm);
        const bool ok = frm->InitFromHost(params);
        // Only what happens after initialisation is of interest (a glyph library that is not
        // built yet is reported while the form is made).
        Dialogs->Clear();
        return ok;
    }
    /// The texts of the dialogs shown, in order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& record : Dialogs->Records())
            texts.push_back(record.Text);
        return texts;
    }
    /// The request the server received last.
    const Variant& Sent() const { return Server->Requests.back(); }

    TestInstallation Installation;
    std::shared_ptr<ScriptedDialogDriver> Dialogs;
    std::shared_ptr<FakeHostApp> Host;
    std::shared_ptr<FakeJobServer> Server;
    Form* frm = nullptr;
    TComponentGuard<Form> Guard;
};

/// An option form of the program "KvtTest" with one condition of its own, the edit ed01.
class TfrmKvtOneEdit : public TfrmBaseOpt {
public:
    explicit TfrmKvtOneEdit(TComponent* owner)
        : TfrmBaseOpt(owner)
    {
        SetName("frmKvtTest");
        ed01 = Make<TEdit>(this, tsOption1, "ed01", 60, 8, 85, 21);
    }
    void SetupForm() override
    {
        TfrmBaseOpt::SetupForm();
        SetConditionCount(1);
    }
    bool FillConditionTexts(Variant& texts, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionTexts(texts, offset))
            return false;
        texts[1] = VarArrayOf({Variant("Item"), Variant("ed01")});
        return true;
    }
    bool FillConditionValues(Variant& values, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionValues(values, offset))
            return false;
        values[1] = ed01->Text();
        return true;
    }
    TEdit* ed01 = nullptr;
};

} // namespace kvtr::test
