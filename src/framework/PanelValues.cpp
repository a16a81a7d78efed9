/*
 * Carries a lookup answer from the form's F2Query into the selection panel that owns the asking
 * control, and copies a panel's value row into a caller's Variant.
 */
#include "PanelValues.h"

#include "TfrmBaseGene.h"

#include <controls/TSelectPanel.h>
#include <controls/TYenMaskEdit.h>

namespace kvtr {

void FillPanelFromLookup(TfrmBaseGene& form, TWinControl* control, const AnsiString& table, const AnsiString& code,
                         bool allColumns, const AnsiString& text, const Variant& key)
{
    // The control's Owner, not its parent, must be the panel; a null control takes the same error
    // path.
    auto* panel = control ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr;
    if (!panel) {
        form.ShowText(form.LangText("TfrmBaseGene", "sBBM", "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"),
                      mtError, TMsgDlgButtons{mbOK});
        return;
    }
    const bool multiSelect = control == panel->ListBox();
    // Children other than the item list and the two edits return without a lookup and without a
    // message.
    if (!multiSelect && control != panel->BeginEdit() && control != panel->FinalEdit())
        return;
    Variant result;
    form.F2Query(table, code, key, text, multiSelect, result);
    panel->FillFromLookup(control, result, allColumns);
}

void PutPanelValue(const TSelectPanel* panel, Variant& values, int index)
{
    if (!panel)
        return;
    Variant row = panel->ValueRow();
    // A negative index has no element to write into: the row itself is the value, in both modes.
    if (index < 0)
        values = std::move(row);
    else
        values[index] = std::move(row);
}

} // namespace kvtr
