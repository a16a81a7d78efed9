#pragma once

#include "platform/graphics/TBitmap.h"
#include "platform/controls/TButton.h"

namespace kvtr {

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
inline constexpr const char* BitBtnKindNames[] = {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"};
inline constexpr EnumType BitBtnKindType{"TBitBtnKind", BitBtnKindNames};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
inline constexpr const char* ButtonLayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
inline constexpr EnumType ButtonLayoutType{"TButtonLayout", ButtonLayoutNames};

/// A push button with a picture. Glyph may hold NumGlyphs images side by side (the second is the
/// disabled look). Kind gives a standard button its caption, picture and modal result; bkClose
/// closes the form.
class KVTR_API TBitBtn : public TButton {
    KVTR_PUBLISHED
public:
    explicit TBitBtn(TComponent* owner);
    ~TBitBtn() override;

    TBitmap* Glyph() const { return &m_glyph; }
    void SetGlyph(TBitmap* glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    TBitBtnKind Kind() const { return m_kind; }
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);

    void Click() override;

protected:
    void InitWidget() override;
    void EnabledChanged() override;

private:
    void GlyphChanged(TObject* sender);
    void PushGlyph();

    mutable TBitmap m_glyph;
    int m_numGlyphs = 1;
    TBitBtnKind m_kind = bkCustom;
    TButtonLayout m_layout = blGlyphLeft;
};

} // namespace kvtr
