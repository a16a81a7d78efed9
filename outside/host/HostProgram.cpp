/*
 * Drives one installation for the command-line host. The constructor sets up and activates the
 * installation, then builds the shared context and the application object that both RunScript and
 * RunOnScreen hand to the module. A scripted run first resolves the program to a module file and
 * starts the queue server, web report and portal once. It then swaps in a recording dialog driver
 * and lets the script work the form inside the module's callback; the records and errors it
 * gathers decide the exit code and the JSON result. The other modes read or change the work queue
 * and inbox through the context's database and print plain text.
 */
#include "host/HostProgram.h"

#include "host/HostDialogDriver.h"
#include "host/HostPortal.h"
#include "host/HostQueueServer.h"
#include "host/HostText.h"
#include "host/HostWebReport.h"
#include "host/QueueListing.h"
#include "host/ScriptRunner.h"
#include "host/THostApplication.h"

#include "demodb/Inbox.h"
#include "demodb/JobRuns.h"
#include "demodb/VariantJson.h"

#include "queuemanager/ReportFiles.h"
#include "queuemanager/ReportViewerWindow.h"
#include "queuemanager/TQueueManager.h"

#include "platform/runtime/CodePage.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/DialogDriver.h"
#include "platform/forms/TForm.h"
#include "platform/runtime/SysUtils.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace kvtr::host {

namespace {

// Quotes and escapes a UTF-8 string as a JSON string by going through a wide Variant, so that
// VariantToJson does the escaping.
std::string JsonText(const std::string& utf8)
{
    return demodb::VariantToJson(Variant(Utf8ToWide(utf8)));
}

// Records that are not message boxes are forms; message boxes are named by their type, and any
// type outside the four listed becomes "custom".
const char* DialogKind(const ScriptedDialogDriver::Record& record)
{
    if (!record.IsMessage)
        return "form";
    switch (record.Type) {
    case mtWarning: return "warning";
    case mtError: return "error";
    case mtInformation: return "information";
    case mtConfirmation: return "confirmation";
    default: return "custom";
    }
}

void LogDialogs(const std::vector<ScriptedDialogDriver::Record>& dialogs, std::ostream& log)
{
    // One line per dialog; a dialog the script did not answer is marked, because the driver
    // pressed its default button instead.
    for (const auto& d : dialogs) {
        log << "dialog: " << DialogKind(d) << " " << d.FormClass;
        if (!d.Text.empty())
            log << ": " << AnsiToUtf8(d.Text);
        log << (d.Unexpected ? " (not answered by the script: default button)" : "") << "\n";
    }
}

// The text of a script file. Only a regular file of at most MaxScriptBytes is read: a folder
// would read as an empty script, and a device such as /dev/zero would be read without end.
std::string ReadScriptFile(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        throw Exception("the script " + path + " does not exist");
    if (!std::filesystem::is_regular_file(status))
        throw Exception("the script " + path + " is not a regular file");
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MaxScriptBytes)
        throw Exception("the script " + path + " is larger than " + std::to_string(MaxScriptBytes / 1024) + " KiB");
    // Opened in binary mode so the text comes back byte for byte, line ends included; ParseScript
    // deals with them.
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), {});
    // A stream that failed for any reason other than reaching the end of the file raises. A file
    // that could not be opened leaves eof unset, so it is reported here too.
    if (!in && !in.eof())
        throw Exception("cannot read the script " + path);
    // The size was checked before the read, but the file can change in between, so the text
    // actually read is checked again.
    if (text.size() > MaxScriptBytes) // grew while it was read
        throw Exception("the script " + path + " is larger than " + std::to_string(MaxScriptBytes / 1024) + " KiB");
    return text;
}

// One message of the inbox: a heading line, then its body indented, line by line.
void PrintMessage(const demodb::InboxMessage& message, std::ostream& out)
{
    out << "#" << message.MessageId << "  " << demodb::TerminalText(message.Created) << "  "
        << (message.Read ? "read  " : "unread") << "  " << demodb::TerminalText(message.JobId);
    if (message.RunNo)
        out << " run " << *message.RunNo;
    out << "  " << demodb::TerminalText(message.Title) << "\n";
    // Splits the body on line feeds and drops a trailing carriage return, so CRLF bodies print
    // cleanly. A body that ends in a line feed prints no extra empty line, because the loop stops
    // once start reaches the size. For example, "a\r\nb\n" prints "    a" and "    b", and an
    // empty body prints only the heading.
    std::size_t start = 0;
    while (start < message.Body.size()) {
        std::size_t end = message.Body.find('\n', start);
        if (end == std::string::npos)
            end = message.Body.size();
        std::string line = message.Body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out << "    " << demodb::TerminalText(line) << "\n";
        start = end + 1;
    }
}

} // namespace

// m_options is declared before m_installation, so it is already moved in when the installation's
// folder is chosen from Home; an empty Home takes the default folder.
HostProgram::HostProgram(HostOptions options)
    : m_options(std::move(options))
    , m_installation(m_options.Home.empty() ? demodb::Installation::DefaultFolder() : m_options.Home)
{
    // The library folder must be known before Setup, which receives it. Without --library it is
    // the folder of the running executable.
    if (m_options.LibraryFolder.empty())
        m_options.LibraryFolder = ExecutableFolder();
    demodb::Installation::Options setup;
    setup.LibraryFolder = m_options.LibraryFolder;
    setup.UICodePage = m_options.Language;
    // Setup creates what is missing, and Activate points the process at the installation. The
    // context is built only afterwards, because it is derived from the set-up installation.
    m_installation.Setup(setup);
    m_installation.Activate();

    m_context = HostContext::OfInstallation(m_installation, m_options.LibraryFolder);
    m_application = std::make_shared<THostApplication>(m_context);
}

HostProgram::~HostProgram() = default;

void HostProgram::StartQueueServer(std::ostream& log)
{
    // At most one server object per HostProgram; later calls do nothing, so RunScript and
    // RunOnScreen can call it on every run.
    if (m_queueServer)
        return;
    std::string note;
    m_queueServer = std::make_unique<HostQueueServer>(m_installation.Folder(), m_options.LibraryFolder, note);
    if (!note.empty())
        log << "note: " << note << "\n";
}

void HostProgram::StartPortal(std::ostream& log)
{
    StartQueueServer(log);
    // The web report, the queue server and the portal are each made once. A note from any of them
    // is logged and does not stop the run.
    if (!m_webReport) {
        std::string note;
        m_webReport = std::make_unique<HostWebReport>(m_context->Database, m_installation.Folder(), m_options.LibraryFolder, note);
        if (!note.empty())
            log << "note: " << note << "\n";
    }
    if (m_portal)
        return;
    std::string note;
    m_portal = std::make_unique<HostPortal>(m_context->Database, m_options.LibraryFolder, note);
    if (!note.empty())
        log << "note: " << note << "\n";
}

std::vector<HostProgram::ProgramEntry> HostProgram::Programs() const
{
    std::vector<ProgramEntry> programs;
    // Picks the name column by interface language: Cht reads column 1, Eng column 7, any other
    // language column 0.
    const int nameColumn = m_context->Language == demodb::Language::Cht ? 1 : m_context->Language == demodb::Language::Eng ? 7 : 0;
    // Rows with 7 columns or fewer are skipped, since column 7 may be read. Column 6 is the code
    // and column 2 the module file. With --module every program counts as installed, because that
    // one module serves them all.
    for (const auto& row : m_context->Master.List("ADMMB", "01", {}))
        if (row.size() > 7)
            programs.push_back({row[6], row[static_cast<std::size_t>(nameColumn)], row[2],
                                !m_options.Module.empty() || std::filesystem::is_regular_file(m_options.LibraryFolder + "/" + row[2])});
    return programs;
}

std::string HostProgram::ModulePathOf(const std::string& program) const
{
    // An empty program name, a missing row or a row of fewer than 7 columns is treated as unknown,
    // and this raises before any module is loaded.
    const auto row = m_context->Master.Find("ADMMB", "01", {program});
    if (program.empty() || !row || row->size() < 7)
        throw EUnknownProgram("The program " + program + " is not in the program master");
    if (!m_options.Module.empty())
        return m_options.Module;
    return m_options.LibraryFolder + "/" + (*row)[2];
}

const ModuleRunner& HostProgram::Module(const std::string& path)
{
    // Caches one runner per module path. The map holds unique_ptrs, so the returned reference
    // stays valid while further modules are added.
    auto& runner = m_modules[path];
    if (!runner)
        runner = std::make_unique<ModuleRunner>(path);
    return *runner;
}

Variant HostProgram::HostParams(HWND hostWindow) const
{
    // Text parameters are converted from UTF-8 to the ANSI code page the module works in, and the
    // window handle is passed as an int.
    return VarArrayOf({Variant(Utf8ToAnsi(m_options.User)), Variant(Utf8ToAnsi(m_options.Company)),
                       Variant(Utf8ToAnsi(m_options.Database)), Variant(static_cast<int>(hostWindow)), Variant(AnsiString())});
}

HostProgram::RunResult HostProgram::RunScript(const std::string& program, const std::vector<ScriptLine>& script, std::ostream& log)
{
    RunResult result;
    result.Program = program;
    // The program is resolved and its module loaded before any server starts or the dialog driver
    // is swapped, so an unknown program or a bad module leaves nothing half set up.
    result.ModulePath = ModulePathOf(program);
    const ModuleRunner& module = Module(result.ModulePath);
    StartPortal(log);

    auto driver = std::make_shared<HostDialogDriver>();
    // Every dialog the form opens goes to the scripted driver until the previous driver is put
    // back. The catch block below and the normal path both restore it, together with ShowHelp,
    // whose lambda holds log by reference and must not outlive this call.
    const auto previous = SetDialogDriver(driver);
    ScriptRunner runner(driver->Answers(), script, log);
    m_context->ShowHelp = [&log](const std::string& prefix, const std::string& topic) {
        log << "help: topic " << topic << " of " << prefix << "\n";
    };
    try {
        // The callback runs once the module has its controller. The script is run against the form
        // behind the controller's window handle, inside the driver's RunForm.
        result.Outcome = module.Run(Variant(m_application), HostParams(), [&](TDLLBaseController& controller) {
            const HWND handle = controller.GetWindowHandle();
            if (!dynamic_cast<TForm*>(ControlRegistry::FindControl(handle)))
                log << "note: the controller's window handle names no form\n";
            // A host request of the script names no control: [mode, [true, [[]]]].
            runner.SetHostRequest([&controller](int mode) {
                const Variant nothingToSet = VarArrayOf({Variant(true), VarArrayOf({VarArrayCreate(0, -1)})});
                return controller.RunWithParams(VarArrayOf({Variant(true), VarArrayOf({Variant(mode), nothingToSet})}));
            });
            // Runs the form under the scripted driver, and the script's commands execute against
            // that form.
            driver->RunForm(handle, [&runner](TForm& form) { runner.Run(form); });
        });
    } catch (...) {
        SetDialogDriver(previous);
        m_context->ShowHelp = nullptr;
        throw;
    }
    SetDialogDriver(previous);
    m_context->ShowHelp = nullptr;

    result.Dialogs = driver->Answers().Records();
    result.Errors = runner.Errors();
    // Answers queued by the script but never used only produce a note; they do not change the exit
    // code.
    if (driver->Answers().PendingAnswers() > 0)
        log << "note: " << driver->Answers().PendingAnswers() << " answer(s) of the script were not used\n";
    // A job is looked up only when the form reports it was submitted and the result value is a
    // string. That value is read in the ANSI code page and used as the job identifier.
    if (result.Outcome.ResultCode == ControllerResultSubmitted && result.Outcome.ResultValue.IsString())
        result.Job = demodb::JobQueue(m_context->Database).Find(Utf8Of(result.Outcome.ResultValue, AnsiCodePage()));
    // Script errors win over form failures. A run that executes with a nonzero result, or never
    // shows its form, gets ExitFormFailed; otherwise Exit stays ExitOk.
    if (!result.Errors.empty())
        result.Exit = ExitScript;
    else if (result.Outcome.ExecuteResult != 0 || !result.Outcome.Shown)
        result.Exit = ExitFormFailed;
    return result;
}

ModuleRunner::Outcome HostProgram::RunOnScreen(const std::string& program, HWND hostWindow)
{
    StartPortal(std::cerr);
    return Module(ModulePathOf(program)).Run(Variant(m_application), HostParams(hostWindow));
}

std::string HostProgram::ResultJson(const RunResult& r)
{
    // Builds the JSON object by hand. Text fields go through JsonText, and the result value goes
    // through VariantToJson in the ANSI code page.
    std::string json = "{\"program\":" + JsonText(r.Program) + ",\"module\":" + JsonText(r.ModulePath)
                       + ",\"execute\":" + std::to_string(r.Outcome.ExecuteResult)
                       + ",\"shown\":" + (r.Outcome.Shown ? "true" : "false")
                       + ",\"modalResult\":" + std::to_string(r.Outcome.ModalResult)
                       + ",\"resultCode\":" + std::to_string(r.Outcome.ResultCode)
                       + ",\"resultValue\":" + demodb::VariantToJson(r.Outcome.ResultValue, AnsiCodePage());
    json += ",\"dialogs\":[";
    for (std::size_t i = 0; i < r.Dialogs.size(); ++i)
        json += std::string(i ? "," : "") + "{\"kind\":" + JsonText(DialogKind(r.Dialogs[i]))
                + ",\"form\":" + JsonText(r.Dialogs[i].FormClass) + ",\"text\":" + JsonText(AnsiToUtf8(r.Dialogs[i].Text))
                + ",\"answered\":" + (r.Dialogs[i].Unexpected ? "false" : "true") + "}";
    json += "],\"errors\":[";
    for (std::size_t i = 0; i < r.Errors.size(); ++i)
        json += std::string(i ? "," : "") + JsonText(r.Errors[i]);
    json += "],\"job\":";
    if (!r.Job) {
        json += "null";
    } else {
        const demodb::JobRecord& j = *r.Job;
        json += "{\"id\":" + JsonText(j.JobId) + ",\"key\":" + JsonText(j.JobKey) + ",\"state\":" + JsonText(j.State)
                + ",\"program\":" + JsonText(j.Program) + ",\"company\":" + JsonText(j.Company)
                + ",\"submitter\":" + JsonText(j.Submitter) + ",\"submitted\":" + JsonText(j.Submitted)
                + ",\"request\":" + (j.Request.empty() ? std::string("null") : j.Request) + "}";
    }
    return json + "}";
}

int HostProgram::ScriptMode(std::ostream& out, std::ostream& log)
{
    const std::string& file = m_options.ScriptFile;
    std::vector<ScriptLine> script;
    try {
        script = ParseScript(ReadScriptFile(file));
    } catch (const Exception& error) {
        const std::string what = error.what();
        throw Exception(what.find(file) == std::string::npos ? file + ": " + what : what);
    }
    const RunResult result = RunScript(m_options.Program, script, log);
    LogDialogs(result.Dialogs, log);
    for (const std::string& error : result.Errors)
        log << "error: " << file << ": " << error << "\n";
    if (result.Job)
        out << "Job identifier: " << result.JobId() << "\n";
    // The JSON goes to out after the optional job line, while dialogs and errors go to log.
    out << ResultJson(result) << "\n";
    return result.Exit;
}

int HostProgram::DemoMode(std::ostream& out, std::ostream& log)
{
    const RunResult result = RunScript(m_options.Program, ParseScript(DemoScript()), log);
    LogDialogs(result.Dialogs, log);
    for (const std::string& error : result.Errors)
        log << "error: " << error << "\n";
    if (!result.Job) {
        log << "The demo ended without a job (execute " << result.Outcome.ExecuteResult << ", result code "
            << result.Outcome.ResultCode << ").\n";
        // A run that already failed keeps its own exit code; a run that succeeded but submitted
        // nothing returns ExitNoJob.
        return result.Exit != ExitOk ? result.Exit : ExitNoJob;
    }
    const demodb::JobRecord& job = *result.Job;
    out << "Job identifier: " << result.JobId() << "\n"
        << "Program " << demodb::TerminalText(job.Program) << ", submitted by " << demodb::TerminalText(job.Submitter)
        << " at " << job.Submitted << ", state " << job.State << ".\n"
        << "Request: " << demodb::TerminalText(job.Request) << "\n"
        << "The work queue is in " << DatabasePath() << "; list it with: kvtrhost --jobs\n";
    return ExitOk;
}

int HostProgram::JobsMode(std::ostream& out) const
{
    out << QueueListing(DatabasePath(), m_options.WithRequest ? demodb::JobListing::WithRequest : demodb::JobListing::Summary);
    return ExitOk;
}

int HostProgram::CancelMode(std::ostream& out, std::ostream& err) const
{
    const std::string& jobId = m_options.ActionJob;
    // The job is read before it is cancelled, so its earlier state tells whether a run was under
    // way when the cancel took effect.
    const auto before = demodb::JobQueue(m_context->Database).Find(jobId);
    std::string why;
    if (!demodb::JobRuns(m_context->Database).Cancel(jobId, m_options.User, why)) {
        err << "kvtrhost: " << demodb::TerminalText(why) << "\n";
        return ExitRefused;
    }
    out << "Job " << demodb::TerminalText(jobId) << " is cancelled; it runs no more"
        << (before && before->State == demodb::JobState::Running ? " (the run under way finishes)" : "") << ".\n";
    return ExitOk;
}

int HostProgram::RunAgainMode(std::ostream& out, std::ostream& err) const
{
    const std::string& jobId = m_options.ActionJob;
    std::string why;
    // RunAgain returns the number of the new run, or nothing together with the reason it refused.
    const std::optional<int> runNo = demodb::JobRuns(m_context->Database).RunAgain(jobId, m_options.ActionRun, m_options.User, why);
    if (!runNo) {
        err << "kvtrhost: " << demodb::TerminalText(why) << "\n";
        return ExitRefused;
    }
    out << "Run " << m_options.ActionRun << " of job " << demodb::TerminalText(jobId) << " is queued again as run " << *runNo
        << "; the server makes it as soon as it can.\n";
    return ExitOk;
}

int HostProgram::InboxMode(std::ostream& out, std::ostream& err) const
{
    const std::string& user = m_options.User;
    demodb::Inbox inbox(m_context->Database);
    // ReadMessage 0 means no message to mark. Marking happens before the listing, so the listing
    // and its unread count already show the message as read.
    if (m_options.ReadMessage != 0 && !inbox.MarkRead(user, m_options.ReadMessage)) {
        err << "kvtrhost: " << demodb::TerminalText(user) << " has no message " << m_options.ReadMessage << "\n";
        return ExitRefused;
    }
    const std::vector<demodb::InboxMessage> messages = inbox.MessagesOf(user);
    if (messages.empty()) {
        out << "No messages for " << demodb::TerminalText(user) << ".\n";
        return ExitOk;
    }
    out << "Messages of " << demodb::TerminalText(user) << ", newest first: " << messages.size() << ", "
        << inbox.UnreadCount(user) << " unread\n";
    for (const demodb::InboxMessage& message : messages)
        PrintMessage(message, out);
    if (m_options.ReadMessage != 0)
        out << "Message " << m_options.ReadMessage << " is marked read.\n";
    return ExitOk;
}

QWidget* HostProgram::OpenReportViewer(const std::string& jobId) const
{
    bool found = false;
    // found is filled by the viewer call but not looked at here.
    return queuemanager::OpenReportViewer(m_installation.Folder(), DatabasePath(), m_options.User, jobId, m_context->Language, found);
}

int HostProgram::ViewerMode(std::ostream& out) const
{
    const std::string& jobId = m_options.ViewerJob;
    // Without a job, lists only the jobs this user submitted, each with its state in English and
    // its report summary.
    if (jobId.empty()) {
        for (const auto& job : demodb::JobQueue(m_context->Database).Jobs())
            if (job.Submitter == m_options.User)
                out << job.JobId << "  " << demodb::JobStateText(job.State, demodb::Language::Eng) << "  "
                    << demodb::TerminalText(queuemanager::ReportSummaryOf(m_installation.Folder(), job.JobId)) << "\n";
        return ExitOk;
    }
    // The HTML report file serves as the test of whether the job has produced a report at all.
    if (!queuemanager::ReportFileOf(m_installation.Folder(), jobId, queuemanager::ReportFormat::Html)) {
        // Work that has not run yet has no report: it says when it runs rather than that its report is lost.
        const auto job = demodb::JobQueue(m_context->Database).Find(jobId);
        if (job && job->State == demodb::JobState::Queued)
            out << demodb::TerminalText(jobId) << " is waiting; it runs "
                << (job->NextRun && !job->NextRun->empty() ? "at " + *job->NextRun : std::string("as soon as the server can")) << "\n";
        else
            out << "the report of " << demodb::TerminalText(jobId) << " cannot be found\n";
        return ExitNoJob;
    }
    out << jobId << ": " << demodb::TerminalText(queuemanager::ReportSummaryOf(m_installation.Folder(), jobId)) << "\n";
    using queuemanager::ReportFormat;
    // Prints the path of every report format that exists for the job, in this fixed order.
    for (const ReportFormat format : {ReportFormat::Html, ReportFormat::Pdf, ReportFormat::Csv, ReportFormat::Text})
        if (const auto path = queuemanager::ReportFileOf(m_installation.Folder(), jobId, format))
            out << queuemanager::ExtensionOf(format) << ": " << *path << "\n";
    return ExitOk;
}

} // namespace kvtr::host
