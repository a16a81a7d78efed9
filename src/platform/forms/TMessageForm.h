#pragma once

#include "platform/forms/Dialogs.h"
#include "platform/forms/TForm.h"

#include <vector>

class QLabel;

namespace kvtr {

class TMessageButton;

/// The form CreateMessageDialog makes: an icon, the text, and one button per requested button.
class KVTR_API TMessageForm : public TForm {
    KVTR_PUBLISHED
public:
    TMessageForm(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);

    TMsgDlgType DialogType() const { return m_type; }
    const AnsiString& Message() const { return m_message; }
    /// The buttons in display order.
    const std::vector<TMessageButton*>& Buttons() const { return m_buttons; }
    /// The button Return presses (OK, else Yes, else Retry ...) and the one Escape presses.
    TMessageButton* DefaultButton() const { return m_default; }
    TMessageButton* CancelButton() const { return m_cancel; }
    /// Makes another of the dialog's buttons the one Return presses (and the answer when nobody
    /// answers); a button the dialog lacks changes nothing.
    void SetDefaultButton(TMsgDlgBtn button);

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    bool DispatchDialogKey(Word key, TShiftState shift) override;
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void FontChanged() override;

private:
    static int MaxTextWidth();
    /// The message as shown: its lines broken to fit MaxTextWidth in the form's font.
    QString ShownText() const;
    void LayOut();
    void PlaceText();

    AnsiString m_message;
    TMsgDlgType m_type;
    std::vector<TMessageButton*> m_buttons;
    TMessageButton* m_default = nullptr;
    TMessageButton* m_cancel = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_icon = nullptr;
};

} // namespace kvtr
