#pragma once
// The common base of the module's small dialogs: a bordered dialog window whose texts are
// converted when it is made, Enter moving on to the next control, and F2, F3 and F4 (or the
// lookup messages that stand for them) handed to overridable key operations.

#include "framework/TVXForm.h"

namespace kvtr {

class TfrmVXDialog : public TVXForm {
    KVTR_PUBLISHED
public:
    explicit TfrmVXDialog(TComponent* owner);
    ~TfrmVXDialog() override;

    void FormCreate(TObject* sender) override;

protected:
    /// F2, F3 and F4 in the dialog, or the messages 1034, 1035 and 1036 naming one of its controls.
    virtual void DoF2Key(Word key, TControl* control);
    virtual void DoF3Key(Word key, TControl* control);
    virtual void DoF4Key(Word key, TControl* control);

private:
    void KeyOperation(Word key, TControl* control);
    void DialogKeyDown(TObject* sender, Word& key, TShiftState shift);
    void DialogKeyPress(TObject* sender, char& key);
};

} // namespace kvtr
