#pragma once
// One radio button of a TVxRadioGroup, made and owned by the group.

#include "TVxRadioButton.h"

namespace kvtr {

class TVxRadioGroup;

class KVTR_API TVxGroupButton : public TVxRadioButton {
    KVTR_PUBLISHED
public:
    /// Made hidden, with the group's enabled state, its click routed to the group, the group as
    /// owner and parent; it joins the group's button list and leaves it when freed.
    explicit TVxGroupButton(TVxRadioGroup* group);
    ~TVxGroupButton() override;

    TVxRadioGroup* Group() const { return m_group; }

    /// Handled only when not already inside a click and when the group allows changes; a failure
    /// goes to the application's exception handler.
    void ButtonClicked() override;
    void DblClick() override;
    /// The key goes to the button, then to the group; backspace and space are dropped when the
    /// group allows no changes.
    void KeyPress(char& key) override;
    void KeyDown(Word& key, TShiftState shift) override;

private:
    template <typename Action>
    void GuardedNotification(Action action);

    TVxRadioGroup* m_group;
    bool m_inClick = false;
};

} // namespace kvtr
