#pragma once
// A label attached to one control, kept beside it, its caption optionally taken from the
// control's data field.

#include <platform/controls/TLabel.h>

namespace kvtr {

enum TPos { psTop, psLeft, psRight, psBottom };
inline constexpr const char* PosNames[] = {"psTop", "psLeft", "psRight", "psBottom"};
inline constexpr EnumType PosType{"TPos", PosNames};

class KVTR_API TDBLabel : public TLabel {
    KVTR_PUBLISHED
public:
    /// Caption "挂靠标签", AutoAlign and AutoCaption on, Pos psLeft, Gap 4.
    explicit TDBLabel(TComponent* owner);
    ~TDBLabel() override;

    /// Attaches the label. When another TDBLabel owned by this label's parent is attached to
    /// control, shows "不能同时有两个 DBLabel 指到同一个 Control." and changes nothing.
    void SetFocusControl(TWinControl* control) override;
    bool AutoAlign() const { return m_autoAlign; }
    void SetAutoAlign(bool autoAlign);
    bool AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(bool autoCaption);
    TPos Pos() const { return m_pos; }
    void SetPos(TPos pos);
    Byte Gap() const { return m_gap; }
    void SetGap(Byte gap);

    /// With AutoAlign and a control: places the label on the Pos side of it, Gap pixels away,
    /// never above or left of the parent's edge.
    void AlignToControl();

private:
    bool AlreadyAttached(TWinControl* control) const;
    void TakeCaption();

    bool m_autoAlign = true;
    bool m_autoCaption = true;
    TPos m_pos = psLeft;
    Byte m_gap = 4;
};

} // namespace kvtr
