#pragma once

#include "platform/controls/TBitBtn.h"
#include "platform/forms/TGraphicControl.h"

#include <vector>

namespace kvtr {

/// The speed button: a graphic control (it never takes the focus). With a GroupIndex it stays
/// down when clicked and pressing one button of a group (same parent, same GroupIndex) raises the
/// others; a down button comes up again only when AllowAllUp. Glyph holds NumGlyphs images side
/// by side: up, disabled, clicked, down.
class KVTR_API TSpeedButton : public TGraphicControl {
    KVTR_PUBLISHED
public:
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;

    bool Down() const { return m_down; }
    void SetDown(bool down);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool allowAllUp);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    TBitmap* Glyph() const { return &m_glyph; }
    void SetGlyph(TBitmap* glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    void Paint() override;
    void TextChanged() override;
    void EnabledChanged() override;

private:
    void GlyphChanged(TObject* sender);
    void SplitGlyph();
    /// Tells the other buttons of the group that this one went down.
    void UpdateExclusive();
    void GroupButtonDown(TSpeedButton* sender);
    const TBitmap* CurrentCell() const;

    mutable TBitmap m_glyph;
    std::vector<std::unique_ptr<TBitmap>> m_cells;
    int m_numGlyphs = 1;
    bool m_down = false;
    bool m_pressed = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_flat = false;
    TButtonLayout m_layout = blGlyphLeft;
    int m_spacing = 4;
    int m_margin = -1;
};

} // namespace kvtr
