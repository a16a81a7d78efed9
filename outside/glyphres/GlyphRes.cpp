// The two entry points of the glyph library.

#include "GlyphPictures.h"

#include <platform/graphics/TBitmap.h>

using kvtr::TBitmap;

extern "C" {

KVTR_API int GetMaxBmpID()
{
    return kvtr::glyphres::HighestGlyph;
}

/// Fills bitmap with the picture of glyph id; false when there is none (the bitmap is untouched).
KVTR_API bool LoadBmp(TBitmap* bitmap, int id)
{
    if (!bitmap)
        return false;
    QImage picture = kvtr::glyphres::GlyphPicture(id);
    if (picture.isNull())
        return false;
    bitmap->SetImage(picture);
    bitmap->SetTransparent(true);
    return true;
}

} // extern "C"
