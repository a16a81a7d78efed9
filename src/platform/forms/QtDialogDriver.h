#pragma once

#include "platform/forms/DialogDriver.h"

namespace kvtr {

/// Runs modal forms on screen: a local Qt event loop until the form has a modal result or is closed.
class KVTR_API QtDialogDriver : public DialogDriver {
public:
    TModalResult RunModal(TForm& form) override;
};

} // namespace kvtr
