#pragma once
// The command line of the host program.

#include <optional>
#include <string>
#include <vector>

namespace kvtr::host {

enum class HostMode { Interactive, Script, Demo, Jobs, Help, Viewer, Cancel, RunAgain, Inbox, Scale };

struct HostOptions {
    HostMode Mode = HostMode::Interactive;
    /// The installation folder; empty: $KVTR_HOME, else ~/.kvtr58.
    std::string Home;
    /// The module file; empty: the program's module file beside the host program.
    std::string Module;
    /// The folder of the built libraries (default: the host program's folder).
    std::string LibraryFolder;
    std::string Program = "KVTR58";
    std::string User = "DS";
    std::string Company = "DEMO";
    std::string Database = "DEMO";
    /// Interface code page of a new installation: 936, 950 or 437.
    std::string Language = "936";
    std::string ScriptFile;
    /// --log FILE: an interactive run notes there each window and message the form opens.
    std::string LogFile;
    /// --jobs --request: every job with its request.
    bool WithRequest = false;
    /// --viewer [JOB]: the job whose report the viewer opens on (empty: none chosen).
    std::string ViewerJob;
    /// --cancel JOB, --run-again JOB RUNNO: the job acted on.
    std::string ActionJob;
    /// --run-again JOB RUNNO: the run repeated.
    int ActionRun = 0;
    /// --inbox --read ID: the message marked read (0: none).
    long long ReadMessage = 0;
    /// --scale N: the number of generated main items the demo database grows to.
    int ScaleItems = 0;
};

/// Reads the arguments after the program name; raises kvtr::Exception for an unknown option or
/// a missing value.
HostOptions ParseHostOptions(const std::vector<std::string>& args);

/// The usage text.
std::string HostUsage();

/// The folder of the running program.
std::string ExecutableFolder();

} // namespace kvtr::host
