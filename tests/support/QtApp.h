#pragma once
// Qt for tests: one QApplication on the offscreen platform, and a fresh scripted dialog driver.

#include "platform/forms/ScriptedDialogDriver.h"

#include <memory>

namespace kvtr::test {

/// Makes the QApplication (offscreen unless QT_QPA_PLATFORM says otherwise) on first call.
void EnsureApplication();

/// Installs a new scripted dialog driver for the current test and returns it; every dialog and
/// modal form is answered from its script (or by default, recorded as unexpected).
ScriptedDialogDriver& InstallScriptedDriver();

} // namespace kvtr::test
