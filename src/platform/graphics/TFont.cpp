#include "platform/graphics/TFont.h"

#include "platform/runtime/CodePage.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <cmath>

namespace kvtr {

const PropertyTable& TFont::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TFont", TPersistent::Published(), {
        Property::Int("Charset", &TFont::Charset, &TFont::SetCharset, "TFontCharset"),
        Property::Int("Color", &TFont::Color, &TFont::SetColor, "TColor"),
        Property::Int("Height", &TFont::Height, &TFont::SetHeight),
        Property::Str("Name", &TFont::Name, &TFont::SetName, "TFontName"),
        Property::Int("Size", &TFont::Size, &TFont::SetSize),
        Property::Set("Style", &TFont::Style, &TFont::SetStyle, FontStyleType, "TFontStyles"),
    });
    return table;
}

TFont::TFont() = default;

void TFont::Changed()
{
    m_onChange(this);
}

void TFont::SetName(const AnsiString& name)
{
    if (m_name == name || name.empty())
        return;
    m_name = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (m_height == height)
        return;
    m_height = height;
    Changed();
}

int TFont::Size() const
{
    // Height = -Size * PixelsPerInch / 72, rounded as the original does (MulDiv).
    return -static_cast<int>(std::lround(m_height * 72.0 / PixelsPerInch()));
}

void TFont::SetSize(int size)
{
    SetHeight(-static_cast<int>(std::lround(size * PixelsPerInch() / 72.0)));
}

void TFont::SetCharset(TFontCharset charset)
{
    if (m_charset == charset)
        return;
    m_charset = charset;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (m_style == style)
        return;
    m_style = style;
    Changed();
}

int TFont::CodePage() const
{
    return CharsetToCodePage(m_charset);
}

bool TFont::operator==(const TFont& other) const
{
    return m_name == other.m_name && m_height == other.m_height && m_charset == other.m_charset && m_color == other.m_color && m_style == other.m_style;
}

void TFont::Assign(const TPersistent* source)
{
    if (auto* font = dynamic_cast<const TFont*>(source)) {
        if (*this == *font)
            return;
        m_name = font->m_name;
        m_height = font->m_height;
        m_charset = font->m_charset;
        m_color = font->m_color;
        m_style = font->m_style;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

namespace {

// The Chinese faces the forms are designed with are Windows fonts; without a substitute the font
// configuration matches them by their kind (a Song face is a serif face) and shows their Latin
// letters in a serif font. They are shown in a Chinese sans-serif face, with Latin letters of its own.
bool SubstituteWindowsFaces()
{
    const QStringList chinese{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Droid Sans Fallback")};
    for (const char16_t* face : {u"SimSun", u"NSimSun", u"\u5B8B\u4F53", u"\u65B0\u5B8B\u4F53", u"SimHei", u"\u9ED1\u4F53",
                                 u"MingLiU", u"PMingLiU", u"\u7D30\u660E\u9AD4", u"\u65B0\u7D30\u660E\u9AD4"})
        QFont::insertSubstitutions(QString::fromUtf16(face), chinese);
    return true;
}

} // namespace

QFont TFont::ToQFont() const
{
    static const bool substituted = SubstituteWindowsFaces();
    (void)substituted;
    const WideString face = MultiByteToWide(CodePage(), m_name);
    QFont font(QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size())));
    // A negative height is the character height; a positive one the cell height, about 1.2 times it.
    const int pixels = m_height < 0 ? -m_height : std::max(1, static_cast<int>(std::lround(m_height / 1.2)));
    font.setPixelSize(std::max(1, pixels));
    font.setBold(m_style.Contains(fsBold));
    font.setItalic(m_style.Contains(fsItalic));
    font.setUnderline(m_style.Contains(fsUnderline));
    font.setStrikeOut(m_style.Contains(fsStrikeOut));
    return font;
}

} // namespace kvtr
