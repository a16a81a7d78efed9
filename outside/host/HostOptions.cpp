/*
 * Turns the host's command-line words into HostOptions, checks number values and the code page,
 * and supplies the usage text and the folder of the running program. Options are read left to
 * right. Each mode option overwrites Mode, so the last one given wins. Value options take the next
 * word, whatever it is. Every error is raised as kvtr::Exception with a message that names the
 * option.
 */
#include "host/HostOptions.h"

#include "demodb/DemoScale.h"

#include <kvtr/Exception.h>

#include <charconv>
#include <filesystem>

namespace kvtr::host {

namespace {

// A run or message number of the command line: a whole number from 1.
template <typename Number>
Number PositiveNumber(const std::string& option, const std::string& text)
{
    // The whole text must parse. "3x" leaves end short of the end of the text, and "0" or "-2"
    // fail the check for at least 1. A value too large for Number makes from_chars return an
    // error, which is rejected too.
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        throw Exception("the option " + option + " takes a number from 1, not \"" + text + "\"");
    return number;
}

} // namespace

HostOptions ParseHostOptions(const std::vector<std::string>& args)
{
    HostOptions options;
    // The lambda moves i onto the value, so the loop's ++i then skips past it. An option in last
    // place has no value and throws.
    auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size())
            throw Exception("the option " + args[i] + " needs a value");
        return args[++i];
    };
    // A later option overrides an earlier one. For example, "--demo --jobs" ends in Jobs mode, and
    // a repeated "--user" keeps the last user.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--home")
            options.Home = value(i);
        else if (a == "--module")
            options.Module = value(i);
        else if (a == "--libraries")
            options.LibraryFolder = value(i);
        else if (a == "--program")
            options.Program = value(i);
        else if (a == "--user")
            options.User = value(i);
        else if (a == "--company")
            options.Company = value(i);
        else if (a == "--db")
            options.Database = value(i);
        else if (a == "--lang")
            options.Language = value(i);
        else if (a == "--log")
            options.LogFile = value(i);
        else if (a == "--script") {
            options.ScriptFile = value(i);
            options.Mode = HostMode::Script;
        } else if (a == "--demo")
            options.Mode = HostMode::Demo;
        else if (a == "--jobs")
            options.Mode = HostMode::Jobs;
        else if (a == "--viewer") {
            options.Mode = HostMode::Viewer;
            // The job is optional. The next word is taken only when it does not begin with "--",
            // so "--viewer --lang 950" leaves ViewerJob empty and still reads --lang.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                options.ViewerJob = args[++i];
        } else if (a == "--cancel") {
            options.Mode = HostMode::Cancel;
            options.ActionJob = value(i);
        } else if (a == "--run-again") {
            options.Mode = HostMode::RunAgain;
            options.ActionJob = value(i);
            // The two value(i) calls run in statement order: first the job, then the run number.
            // "--run-again J7 3" gives ActionJob "J7" and ActionRun 3.
            options.ActionRun = PositiveNumber<int>(a, value(i));
        } else if (a == "--inbox")
            options.Mode = HostMode::Inbox;
        else if (a == "--read") {
            options.Mode = HostMode::Inbox;
            // --read sets Inbox mode by itself, so "--inbox" need not come before it.
            options.ReadMessage = PositiveNumber<long long>(a, value(i));
        } else if (a == "--scale") {
            options.Mode = HostMode::Scale;
            options.ScaleItems = PositiveNumber<int>(a, value(i));
            // The number is checked against the largest scale the demo database allows, after the
            // check for at least 1.
            if (options.ScaleItems > demodb::ScaleMaxMainItems)
                throw Exception("the option --scale takes at most " + std::to_string(demodb::ScaleMaxMainItems) + " main items");
        } else if (a == "--request")
            options.WithRequest = true;
        else if (a == "--help" || a == "-h")
            options.Mode = HostMode::Help;
        else if ((a == "T" || a == "t") && i + 1 == args.size())
            continue; // the trace stop: the module looks for it itself
        else
            throw Exception("unknown option " + a);
    }
    // This check runs after the loop, so it also applies to the default and to the last --lang
    // given.
    if (options.Language != "936" && options.Language != "950" && options.Language != "437")
        throw Exception("--lang takes 936, 950 or 437");
    return options;
}

std::string HostUsage()
{
    return "usage: kvtrhost [options] [--script FILE | --demo | --jobs [--request] | --viewer [JOB]\n"
           "                | --cancel JOB | --run-again JOB RUNNO | --inbox [--read ID] | --scale N]\n"
           "  (no mode)        a window lists the report programs; open one to show its option form\n"
           "  --script FILE    run the program's form from a script and print the job as JSON\n"
           "  --demo           run the built-in scripted demo and print the job identifier\n"
           "  --jobs           list the work queue: each job's state, next run, failure and runs\n"
           "                   (--request: with each job's request)\n"
           "  --cancel JOB     cancel a waiting or repeating job: it runs no more\n"
           "  --run-again JOB RUNNO  queue a new run of JOB with the values of its run RUNNO\n"
           "  --inbox          the user's messages, newest first (--read ID: mark message ID read)\n"
           "  --viewer [JOB]   the report viewer of the user's work, on JOB's report (without a display:\n"
           "                   the report's files, or the user's work with the reports' summaries)\n"
           "  --scale N        grow the demo database to N generated main items (5901-00001 on) with\n"
           "                   multi-level bills, the same items for the same N; print what was added\n"
           "options:\n"
           "  --home DIR       installation folder (default $KVTR_HOME, else ~/.kvtr58)\n"
           "  --program CODE   report program (default KVTR58)\n"
           "  --module PATH    module file (default: the program's module beside kvtrhost)\n"
           "  --user U --company C --db D   host parameters (default DS, DEMO, DEMO)\n"
           "  --lang 936|950|437            interface code page of a new installation\n"
           "  --log FILE       (no mode) note each window and message the form opens in FILE\n"
           "  T                (last) stop before the portal is called, so a debugger can attach\n";
}

// The program's path is read from the /proc/self/exe link. When that link cannot be read, the
// current working folder is returned instead.
std::string ExecutableFolder()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path().string();
    return self.parent_path().string();
}

} // namespace kvtr::host
