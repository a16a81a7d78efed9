#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TWinControl.h"

class QPushButton;

namespace kvtr {

/// The push button. A click (mouse, space key, or Return/Escape for a Default/Cancel button) sets
/// the form's ModalResult to the button's ModalResult when it has one, then runs OnClick.
class KVTR_API TButton : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TButton(TComponent* owner);
    ~TButton() override;

    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }
    /// Return anywhere in the form presses it.
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);
    /// Escape anywhere in the form presses it.
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }

    void Click() override;
    bool DialogKey(Word key, TShiftState shift) override;

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void TextChanged() override;
    QPushButton* PushButton() const;

private:
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace kvtr
