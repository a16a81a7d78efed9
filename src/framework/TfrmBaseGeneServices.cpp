// The host's services and the connection to the report application server.

#include "framework/TSocketConnection.h"
#include "framework/TfrmBaseGene.h"
#include "infra/LibStrs.h"
#include "infra/TQuorvelIniC.h"
#include "platform/runtime/SysUtils.h"

#include <kvtr/Automation.h>

namespace kvtr {

namespace {

// A service the host hands out; empty when the host cannot give it.
Variant HostService(const Variant& hostApp, const char* name)
{
    try {
        // The service is fetched by calling the host with no arguments; any exception gives an
        // empty Variant.
        return hostApp.Call(name);
    } catch (const std::exception&) {
        return {}; // without the service the form works on, with lookups answering nothing
    }
}

} // namespace

void TfrmBaseGene::AttachHostServices()
{
    CounterService = HostService(HostApp, "Com_Counter");
    GetSysInfo("");
    CompanyName = GetSysInfo("VXR002");
    // Text that is blank or not a number gives a date kind of 1.
    SysDateKind = StrToIntDef(Trim(GetSysInfo("Sys001")), 1);
    DateSeparatorText = GetSysInfo("Sys002");
    // Without a separator from the host, "/" is used; DigitsToDisplay and the print date check
    // both read it.
    if (DateSeparatorText.empty())
        DateSeparatorText = "/";
    Validator = HostService(HostApp, "Com_Validator");
}

void TfrmBaseGene::AttachLookupService()
{
    // The lookup service is fetched only when this bit of ServiceFlags is set; otherwise
    // LookupService is left as it was.
    if (ServiceFlags & 4)
        LookupService = HostService(HostApp, "Com_F2Window");
}

bool TfrmBaseGene::ApplyServerSettings()
{
    MainMidas->Close();
    // Problems logged earlier stop the setup: the log is shown through ShowMessageCode and false
    // is returned with the connection closed.
    if (!MsgCodeLog.empty()) {
        ShowMessageCode(MsgCodeLog);
        return false;
    }
    const TQuorvelIniC settings;
    const Variant& list = settings.ServerList;
    // Only a two-dimensional list with at least one column is used. Its first column holds the
    // address in row 0 and the port in row 1; any other shape leaves the connection's settings as
    // they were.
    if (list.IsArray() && list.DimCount() == 2 && list.HighBound(2) >= list.LowBound(2)) {
        const int first = list.LowBound(2);
        MainMidas->SetAddress(Trim(list.At(0, first).ToString()));
        MainMidas->SetPort(list.At(1, first).ToInt());
        MainMidas->SetObjectBroker(nullptr);
    }
    return true;
}

bool TfrmBaseGene::CreateServer()
{
    Server = Variant();
    try {
        // A local address creates the server object directly and hands it to the connection; any
        // other address opens the connection.
        if (IsLocalAddress(MainMidas->Address())) {
            LocalServer = true;
            Server = CreateOleObject(MainMidas->ServerName());
            MainMidas->SetAppServer(Server);
        } else {
            MainMidas->Open();
            Server = MainMidas->AppServer();
        }
    } catch (const std::exception& error) {
        Server = Variant();
        // The failure is only logged through RecordError, not shown.
        RecordError(error.what());
        return false;
    }
    // Even without an exception, an empty server gives false.
    return !Server.IsEmptyOrNull();
}

} // namespace kvtr
