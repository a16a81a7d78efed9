/*
 * Keeps one process-wide dialog driver and lets callers swap it, getting the old one back. When no
 * driver is installed, a scripted one is made on first use.
 */
#include "platform/forms/DialogDriver.h"

#include "platform/forms/ScriptedDialogDriver.h"

namespace kvtr {

namespace {

std::shared_ptr<DialogDriver>& Installed()
{
    static std::shared_ptr<DialogDriver> driver;
    return driver;
}

} // namespace

ProgressReport::~ProgressReport() = default;

DialogDriver::~DialogDriver() = default;

std::unique_ptr<ProgressReport> DialogDriver::BeginProgress(const AnsiString&, const AnsiString&)
{
    return nullptr;
}

DialogDriver& CurrentDialogDriver()
{
    std::shared_ptr<DialogDriver>& driver = Installed();
    if (!driver)
        driver = std::make_shared<ScriptedDialogDriver>();
    return *driver;
}

std::shared_ptr<DialogDriver> SetDialogDriver(std::shared_ptr<DialogDriver> driver)
{
    // Moving out empties the slot. A null argument leaves it empty, so the next
    // CurrentDialogDriver makes a fresh scripted driver.
    std::shared_ptr<DialogDriver> previous = std::move(Installed());
    Installed() = std::move(driver);
    return previous;
}

} // namespace kvtr
