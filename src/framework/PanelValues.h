#pragma once
// The form operations on selection panels: filling a panel from a lookup and writing its value row.

#include <kvtr/Variant.h>

namespace kvtr {

class TfrmBaseGene;
class TSelectPanel;
class TWinControl;

/// Opens the form's lookup (F2Query) for a child of a selection panel and puts the answer into
/// the panel: the item list asks for several records and takes each as a row, the begin or final
/// edit asks for one and takes its first column (with UseDiscard, the columns joined by Discard).
/// allColumns false keeps the first four columns of each record. A control that no selection
/// panel owns gets the "sBBM" error message and nothing is filled.
void FillPanelFromLookup(TfrmBaseGene& form, TWinControl* control, const AnsiString& table, const AnsiString& code,
                         bool allColumns, const AnsiString& text, const Variant& key);

/// Writes the panel's value row into element index of values. A negative index makes values the
/// row itself.
void PutPanelValue(const TSelectPanel* panel, Variant& values, int index);

} // namespace kvtr
