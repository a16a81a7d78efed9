/*
 * Routes a radio button of a TVxRadioGroup through its group. Clicks go to the group's
 * ButtonClick. Keys reach the group after the button has handled them. Clicks and double clicks
 * run only while the group can modify, and never while one is already running. Construction adds
 * the button to the group's list and destruction removes it.
 */
#include "TVxGroupButton.h"

#include "TVxRadioGroup.h"

#include <platform/forms/TApplication.h>

namespace kvtr {

const PropertyTable& TVxGroupButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxGroupButton", TVxRadioButton::Published(), {});
    return table;
}

TVxGroupButton::TVxGroupButton(TVxRadioGroup* group)
    : TVxRadioButton(group)
    , m_group(group)
{
    SetVisible(false);
    SetEnabled(group->Enabled());
    SetParentShowHint(false);
    SetOnClick(TNotifyEvent(group, &TVxRadioGroup::ButtonClick));
    group->AddButton(this);
    SetParent(group);
}

TVxGroupButton::~TVxGroupButton()
{
    m_group->RemoveButton(this);
}

template <typename Action>
void TVxGroupButton::GuardedNotification(Action action)
{
    // Ignores a nested click or double click that arrives while one is still being handled.
    if (m_inClick)
        return;
    // The action may free this button; after it, m_inClick is cleared only if the button still
    // exists. If the button is gone, an exception is dropped without being reported.
    TComponentGuard<TVxGroupButton> guard(this);
    m_inClick = true;
    try {
        if (m_group->CanModify())
            action();
    } catch (...) {
        if (guard)
            Application->HandleException(this);
    }
    if (guard)
        m_inClick = false;
}

void TVxGroupButton::ButtonClicked()
{
    GuardedNotification([this] { TVxRadioButton::ButtonClicked(); });
}

void TVxGroupButton::DblClick()
{
    GuardedNotification([this] { TVxRadioButton::DblClick(); });
}

void TVxGroupButton::KeyPress(char& key)
{
    TVxRadioButton::KeyPress(key);
    m_group->KeyPress(key);
    // The group sees the key first; only after that are backspace and space cleared when the group
    // refuses changes.
    if ((key == '\b' || key == ' ') && !m_group->CanModify())
        key = 0;
}

void TVxGroupButton::KeyDown(Word& key, TShiftState shift)
{
    TVxRadioButton::KeyDown(key, shift);
    m_group->KeyDown(key, shift);
}

} // namespace kvtr
