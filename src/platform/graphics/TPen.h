/*
 * Declares a pen that starts black, solid and 1 pixel wide. TCanvas loads these values into its
 * painter at each drawing call.
 */
#pragma once

#include "platform/classes/Events.h"
#include "platform/graphics/Graphics.h"
#include "platform/classes/TPersistent.h"

namespace kvtr {

class KVTR_API TPen : public TPersistent {
    KVTR_PUBLISHED
public:
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    int Width() const { return m_width; }
    void SetWidth(int width);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle style);

    void Assign(const TPersistent* source) override;

private:
    TColor m_color = clBlack;
    // Kept at 1 or more by SetWidth.
    int m_width = 1;
    TPenStyle m_style = psSolid;
};

} // namespace kvtr
