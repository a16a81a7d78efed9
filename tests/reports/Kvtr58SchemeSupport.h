#pragma once
// A fixture for the cost report form's schemes: the report server stand-in on a temporary demo
// database, registered under the ProgID the option forms connect to, and helpers that open a
// fresh form, type a date and read what the server stored.

#include "jobs/JobsTestSupport.h"

#include "appserver/TdmReportCounter.h"
#include "controls/TBitCheckBox.h"
#include "controls/TSelectPanel.h"
#include "controls/TVxRadioGroup.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TMaskEdit.h"
#include "reports/TfrmKvtr58.h"

namespace kvtr::test {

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
        RegisterProgID(ReportServerProgID, [server = Real] { return server; });
    }
    void TearDown() override
    {
        Base::TearDown();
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

    std::shared_ptr<appserver::TdmReportCounter> Real;

private:
    TempDir m_data;
};

using Kvtr58SchemeTest = SchemeFormTest<TfrmKvtr58>;

} // namespace kvtr::test
