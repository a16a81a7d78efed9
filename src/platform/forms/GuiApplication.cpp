#include "platform/forms/GuiApplication.h"

#include "platform/forms/TApplication.h"

#include <QApplication>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace kvtr {

namespace {

bool s_ownsApplication = false;

bool HasEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether the window system the toolkit would pick can be reached. The toolkit ends the process
// when it cannot open its platform, so that is checked before it is asked.
bool DisplayAvailable(AnsiString& reason)
{
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = chosen ? std::string(chosen).substr(0, std::string(chosen).find(':')) : std::string();
    if (platform.rfind("xcb", 0) == 0 && !HasEnvironment("DISPLAY")) {
        reason = "the X11 display is not set (DISPLAY is empty)";
        return false;
    }
    if (platform.rfind("wayland", 0) == 0 && !HasEnvironment("WAYLAND_DISPLAY")) {
        reason = "the Wayland display is not set (WAYLAND_DISPLAY is empty)";
        return false;
    }
    if (platform.empty() && !HasEnvironment("DISPLAY") && !HasEnvironment("WAYLAND_DISPLAY")) {
        reason = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    return true;
}

} // namespace

bool EnsureGuiApplication(AnsiString& reason)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance()) {
        reason = "the host's application object cannot show windows (it is not a widget application)";
        return false;
    }
    if (!DisplayAvailable(reason))
        return false;
    // The toolkit keeps the arguments: they name the host program, as its own would.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    // Lives until the process ends, as a program's own application object does.
    new QApplication(argc, argv);
    s_ownsApplication = true;
    return true;
}

bool OwnsGuiApplication()
{
    return s_ownsApplication;
}

void ServePendingEvents()
{
    if (QCoreApplication::instance())
        Application->ProcessMessages();
}

void ServeEventsWhile(const std::function<bool()>& condition)
{
    if (!QCoreApplication::instance())
        return;
    Application->ProcessMessages();
    while (condition()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Application->ProcessMessages();
    }
}

} // namespace kvtr
