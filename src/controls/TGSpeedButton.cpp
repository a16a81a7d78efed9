#include "TGSpeedButton.h"

#include "GlyphRes.h"

#include <platform/runtime/SysUtils.h>

namespace kvtr {

const PropertyTable& TGSpeedButton::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TGSpeedButton", TSpeedButton::Published(), {
        Property::Int("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex),
        Property::Int("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex),
    });
    return table;
}

TGSpeedButton::TGSpeedButton(TComponent* owner)
    : TSpeedButton(owner)
{
}

TGSpeedButton::~TGSpeedButton() = default;

void TGSpeedButton::SetGlyphIndex(int n)
{
    if (m_glyphIndex == n)
        return;
    m_glyphIndex = n;
    SetCaption(IntToStr(n));
    try {
        if (n == 0 || n > GetMaxBmpID()) {
            Glyph()->Clear();
        } else if (LoadBmp(Glyph(), n)) {
            SetCaption(AnsiString());
            if (Glyph()->Height() > 0)
                SetNumGlyphs(Glyph()->Width() / Glyph()->Height());
        }
    } catch (const std::exception& error) {
        // Whatever went wrong (most often a missing glyph library), the button keeps the new
        // number and shows it as its caption; the person is told once per process.
        ReportGlyphFailure(error.what());
    } catch (...) {
        ReportGlyphFailure("an unknown error");
    }
}

} // namespace kvtr
