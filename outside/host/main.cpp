// kvtrhost: the host program of the report modules. See HostOptions.cpp for the command line.

#include "host/HostMessageBox.h"
#include "host/HostOptions.h"
#include "host/HostProgram.h"
#include "host/HostText.h"
#include "host/ProgramsWindow.h"
#include "host/HostWords.h"
#include "host/ScreenDialogDriver.h"

#include <QWidget>

#include "demodb/DemoScale.h"
#include "platform/forms/DialogDriver.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int RunInteractive(kvtr::host::HostProgram& host)
{
    // Installed as the global dialog driver before any window opens, so each dialog goes through
    // it and its log.
    auto driver = std::make_shared<kvtr::host::ScreenDialogDriver>(host.Options().LogFile);
    kvtr::SetDialogDriver(driver);
    driver->NoteLayoutOnSignal();
    const kvtr::demodb::Language language = host.Context()->Language;
    // The callback holds the shared driver and a copy of the language, so it outlives this
    // function's locals; it notes the help box before and after the modal message.
    host.Context()->ShowHelp = [driver, language](const std::string& prefix, const std::string& topic) {
        using kvtr::host::HostQText;
        using kvtr::host::HostWord;
        driver->Note("shown HelpBox " + topic + " " + prefix);
        kvtr::host::ShowHostMessage(nullptr, QMessageBox::Information, HostQText(language, HostWord::Help),
                                    HostQText(language, HostWord::HelpTopic) + QStringLiteral(" ")
                                        + QString::fromStdString(topic) + QStringLiteral(" (")
                                        + QString::fromStdString(prefix) + QStringLiteral(")"),
                                    language);
        driver->Note("closed HelpBox");
    };
    // The work queue runs while a person works, and after the host closes.
    host.StartQueueServer(std::cerr);
    // The window lives on this stack frame until the event loop returns.
    kvtr::host::ProgramsWindow window(host);
    window.show();
    // The event loop's exit code becomes the process exit code.
    return QApplication::exec();
}

// A command on the work queue or the inbox: any failure, the database's included, is a refusal.
template <typename Command>
int QueueCommand(Command command)
{
    try {
        // A normal return passes the command's own exit code on; only std::exception is turned
        // into ExitRefused, so anything else reaches main's handlers.
        return command();
    } catch (const std::exception& error) {
        std::cerr << "kvtrhost: " << error.what() << "\n";
        return kvtr::host::ExitRefused;
    }
}

// --scale N: grows the installation's demo database (the one the server uses) and says what it
// added in one line.
int ScaleMode(const kvtr::host::HostProgram& host, int mainItems)
{
    using namespace kvtr::demodb;
    try {
        // A failure here gives ExitSetup and never reaches main's handlers.
        const ScaleSummary added = GrowDemoData(host.DatabasePath(), mainItems);
        std::cout << host.DatabasePath() << ": main items " << ScaleMainCode(1) << " to " << ScaleMainCode(mainItems) << "; added "
                  << added.MainItems << " main items, " << added.SubAssemblies << " sub-assemblies, " << added.BoughtParts
                  << " bought parts, " << added.BillLines << " bill lines\n";
        return kvtr::host::ExitOk;
    } catch (const std::exception& error) {
        std::cerr << "kvtrhost: the demo database cannot be grown: " << error.what() << "\n";
        return kvtr::host::ExitSetup;
    }
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kvtr::host;
    HostOptions options;
    try {
        // argv[0] is skipped; a parse error prints the usage and returns before Qt starts.
        options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "kvtrhost: " << error.what() << "\n" << HostUsage();
        return ExitUsage;
    }
    if (options.Mode == HostMode::Help) {
        std::cout << HostUsage();
        return ExitOk;
    }
    // Runs without a person never open windows on a screen.
    const bool windowed = options.Mode == HostMode::Interactive || options.Mode == HostMode::Viewer;
    // The third argument 0 leaves a QT_QPA_PLATFORM already set untouched; it has to run before
    // QApplication is built, since Qt picks its platform then.
    if (!windowed || !HasDisplay())
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Interactive mode refuses to run without a display, while Viewer mode falls back to
    // ViewerMode below.
    if (options.Mode == HostMode::Interactive && !HasDisplay()) {
        std::cerr << "kvtrhost: no display; use --demo or --script FILE to run without one\n";
        return ExitUsage;
    }
    QApplication application(argc, argv);

    std::unique_ptr<HostProgram> host;
    try {
        // QApplication already exists, so setting the host up may use Qt; any failure gives
        // ExitSetup.
        host = std::make_unique<HostProgram>(options);
    } catch (const std::exception& error) {
        std::cerr << "kvtrhost: the installation cannot be set up: " << error.what() << "\n";
        return ExitSetup;
    }
    // Runs after the host is built because the language comes from its context.
    kvtr::host::InstallQtTranslations(host->Context()->Language);
    try {
        switch (options.Mode) {
        // Jobs, Script and Demo are not wrapped in QueueCommand, so their exceptions reach the
        // handlers below and pick the exit code there.
        case HostMode::Jobs:
            return host->JobsMode(std::cout);
        case HostMode::Cancel:
            return QueueCommand([&host] { return host->CancelMode(std::cout, std::cerr); });
        case HostMode::RunAgain:
            return QueueCommand([&host] { return host->RunAgainMode(std::cout, std::cerr); });
        case HostMode::Inbox:
            return QueueCommand([&host] { return host->InboxMode(std::cout, std::cerr); });
        case HostMode::Script:
            return host->ScriptMode(std::cout, std::cerr);
        case HostMode::Demo:
            return host->DemoMode(std::cout, std::cerr);
        case HostMode::Scale:
            return ScaleMode(*host, options.ScaleItems);
        case HostMode::Viewer:
            // Without a display the viewer answers as text; with one it opens the viewer and runs
            // the event loop.
            if (!HasDisplay())
                return host->ViewerMode(std::cout);
            host->OpenReportViewer(options.ViewerJob);
            return QApplication::exec();
        // Only Interactive gets here, since Help has already returned.
        default:
            return RunInteractive(*host);
        }
    } catch (const EUnknownProgram& error) {
        std::cerr << "kvtrhost: " << error.what() << "\n";
        return ExitUnknownProgram;
    } catch (const EModuleError& error) {
        std::cerr << "kvtrhost: " << error.what() << "\n";
        return ExitModule;
    } catch (const std::exception& error) {
        std::cerr << "kvtrhost: " << error.what() << "\n";
        return ExitScript;
    }
}
