#pragma once
// A fixture for the cost report form's schemes: the report server stand-in on a temporary demo
// database, registered under the ProgID the option forms connect to, and helpers that open a
// fresh form, type a date and read what the server stored.

#include "jobs/JobsTestSupport.h"

#include "appserver/TdmReportCounter.h"
#include "controls/TBitCheckBox.h"
#include "controls/TSelectPanel.h"
#include "controls/TVxRadioGroup.h"
#include "controls/TYenMaskEdit.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TListItem.h"
#include "platform/controls/TListView.h"
#include "platform/controls/TMaskEdit.h"
#include "platform/runtime/SysUtils.h"
#include "reports/TfrmKvtr58.h"

#include <map>
#include <set>

namespace kvtr::test {

/// The report server stand-in as the form reaches it: every call goes through to the real one,
/// is counted by name, and can be made to raise or to answer an error text instead.
class ServerProxy : public IAutomation {
public:
    explicit ServerProxy(std::shared_ptr<appserver::TdmReportCounter> real)
        : m_real(std::move(real))
    {
    }
    Variant Invoke(const std::string& name, std::vector<Variant>& args) override
    {
        ++Calls[name];
        if (Raise.count(name))
            throw EOleError("the connection to the server was lost");
        if (const auto refusal = Refuse.find(name); refusal != Refuse.end())
            return Variant(refusal->second);
        return m_real->Invoke(name, args);
    }
    Variant GetProperty(const std::string& name) override { return m_real->GetProperty(name); }
    void SetProperty(const std::string& name, const Variant& value) override { m_real->SetProperty(name, value); }

    std::map<std::string, int> Calls;
    std::set<std::string> Raise;
    std::map<std::string, std::string> Refuse;

private:
    std::shared_ptr<appserver::TdmReportCounter> m_real;
};

template <typename Form>
class SchemeFormTest : public JobFormTest<Form> {
protected:
    using Base = JobFormTest<Form>;

    void SetUp() override
    {
        Base::SetUp();
        appserver::ServerSettings settings;
        settings.DatabasePath = m_data.File("demo.db");
        Real = std::make_shared<appserver::TdmReportCounter>(settings);
        Proxy = std::make_shared<ServerProxy>(Real);
        RegisterProgID(ReportServerProgID, [server = Proxy] { return server; });
    }
    void TearDown() override
    {
        Base::TearDown();
        Proxy.reset();
        Real.reset();
    }
    /// The installation's date kind (system information Sys001) for forms opened from now on.
    void SetDateKind(int kind)
    {
        this->Host->Counter->SysInfo = {{"VXR002", "Demo Co"}, {"Sys001", std::to_string(kind)}, {"Sys002", "/"}};
    }
    /// A fresh form (the one before is freed), initialised and shown.
    bool OpenShown(const Variant& params = HostParams())
    {
        if (this->Guard)
            this->Guard->Free();
        DispatchPostedMessages();
        if (!this->Open(params))
            return false;
        this->frm->Show();
        Application->ProcessMessages();
        this->Dialogs->Clear();
        return true;
    }
    /// Enters me02 (it takes the date mask), types the date and leaves it again.
    void TypeDate(const char* text)
    {
        this->frm->me02->SetFocus();
        this->frm->me02->SetText(text);
        this->frm->rg03->SetFocus();
    }
    /// The value string the server holds for a scheme of user U1 and program KVTR58 ("" when none).
    AnsiString StoredValues(const char* name, const char* user = "U1")
    {
        const Variant server(Real);
        server.Call("LoadTable", {VarArrayOf({Variant(user), Variant("KVTR58")})});
        const Variant records = server.Call("AS_GetRecords", {Variant("pvdConSave")});
        const Variant& rows = records[1];
        for (int i = rows.LowBound(); i <= rows.HighBound(); ++i)
            if (rows[i][0].ToString() == name)
                return rows[i][5].ToString();
        return {};
    }
    /// The names of the schemes the server holds for a user and KVTR58, in name order.
    std::vector<AnsiString> StoredNames(const char* user = "U1")
    {
        const Variant server(Real);
        server.Call("LoadTable", {VarArrayOf({Variant(user), Variant("KVTR58")})});
        const Variant records = server.Call("AS_GetRecords", {Variant("pvdConSave")});
        std::vector<AnsiString> names;
        const Variant& rows = records[1];
        for (int i = rows.LowBound(); i <= rows.HighBound(); ++i)
            names.push_back(rows[i][0].ToString());
        return names;
    }

    /// The texts of the message dialogs shown, in order, without the padding of the dialog.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& record : this->Dialogs->Records())
            if (record.IsMessage)
                texts.push_back(Trim(record.Text));
        return texts;
    }
    /// Stores a scheme on the server as another session of the user would have.
    void StoreScheme(const char* name, const char* saveList, const char* values, const char* user = "U1")
    {
        const Variant row = VarArrayOf({Variant(name), Variant(user), Variant("20240501"), Variant("KVTR58"),
                                        Variant(saveList), Variant(values), Variant(false)});
        ASSERT_EQ(Variant(Real).Call("InsertConTable", {row}).ToString(), "");
    }
    /// The captions of the scheme list, in order.
    std::vector<AnsiString> Listed() const
    {
        std::vector<AnsiString> captions;
        for (int i = 0; i < this->frm->lstCondition->Items()->Count(); ++i)
            captions.push_back(this->frm->lstCondition->Items()->Item(i)->Caption());
        return captions;
    }
    /// Selects the scheme of that caption in the list, as a click would.
    void Select(const char* caption)
    {
        for (int i = 0; i < this->frm->lstCondition->Items()->Count(); ++i)
            if (this->frm->lstCondition->Items()->Item(i)->Caption() == caption)
                this->frm->lstCondition->SetItemIndex(i);
    }

    std::shared_ptr<appserver::TdmReportCounter> Real;
    std::shared_ptr<ServerProxy> Proxy;

private:
    TempDir m_data;
};

using Kvtr58SchemeTest = SchemeFormTest<TfrmKvtr58>;

} // namespace kvtr::test
