#pragma once

#include "platform/runtime/Charset.h"
#include "platform/classes/Events.h"
#include "platform/graphics/Graphics.h"
#include "platform/classes/PropertyTable.h"
#include "platform/classes/TPersistent.h"
#include "platform/runtime/TSet.h"

#include <kvtr/Variant.h>

class QFont;

namespace kvtr {

using TFontStyles = TSet<TFontStyle>;
inline constexpr const char* FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
inline constexpr EnumType FontStyleType{"TFontStyle", FontStyleNames};

/// A font description. Height < 0 is the character height in pixels, Size the point size at 96 dpi.
class KVTR_API TFont : public TPersistent {
    KVTR_PUBLISHED
public:
    TFont();

    const AnsiString& Name() const { return m_name; }
    void SetName(const AnsiString& name);
    int Height() const { return m_height; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int size);
    TFontCharset Charset() const { return m_charset; }
    void SetCharset(TFontCharset charset);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    int PixelsPerInch() const { return 96; }

    /// The code page this font's texts are in (by Charset).
    int CodePage() const;

    /// Fired after every real change.
    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

    void Assign(const TPersistent* source) override;
    bool operator==(const TFont& other) const;

    /// The Qt font: the face name decoded by the font's own code page, pixel size from Height.
    QFont ToQFont() const;

private:
    void Changed();

    AnsiString m_name = "MS Sans Serif";
    int m_height = -11;
    TFontCharset m_charset = DEFAULT_CHARSET;
    TColor m_color = clWindowText;
    TFontStyles m_style;
    TNotifyEvent m_onChange;
};

} // namespace kvtr
