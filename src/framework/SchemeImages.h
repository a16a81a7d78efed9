#pragma once
// The pictures of the scheme area: drawn here rather than loaded, so a form needs no picture files.

namespace kvtr {

class TImageList;

/// Indexes of the small pictures.
enum SchemeImage { siScheme = 0, siSave = 1, siOpen = 2, siDelete = 3, siView = 4 };

/// Fills small (18 px: the scheme, save, open, delete and view pictures) and large (24 px: the
/// scheme) with their pictures.
void AddSchemeImages(TImageList* small, TImageList* large);

} // namespace kvtr
