/*
 * Translates between Qt key codes and the virtual key codes of Keys.h, between Qt modifier flags
 * and shift states, and from a virtual key to the character it types. Letters, digits and F-keys
 * are mapped by range arithmetic. The other keys go through one two-way table that is searched in
 * order.
 */
#include "platform/forms/Keys.h"

#include <Qt>

namespace kvtr {

namespace {

struct KeyPair {
    Word Vk;
    int Qt;
};

constexpr KeyPair KeyTable[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab}, {VK_RETURN, Qt::Key_Return}, {VK_SHIFT, Qt::Key_Shift},
    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt}, {VK_ESCAPE, Qt::Key_Escape}, {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp}, {VK_NEXT, Qt::Key_PageDown}, {VK_END, Qt::Key_End}, {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left}, {VK_UP, Qt::Key_Up}, {VK_RIGHT, Qt::Key_Right}, {VK_DOWN, Qt::Key_Down},
    {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete},
};

} // namespace

Word VirtualKeyFromQt(int qtKey)
{
    // Keypad Enter and Backtab fold into Return and Tab one way only: QtKeyFromVirtualKey gives
    // back Key_Return and Key_Tab.
    if (qtKey == Qt::Key_Enter)
        return VK_RETURN;
    if (qtKey == Qt::Key_Backtab)
        return VK_TAB;
    // Qt's letter and digit codes equal their upper-case ASCII values, as the virtual codes do, so
    // they pass unchanged.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<Word>(qtKey);
    // Both F-key ranges are contiguous: Qt::Key_F5 gives VK_F1 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<Word>(VK_F1 + (qtKey - Qt::Key_F1));
    for (const KeyPair& k : KeyTable)
        if (k.Qt == qtKey)
            return k.Vk;
    return 0;
}

int QtKeyFromVirtualKey(Word key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    if (key >= VK_F1 && key <= VK_F12)
        return Qt::Key_F1 + (key - VK_F1);
    for (const KeyPair& k : KeyTable)
        if (k.Vk == key)
            return k.Qt;
    return 0;
}

TShiftState ShiftStateFromQt(int modifiers)
{
    // Only Shift, Ctrl and Alt are carried; the mouse-button and double-click elements stay unset.
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift << ssShift;
    if (modifiers & Qt::ControlModifier)
        shift << ssCtrl;
    if (modifiers & Qt::AltModifier)
        shift << ssAlt;
    return shift;
}

int QtModifiersFromShiftState(TShiftState shift)
{
    int modifiers = Qt::NoModifier;
    if (shift.Contains(ssShift))
        modifiers |= Qt::ShiftModifier;
    if (shift.Contains(ssCtrl))
        modifiers |= Qt::ControlModifier;
    if (shift.Contains(ssAlt))
        modifiers |= Qt::AltModifier;
    return modifiers;
}

char CharFromVirtualKey(Word key, TShiftState shift)
{
    // Ctrl or Alt combinations type nothing: Ctrl+C gives 0. A shifted digit also falls through to
    // 0.
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt))
        return 0;
    if (key >= 'A' && key <= 'Z')
        return shift.Contains(ssShift) ? char(key) : char(key - 'A' + 'a');
    if (key >= '0' && key <= '9' && !shift.Contains(ssShift))
        return char(key);
    switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    default: return 0;
    }
}

} // namespace kvtr
