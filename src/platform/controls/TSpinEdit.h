#pragma once

#include "platform/controls/TCustomEdit.h"

class QToolButton;

namespace kvtr {

/// The spin edit: a text edit with up and down buttons. Value reads the text as an integer
/// (MinValue when it is not one); the buttons and the arrow keys step it by Increment, kept
/// between MinValue and MaxValue when they differ. Typing allows digits and signs only.
class KVTR_API TSpinEdit : public TCustomEdit {
    KVTR_PUBLISHED
public:
    explicit TSpinEdit(TComponent* owner);
    ~TSpinEdit() override;

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    int Increment() const { return m_increment; }
    void SetIncrement(int increment) { m_increment = increment; }
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool enabled) { m_editorEnabled = enabled; }

    /// The buttons' steps (a click on the up or down button).
    void UpClick();
    void DownClick();

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void DoExit() override;
    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    void InitWidget() override;
    void BoundsChanged() override;

private:
    int CheckValue(int value) const;
    void PlaceButtons();

    int m_minValue = 0;
    int m_maxValue = 0;
    int m_increment = 1;
    bool m_editorEnabled = true;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace kvtr
