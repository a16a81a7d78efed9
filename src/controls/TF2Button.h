#pragma once
// A lookup button bound to one edit: it sits square at the edit's right, and a click asks the
// form for the edit's lookup window, as F2 in the edit does.

#include "TGSpeedButton.h"

namespace kvtr {

class TWinControl;

class KVTR_API TF2Button : public TGSpeedButton {
    KVTR_PUBLISHED
public:
    /// Flat, glyph 8 (the lookup picture), AutoAlign on, Gap 2.
    explicit TF2Button(TComponent* owner);
    ~TF2Button() override;

    bool AutoAlign() const { return m_autoAlign; }
    void SetAutoAlign(bool autoAlign);
    TWinControl* F2Control() const { return m_f2Control; }
    /// Binds the button. When another TF2Button owned by this button's parent is already bound
    /// to control, shows "不能同时有两个 F2Button 指到同一个 Edit." and leaves the binding as it was.
    void SetF2Control(TWinControl* control);
    Byte Gap() const { return m_gap; }
    void SetGap(Byte gap);

    /// With AutoAlign and a bound control: as high as the control, square, level with its top,
    /// Gap pixels right of it.
    void AlignToControl();
    /// Runs OnClick; then focuses the bound control and, when it holds the focus, sends the
    /// lookup request for it to its owner.
    void Click() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool AlreadyBound(TWinControl* control) const;

    bool m_autoAlign = true;
    TWinControl* m_f2Control = nullptr;
    Byte m_gap = 2;
};

} // namespace kvtr
