#pragma once
// A system radio button whose caption the control paints itself, in its own font and colour.

#include <platform/graphics/TCanvas.h>
#include <platform/forms/TWinControl.h>

class QPainter;

namespace kvtr {

class KVTR_API TVxRadioButton : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TVxRadioButton(TComponent* owner);
    ~TVxRadioButton() override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    virtual bool Checked() const { return m_checked; }
    /// Stores the value and makes TabStop follow it. Checking unchecks every other
    /// TVxRadioButton of the same parent (other radio buttons are left alone) and runs OnClick.
    virtual void SetChecked(bool checked);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool ctl3D);
    bool ParentCtl3D() const { return m_parentCtl3D; }
    void SetParentCtl3D(bool parentCtl3D) { m_parentCtl3D = parentCtl3D; }

    /// The button was clicked (by a person, or Perform'ed): checks it.
    virtual void ButtonClicked();
    /// The arrow keys choose the next or previous button of the same parent.
    void KeyDown(Word& key, TShiftState shift) override;

    /// Distance from the left edge at which the caption is painted, by font size in points.
    static int CaptionOffset(int fontSize);
    /// Where the caption is painted.
    TRect CaptionRect() const;

protected:
    QWidget* CreateWidget() override;
    void InitWidget() override;
    /// BM_CLICK checks the button, as a person's click does.
    void DefaultHandler(TMessage& message) override;
    void TextChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void EnabledChanged() override;
    /// Paints the caption over what the system drew.
    virtual void PaintCaption(QPainter& painter);
    /// OnClick runs only while clicks are enabled (not while loading, not while a group updates).
    bool ClicksDisabled() const { return m_clicksDisabled > 0 || IsLoading(); }
    void DisableClicks() { ++m_clicksDisabled; }
    void EnableClicks() { --m_clicksDisabled; }

private:
    friend class TVxRadioGroup;
    void TurnSiblingsOff();
    /// The next (or previous) radio button of the same parent that can take the focus, wrapping.
    TVxRadioButton* NextInGroup(bool goForward) const;

    TAlignment m_alignment = taRightJustify;
    bool m_checked = false;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    int m_clicksDisabled = 0;
    TCanvas m_canvas;
};

} // namespace kvtr
