#pragma once
// The host program: sets up the installation, hands the module its application object and
// runs the option form of a report program, on screen or from a script.

#include "host/HostContext.h"
#include "host/HostOptions.h"
#include "host/HostScript.h"
#include "host/ModuleRunner.h"

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include "platform/forms/ScriptedDialogDriver.h"
#include "platform/runtime/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

namespace kvtr::host {

class HostPortal;
class HostWebReport;
class HostQueueServer;

class THostApplication;

/// The program is not in the program master.
KVTR_DECLARE_EXCEPTION(EUnknownProgram, Exception)

/// Exit codes of the host program.
enum HostExit {
    ExitOk = 0,
    ExitUsage = 1,
    ExitUnknownProgram = 2,
    ExitModule = 3,
    ExitFormFailed = 4,   ///< the form could not be initialised (for example no server)
    ExitScript = 5,
    ExitNoJob = 6,        ///< the demo ended without a job
    ExitSetup = 7,
    ExitRefused = 1,      ///< the work queue refused a command (cancel, run again, read a message)
};

class HostProgram {
public:
    /// One report program of the program master.
    struct ProgramEntry {
        std::string Code;
        std::string Name;   ///< in the interface language, UTF-8
        std::string Module; ///< module file name
        bool Installed = false; ///< the module file is there, so the program can open
    };

    /// What a scripted run gave.
    struct RunResult {
        HostExit Exit = ExitOk;
        std::string Program;
        std::string ModulePath;
        ModuleRunner::Outcome Outcome;
        std::vector<ScriptedDialogDriver::Record> Dialogs;
        std::vector<std::string> Errors;
        std::optional<demodb::JobRecord> Job;
        std::string JobId() const { return Job ? Job->JobId : std::string(); }
    };

    /// Sets up the installation (creating what is missing) and points this process at it.
    /// Raises what the set-up raises.
    explicit HostProgram(HostOptions options);
    ~HostProgram();

    const demodb::Installation& Installation() const { return m_installation; }
    const HostOptions& Options() const { return m_options; }
    const std::shared_ptr<HostContext>& Context() const { return m_context; }
    /// The database of the work queue and the master data: the one the application server uses.
    const std::string& DatabasePath() const { return m_context->Database.Path(); }

    std::vector<ProgramEntry> Programs() const;
    /// The module file of a program: --module, else its module file in the library folder.
    /// Raises EUnknownProgram.
    std::string ModulePathOf(const std::string& program) const;

    /// Runs the form of program from a script; notes of the run go to log (UTF-8).
    RunResult RunScript(const std::string& program, const std::vector<ScriptLine>& script, std::ostream& log);
    /// Runs the form of program on screen (the Qt dialog driver must be installed); hostWindow is
    /// the handle of the window the form opens over (0: none).
    ModuleRunner::Outcome RunOnScreen(const std::string& program, HWND hostWindow = 0);

    /// The modes of the command line; each returns the exit code.
    int ScriptMode(std::ostream& out, std::ostream& log);
    int DemoMode(std::ostream& out, std::ostream& log);
    int JobsMode(std::ostream& out) const;
    /// --cancel, --run-again, --inbox: what was done goes to out, why nothing was done to err.
    int CancelMode(std::ostream& out, std::ostream& err) const;
    int RunAgainMode(std::ostream& out, std::ostream& err) const;
    int InboxMode(std::ostream& out, std::ostream& err) const;
    /// --viewer without a screen: the report files of the job (or the user's jobs with their
    /// report summaries) as text lines.
    int ViewerMode(std::ostream& out) const;
    /// Opens the report viewer of the host's user (not modal), on jobId's report when it is not
    /// empty; the window frees itself when closed.
    QWidget* OpenReportViewer(const std::string& jobId) const;

    /// A run as one JSON object (UTF-8).
    static std::string ResultJson(const RunResult& result);

    /// Starts the installation's queue server unless one serves it already (it goes on after the
    /// host ends); problems go to log.
    void StartQueueServer(std::ostream& log);

private:
    /// The parameters a form is initialised with: user, company, database, host window, extra.
    Variant HostParams(HWND hostWindow = 0) const;
    const ModuleRunner& Module(const std::string& path);
    /// Starts the demo company's portal stand-in once, when its settings ask for one.
    void StartPortal(std::ostream& log);

    HostOptions m_options;
    demodb::Installation m_installation;
    std::shared_ptr<HostContext> m_context;
    std::shared_ptr<THostApplication> m_application;
    std::map<std::string, std::unique_ptr<ModuleRunner>> m_modules;
    std::unique_ptr<HostPortal> m_portal;
    std::unique_ptr<HostWebReport> m_webReport;
    std::unique_ptr<HostQueueServer> m_queueServer;
};

} // namespace kvtr::host
