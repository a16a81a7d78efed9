#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TWinControl.h"

class QCheckBox;

namespace kvtr {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
inline constexpr const char* CheckBoxStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
inline constexpr EnumType CheckBoxStateType{"TCheckBoxState", CheckBoxStateNames};

/// The state a click gives: unchecked -> checked (or grayed when allowed) -> unchecked; grayed -> checked.
constexpr TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed)
{
    switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked: return cbUnchecked;
    case cbGrayed: return cbChecked;
    }
    return cbUnchecked;
}

/// The alignments a check box or radio button takes (TLeftRight): the first two of TAlignment.
inline constexpr const char* LeftRightNames[] = {"taLeftJustify", "taRightJustify"};
inline constexpr EnumType LeftRightType{"TLeftRight", LeftRightNames};

/// The check box. Every change of State, by a person's click or by code, runs OnClick once.
/// A click moves unchecked -> checked -> unchecked, through grayed when AllowGrayed.
class KVTR_API TCheckBox : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TCheckBox(TComponent* owner);
    ~TCheckBox() override;

    TCheckBoxState State() const { return m_state; }
    void SetState(TCheckBoxState state);
    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allowGrayed) { m_allowGrayed = allowGrayed; }
    /// taRightJustify: box at the left, caption to its right; taLeftJustify: the reverse.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

    /// Moves to the next state, as a click does.
    virtual void Toggle();

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void TextChanged() override;

private:
    QCheckBox* Box() const;
    void PushState();

    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
    TAlignment m_alignment = taRightJustify;
};

} // namespace kvtr
