#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TWinControl.h"

namespace kvtr {

/// A push button of the message dialog: a click sets the form's modal result.
class KVTR_API TMessageButton : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TMessageButton(TComponent* owner);

    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult result) { m_modalResult = result; }
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault);

    void Click() override;

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void TextChanged() override;

private:
    TModalResult m_modalResult = mrNone;
    bool m_default = false;
};

} // namespace kvtr
