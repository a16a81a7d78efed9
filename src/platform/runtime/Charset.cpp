/*
 * Maps six font character sets to their code pages and back; any other set gives the machine's
 * ANSI code page and any other code page gives DEFAULT_CHARSET, so only those six round-trip.
 */
#include "platform/runtime/Charset.h"

#include "platform/runtime/CodePage.h"

namespace kvtr {

int CharsetToCodePage(TFontCharset charset)
{
    switch (charset) {
    case ANSI_CHARSET: return 1252;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case SHIFTJIS_CHARSET: return 932;
    case HANGEUL_CHARSET: return 949;
    case OEM_CHARSET: return 437;
    default: return AnsiCodePage();
    }
}

TFontCharset CodePageToCharset(int codePage)
{
    switch (codePage) {
    case 936: return GB2312_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1252: return ANSI_CHARSET;
    case 932: return SHIFTJIS_CHARSET;
    case 949: return HANGEUL_CHARSET;
    case 437: return OEM_CHARSET;
    default: return DEFAULT_CHARSET;
    }
}

} // namespace kvtr
