#include "support/QtApp.h"

#include <QApplication>

#include <cstdlib>

namespace kvtr::test {

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kvtr-test";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends, as a program's own QApplication does.
    new QApplication(argc, argv);
}

ScriptedDialogDriver& InstallScriptedDriver()
{
    auto driver = std::make_shared<ScriptedDialogDriver>();
    ScriptedDialogDriver& ref = *driver;
    SetDialogDriver(std::move(driver));
    return ref;
}

} // namespace kvtr::test
