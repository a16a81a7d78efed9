#pragma once
// A check box that draws its glyph and caption itself, from one picture per state.

#include <platform/graphics/TBitmap.h>
#include <platform/controls/TCheckBox.h>
#include <platform/forms/TCustomControl.h>

namespace kvtr {

class KVTR_API TBitCheckBox : public TCustomControl {
    KVTR_PUBLISHED
public:
    explicit TBitCheckBox(TComponent* owner);
    ~TBitCheckBox() override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allowGrayed) { m_allowGrayed = allowGrayed; }
    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return m_state; }
    void SetState(TCheckBoxState state);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool ctl3D);
    bool ParentCtl3D() const { return m_parentCtl3D; }
    void SetParentCtl3D(bool parentCtl3D) { m_parentCtl3D = parentCtl3D; }

    /// The picture of each state. Setting one copies it; setting none brings back the module's
    /// own picture of that state. A picture whose width is a multiple of its height sets the
    /// state's image count.
    TBitmap* CheckedGlyph() const { return m_glyphs[cbChecked].get(); }
    void SetCheckedGlyph(TBitmap* glyph) { SetGlyph(cbChecked, glyph); }
    TBitmap* UncheckedGlyph() const { return m_glyphs[cbUnchecked].get(); }
    void SetUncheckedGlyph(TBitmap* glyph) { SetGlyph(cbUnchecked, glyph); }
    TBitmap* GrayedGlyph() const { return m_glyphs[cbGrayed].get(); }
    void SetGrayedGlyph(TBitmap* glyph) { SetGlyph(cbGrayed, glyph); }
    /// Images side by side in a state's picture, 1 or 2; the second is the disabled look.
    int CheckedNumGlyphs() const { return m_numGlyphs[cbChecked]; }
    void SetCheckedNumGlyphs(int count) { SetNumGlyphs(cbChecked, count); }
    int UncheckedNumGlyphs() const { return m_numGlyphs[cbUnchecked]; }
    void SetUncheckedNumGlyphs(int count) { SetNumGlyphs(cbUnchecked, count); }
    int GrayedNumGlyphs() const { return m_numGlyphs[cbGrayed]; }
    void SetGrayedNumGlyphs(int count) { SetNumGlyphs(cbGrayed, count); }

    /// Moves to the next state: unchecked -> grayed (with AllowGrayed) or checked,
    /// checked -> unchecked, grayed -> checked.
    virtual void Toggle();
    /// Toggles, runs OnClick, then takes the focus when it can.
    void Click() override;
    void KeyPress(char& key) override;
    /// The caption's accelerator typed (Alt and the letter): focuses and toggles the box without
    /// running OnClick. Returns true when the character was the accelerator and was consumed.
    bool DialogChar(char ch);

    /// Where the caption is drawn (the text rectangle before focus widening), for layout checks.
    TRect CaptionRect();
    /// Where the state's picture cell is drawn.
    TRect GlyphRect() const;

protected:
    void Paint() override;
    void InitWidget() override;
    void TextChanged() override;
    void EnabledChanged() override;
    void ColorChanged() override;
    void DoEnter() override;
    void DoExit() override;

private:
    void SetGlyph(TCheckBoxState state, TBitmap* glyph);
    void SetNumGlyphs(TCheckBoxState state, int count);
    int CellWidth() const;
    void PaintCaption(const TRect& textRect);
    void PaintGlyph();

    TAlignment m_alignment = taRightJustify;
    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    std::unique_ptr<TBitmap> m_glyphs[3];
    int m_numGlyphs[3] = {1, 1, 1};
};

} // namespace kvtr
