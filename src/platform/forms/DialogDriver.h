#pragma once
// The service that runs modal forms and message dialogs: on screen a Qt event loop, in tests
// and scripted runs a script that answers each one.

#include "platform/forms/Controls.h"

#include <kvtr/Export.h>
#include <kvtr/Variant.h>

#include <cstdint>
#include <memory>

namespace kvtr {

class TForm;

/// A window that shows how far a long action has come, with a button to stop it.
class KVTR_API ProgressReport {
public:
    virtual ~ProgressReport();
    /// Shows done of total (total 0: not known) and lets pending input be handled; false once the
    /// person asked to stop.
    virtual bool Update(std::int64_t done, std::int64_t total) = 0;
};

class KVTR_API DialogDriver {
public:
    virtual ~DialogDriver();
    /// Runs form (already shown) until it has a modal result, or gives one; returns it.
    /// TForm::ShowModal calls it again when closing was refused.
    virtual TModalResult RunModal(TForm& form) = 0;
    /// Opens a progress window titled caption that shows text; null when this driver shows none.
    virtual std::unique_ptr<ProgressReport> BeginProgress(const AnsiString& caption, const AnsiString& text);
};

/// The installed driver. When none was installed, a scripted driver without answers is made:
/// it answers every dialog with its default button and records it as unexpected.
KVTR_API DialogDriver& CurrentDialogDriver();
/// Installs a driver (null restores the default); returns the one it replaces.
KVTR_API std::shared_ptr<DialogDriver> SetDialogDriver(std::shared_ptr<DialogDriver> driver);

} // namespace kvtr
