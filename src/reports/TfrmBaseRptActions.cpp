// The report layer's direct actions: the direct query, the design of a report in the report
// queue manager and the web report, each run in process for a job the server registered.

#include "reports/TfrmBaseRpt.h"

#include "infra/LibStrs.h"
#include "platform/controls/TEdit.h"
#include "infra/TCodeConverter.h"
#include "platform/controls/TBitBtn.h"
#include "platform/forms/TApplication.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "reports/TfrmRunningWinC.h"
#include "reports/WebReport.h"

#include <kvtr/Automation.h>

#include <unistd.h>

namespace kvtr {

namespace {

// The pressed button stays disabled while its action runs, whatever way the action ends.
class ActionGuard {
public:
    // Records the button's state before disabling it; the destructor restores that state on every
    // exit, whether by return or by exception.
    explicit ActionGuard(TControl* button)
        : m_button(button)
        , m_enabled(button->Enabled())
    {
        m_button->SetEnabled(false);
    }
    ~ActionGuard() { m_button->SetEnabled(m_enabled); }
    ActionGuard(const ActionGuard&) = delete;
    ActionGuard& operator=(const ActionGuard&) = delete;

private:
    TControl* m_button;
    bool m_enabled;
};

constexpr const char* QueueManagerProgID = "QueueManagerC.Class1";
constexpr const char* BrowserProgID = "InternetExplorer.Application";
constexpr const char* FailedReasonDefault = "产生报表失败! 原因: ";
constexpr const char* WebFailedReasonDefault = "web报表网址配置不正确或无法访问！";
constexpr const char* FailedRunJobQDefault = "启动队列管理员失败! ";
constexpr const char* FailedOpenRepDefault = "开启报表失败! ";
constexpr const char* NoWebSiteText = "WebReportSiteUrl not Exists, Please Check the table WebReportConfig";
// How long the web report's site may take to answer.
constexpr int WebProbeTimeoutMs = 10000;

// Raised to abandon the opening of a web report after its own message was shown.
struct WebReportAbandoned : std::exception {
    // This text is never shown: OpenWebReport's handler skips recording this exception and only
    // shows the general open failure.
    const char* what() const noexcept override { return "the web report was abandoned"; }
};

bool IsError(const AnsiString& reply)
{
    // Compared without regard to case.
    return SameText(reply, "ERROR");
}

} // namespace

AnsiString TfrmBaseRpt::ComputerName()
{
    char name[256] = {};
    // The size passed is one less than the zeroed buffer, so the name stays terminated even when
    // cut short. A failed call gives an empty name.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return AnsiString(name).substr(0, 15);
}

AnsiString TfrmBaseRpt::JobKeyOf(const AnsiString& jobID)
{
    // "ABCDEFGHIJ" gives "ABCDEFGH0001"; a shorter identifier is kept whole, so "AB12" gives
    // "AB120001".
    return jobID.substr(0, 8) + "0001";
}

// --- Steps shared by the actions.

AnsiString TfrmBaseRpt::RegisterJob()
{
    try {
        // Request is converted in place, so a run after registration must convert it back; that is
        // why those runs pass RequestForm::ServerText.
        Request = RequestToServerText(std::move(Request));
        const Variant reply = Server.Call("Request1", {Request, Variant(ComputerName())});
        // An empty or null reply counts as a failure, so callers need to test only for "ERROR".
        const AnsiString id = reply.IsEmptyOrNull() ? AnsiString() : Trim(reply.ToString());
        // A reply without a job identifier registered nothing the run could be recorded under.
        return id.empty() ? AnsiString("ERROR") : id;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return "ERROR";
    }
}

bool TfrmBaseRpt::RunJob(const AnsiString& jobID, RequestForm form)
{
    try {
        // Turns the request back into byte strings of code page 936, but only when it was sent as
        // server text.
        if (form == RequestForm::ServerText)
            Request = VariantToCodePage(Request, 936);
        return RunInProcess(jobID, ProgramCode, ExtName, CompanyID, UserID, GeneratorClass, ReportKind, DbName,
                            Request[2], 1, JobKeyOf(jobID));
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

void TfrmBaseRpt::ShowServerError()
{
    AnsiString description;
    try {
        // Uses the server's own description, or the text of the call's exception when the call
        // fails.
        description = VxConverter->TextToInterface(Server.Call("ErrorDescript")).ToString();
    } catch (const std::exception& error) {
        description = error.what();
    }
    ShowMessageCode("E;000013;" + description);
}

void TfrmBaseRpt::RecordStatus(const AnsiString& jobID)
{
    try {
        // The run's message log is sent in server text, together with the current time.
        Server.Call("UpdateStatus1", {Variant(jobID), Variant(ToServerText(MsgTextLog)), Variant::FromDate(Now())});
    } catch (const std::exception&) {
        // The report is still shown; the server's record of the run is only bookkeeping.
    }
}

void TfrmBaseRpt::ShowRunFailure(const char* key, const char* def)
{
    const AnsiString text = LangText("TfrmBaseRpt", key, def) + "\r"
                            + VxConverter->TextToInterface(Variant(MsgTextLog)).ToString();
    ShowDialog(text, mtError, TMsgDlgButtons{mbOK});
}

void TfrmBaseRpt::ShowLangError(const char* key, const char* def)
{
    ShowDialog(LangText("TfrmBaseRpt", key, def), mtError, TMsgDlgButtons{mbOK});
}

void TfrmBaseRpt::ShowRunningWin()
{
    // Any earlier window is freed first, so at most one exists.
    FreeRunningWin();
    m_runningWin = CreateComponent<TfrmRunningWinC>(this);
    m_runningWin->Show();
    m_runningWin->SetActive(true);
    // Lets the window draw before the opening that follows.
    Application->ProcessMessages();
}

void TfrmBaseRpt::FreeRunningWin()
{
    if (!m_runningWin)
        return;
    TfrmRunningWinC* window = m_runningWin;
    // The field is cleared before the window is freed, so it never names a freed window.
    m_runningWin = nullptr;
    window->SetActive(false);
    window->Free();
}

// --- Direct query.

void TfrmBaseRpt::btnQueryClick(TObject*)
{
    ActionGuard guard(btnQuery);
    if (!BuildRequest())
        return;
    AnsiString jobID;
    // Without logging no job is registered: jobID stays empty and the request runs as built.
    if (WantLog)
        jobID = RegisterJob();
    if (!RunJob(jobID, WantLog ? RequestForm::ServerText : RequestForm::AsBuilt)) {
        ShowRunFailure("sFailedReason", FailedReasonDefault);
        return;
    }
    // The log is shown only when it holds more than separators, so ";;" shows nothing.
    if (!Trim(StringReplace(MsgTextLog, ";", "", ReplaceFlags::ReplaceAll)).empty())
        ShowDialog(VxConverter->TextToInterface(Variant(MsgTextLog)).ToString(), mtInformation, TMsgDlgButtons{mbOK});
}

// --- Design.

void TfrmBaseRpt::btnDesignClick(TObject*)
{
    ActionGuard guard(btnDesign);
    AnsiString reply;
    // A failed build skips registration entirely.
    if (!BuildRequest() || !RunRegisteredJob(nullptr, reply))
        return;
    ShowRunningWin();
    OpenInQueueManager(reply);
    FreeRunningWin();
}

bool TfrmBaseRpt::RunRegisteredJob(const char* runKind, AnsiString& jobID)
{
    jobID = RegisterJob();
    bool ran = true;
    if (!IsError(jobID)) {
        // These are set before the run, and only when a job identifier came back.
        ResultCode = 1;
        ResultValue = jobID;
        RunFlag = 0;
        // For the web report this kind stays set after the return; btnWebDesignClick's guard puts
        // "R" back.
        if (runKind)
            ReportKind = runKind;
        ran = RunJob(jobID, RequestForm::ServerText);
    } else {
        ShowServerError();
    }
    // The status is recorded after a failed run too, so the server keeps that run's message log.
    RecordStatus(jobID);
    if (!ran)
        ShowRunFailure("sFailedReason", FailedReasonDefault);
    return ran;
}

void TfrmBaseRpt::OpenInQueueManager(const AnsiString& jobID)
{
    Variant manager;
    try {
        // A failure to create the manager has its own message, separate from a failure to open.
        manager = CreateOleObject(QueueManagerProgID);
    } catch (const std::exception& error) {
        RecordError(error.what());
        ShowLangError("sFailedRunJobQ", FailedRunJobQDefault);
        return;
    }
    try {
        // The job goes as identifier, job key, user and product, inside an array that adds the
        // user again and true.
        const Variant job = VarArrayOf({Variant(jobID), Variant(JobKeyOf(jobID)), Variant(UserID), Variant(ProductID)});
        const Variant result = manager.Call("OpenReport", {VarArrayOf({job, Variant(UserID), Variant(true)})});
        // Only a result of 0 counts as opened; an empty or null result is a failure too.
        if (result.IsEmptyOrNull() || result.ToInt() != 0)
            ShowLangError("sFailedOpenRep", FailedOpenRepDefault);
    } catch (const std::exception& error) {
        RecordError(error.what());
        ShowLangError("sFailedOpenRep", FailedOpenRepDefault);
    }
}

// --- Web report.

void TfrmBaseRpt::btnWebDesignClick(TObject*)
{
    ActionGuard guard(btnWebDesign);
    // The web kind holds only while this action runs.
    struct KindGuard {
        AnsiString& Kind;
        // Sets "R" back on every exit, including the early return, rather than the kind held
        // before the click.
        ~KindGuard() { Kind = AnsiString(1, 'R'); }
    } kindGuard{ReportKind};
    AnsiString reply;
    if (!BuildRequest() || !RunRegisteredJob("CR", reply))
        return;
    ShowRunningWin();
    OpenWebReport(reply);
    FreeRunningWin();
}

WebReportQuery TfrmBaseRpt::WebQuery(const AnsiString& site, const AnsiString& jobID) const
{
    WebReportQuery query;
    // A site configured as " reports/ " becomes "reports" after trimming and the slash check
    // below.
    query.Site = Trim(site);
    // The site is configured with or without its closing "/"; the page's path brings its own.
    if (!query.Site.empty() && query.Site.back() == '/')
        query.Site.pop_back();
    query.UserID = UserID;
    query.CompanyID = CompanyID;
    query.DbName = DbName;
    query.InterfaceCodePage = InterfaceCodePage();
    query.ProgramCode = ProgramCode;
    query.ExtName = ExtName;
    query.JobID = jobID;
    query.JobKey = JobKeyOf(jobID);
    // The send key is the current time in 14 digits, year to second.
    query.SendKey = FormatDateTime("yyyymmddhhnnss", Now());
    return query;
}

void TfrmBaseRpt::OpenWebReport(const AnsiString& jobID)
{
    try {
        Variant row;
        // A missing site shows its own message and throws, so the handler below adds only the
        // general open failure.
        if (!ValidateCode("CMSMA", "02", "N", -1, row, VarArrayOf({Variant("")}))) {
            ShowDialog(NoWebSiteText, mtError, TMsgDlgButtons{mbOK});
            throw WebReportAbandoned();
        }
        AnsiString site;
        // The site is the first element of an array answer or the whole of a single value;
        // anything else leaves it empty.
        if (row.IsArray() && row.HighBound() >= row.LowBound())
            site = row[row.LowBound()].ToString();
        else if (!row.IsEmptyOrNull())
            site = row.ToString();
        WebReportQuery query = WebQuery(site, jobID);
        // A missing token throws, and the handler below records it.
        query.Token = WebReportToken(jobID);
        const AnsiString address = WebReportAddress(query);
        AnsiString reason;
        // The site gets 10 seconds to answer. On failure, the probe's reason is recorded, the web
        // failure text is shown with the message log, and nothing opens.
        if (!ProbeWebAddress(address, WebProbeTimeoutMs, reason)) {
            RecordError(reason);
            ShowRunFailure("sFailedReason", WebFailedReasonDefault);
            return;
        }
        OpenInBrowser(address);
    } catch (const std::exception& error) {
        if (!dynamic_cast<const WebReportAbandoned*>(&error))
            RecordError(error.what());
        ShowLangError("sFailedOpenRep", FailedOpenRepDefault);
    }
}

AnsiString TfrmBaseRpt::WebReportToken(const AnsiString& jobID)
{
    // The values go as the job was registered: wide strings of code page 936.
    const Variant key = RequestToServerText(VarArrayOf({Variant(jobID), Variant(UserID), Variant(CompanyID)}));
    const int lo = key.LowBound();
    // Read from the low bound, since the converted array's bounds need not start at 0.
    const Variant reply = Server.Call("ReportToken", {key[lo], key[lo + 1], key[lo + 2]});
    const AnsiString token = reply.IsEmptyOrNull() ? AnsiString() : Trim(reply.ToString());
    if (token.empty()) {
        AnsiString reason;
        try {
            reason = VxConverter->TextToInterface(Server.Call("ErrorDescript")).ToString();
        } catch (const std::exception& error) {
            reason = error.what();
        }
        // The exception carries the server's description, or the text of the description call's
        // own failure.
        throw Exception("The server gave no report token for the job " + jobID + ": " + reason);
    }
    return token;
}

void TfrmBaseRpt::OpenInBrowser(const AnsiString& address)
{
    try {
        const Variant browser = CreateOleObject(BrowserProgID);
        // The window opens at the top left, 1024 by 720, with no menu bar, address bar or tool
        // bar.
        browser.Put("Visible", Variant(true));
        browser.Put("Left", Variant(0));
        browser.Put("Top", Variant(0));
        browser.Put("Height", Variant(720));
        browser.Put("Width", Variant(1024));
        browser.Put("MenuBar", Variant(false));
        browser.Put("AddressBar", Variant(false));
        browser.Put("ToolBar", Variant(false));
        browser.Call("Navigate", {Variant(address)});
    } catch (const std::exception&) {
        // No browser object on this desktop: its default handler opens the address.
        OpenWebAddress(address);
    }
}

// --- Availability and host modes.

void TfrmBaseRpt::FormShow(TObject* sender)
{
    TfrmBaseOpt::FormShow(sender);
    // The F2 targets are set again on each show.
    btnNote->SetF2Control(edNoteID);
    btnSignIn->SetF2Control(edSignInID);
    if (btnWebDesign)
        btnWebDesign->SetVisible(GetSysInfo("SYS181") != "N");
}

bool TfrmBaseRpt::RunHostMode(int mode)
{
    // The base's result is returned whatever the action does. Modes other than 3 and 4 click
    // nothing, and the form closes in every mode.
    const bool result = TfrmBaseOpt::RunHostMode(mode);
    if (mode == 3)
        btnDesign->Click();
    else if (mode == 4)
        btnQuery->Click();
    Close();
    return result;
}

} // namespace kvtr
