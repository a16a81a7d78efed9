/*
 * Declares a persistent brush that starts as solid white. TCanvas reads its colour and style on
 * every drawing call.
 */
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/classes/TPersistent.h"

namespace kvtr {

class KVTR_API TBrush : public TPersistent {
    KVTR_PUBLISHED
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle style);

    void Assign(const TPersistent* source) override;

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};

} // namespace kvtr
