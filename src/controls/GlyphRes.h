#pragma once
// The glyph library: the pictures of the glyph buttons, served by number from GlyphRes.so.

#include <kvtr/Exception.h>
#include <kvtr/Variant.h>

namespace kvtr {

class TBitmap;

/// The glyph library cannot be loaded, or lacks one of its entry points.
KVTR_DECLARE_EXCEPTION(EGlyphLibraryError, Exception)

/// The highest glyph number that LoadBmp can serve. Raises EGlyphLibraryError when the library
/// cannot be loaded.
int GetMaxBmpID();
/// Fills bitmap with the picture of glyph id (a strip of square cells side by side); true when
/// the bitmap now holds it. Raises EGlyphLibraryError when the library cannot be loaded.
bool LoadBmp(TBitmap* bitmap, int id);

/// Tells of a glyph that could not be loaded (reason: what went wrong). The first failure of the
/// process, or the first after the library folder was changed, shows the error dialog; the later
/// ones only go to the alert log, since a form's many glyph buttons would otherwise show the same
/// dialog once each.
void ReportGlyphFailure(const AnsiString& reason);

/// Loads the library from this folder from now on (an empty folder restores the default search:
/// the folder of the module that holds this code, then the folder named by KVTR_BIN_DIR).
void SetGlyphLibraryFolder(const AnsiString& folder);

} // namespace kvtr
