#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TWinControl.h"

class QRadioButton;

namespace kvtr {

/// The radio button. Checking one (by a click or by code) unchecks the other radio buttons of the
/// same parent and runs OnClick; unchecking runs nothing. A checked button is the tab stop.
class KVTR_API TRadioButton : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TRadioButton(TComponent* owner);
    ~TRadioButton() override;

    bool Checked() const { return m_checked; }
    virtual void SetChecked(bool checked);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void TextChanged() override;
    /// BM_CLICK checks the button, as a person's click does.
    void DefaultHandler(TMessage& message) override;

private:
    QRadioButton* Button() const;
    void PushChecked();

    bool m_checked = false;
    TAlignment m_alignment = taRightJustify;
};

} // namespace kvtr
