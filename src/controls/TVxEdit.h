#pragma once
// An edit with its own caption label beside it.

#include <platform/controls/TEdit.h>
#include <platform/controls/TLabel.h>

namespace kvtr {

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
inline constexpr const char* LabelPositionNames[] = {"lpAbove", "lpBelow", "lpLeft", "lpRight"};
inline constexpr EnumType LabelPositionType{"TLabelPosition", LabelPositionNames};

class KVTR_API TVxEdit : public TEdit {
    KVTR_PUBLISHED
public:
    explicit TVxEdit(TComponent* owner);
    ~TVxEdit() override;

    /// The text of the attached label (not the edit's text).
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);
    TLabelPosition LabelPosition() const { return m_labelPosition; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return m_labelSpacing; }
    /// Negative values are refused (the spacing stays).
    void SetLabelSpacing(int spacing);
    /// The label "EditLabel", owned by the edit; null once it was freed.
    TLabel* EditLabel() const { return m_label; }

    /// The label (and what subclasses attach) follows the edit to its new parent.
    void SetParent(TWinControl* parent) override;
    /// Places the label by LabelPosition and LabelSpacing.
    void PlaceLabel();

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    /// Hooks for what else the edit carries along: placed after every change of the edit's
    /// bounds, moved with it to another parent, shown, hidden, enabled and disabled with it.
    virtual void PlaceCompanions();
    virtual void FollowParent();
    virtual void FollowState();

private:
    TLabel* m_label = nullptr;
    TLabelPosition m_labelPosition = lpLeft;
    int m_labelSpacing = 4;
};

} // namespace kvtr
