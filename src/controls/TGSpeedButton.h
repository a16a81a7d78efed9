#pragma once
// A flat speed button whose picture comes from the glyph library by number.

#include <platform/controls/TSpeedButton.h>

namespace kvtr {

class KVTR_API TGSpeedButton : public TSpeedButton {
    KVTR_PUBLISHED
public:
    explicit TGSpeedButton(TComponent* owner);
    ~TGSpeedButton() override;

    int GlyphIndex() const { return m_glyphIndex; }
    /// Loads picture n from the glyph library. The caption shows n until the picture is there,
    /// so a button whose picture cannot be found shows its number. 0, or a number above the
    /// library's highest, clears the picture. A failure shows "读取 BMP 发生错误".
    void SetGlyphIndex(int n);
    int HintIndex() const { return m_hintIndex; }
    void SetHintIndex(int n) { m_hintIndex = n; }

private:
    int m_glyphIndex = 0;
    int m_hintIndex = 0;
};

} // namespace kvtr
