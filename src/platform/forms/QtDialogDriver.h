#pragma once

#include "platform/forms/DialogDriver.h"

namespace kvtr {

/// Runs modal forms on screen: a local Qt event loop until the form has a modal result or is closed.
class KVTR_API QtDialogDriver : public DialogDriver {
public:
    TModalResult RunModal(TForm& form) override;
    /// A Qt progress dialog with a Cancel button, modal to the application; it appears only when
    /// the action lasts longer than a moment.
    std::unique_ptr<ProgressReport> BeginProgress(const AnsiString& caption, const AnsiString& text) override;
};

} // namespace kvtr
