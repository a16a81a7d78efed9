/*
 * Reaches a selection panel's parts by class name, published properties and owned components
 * rather than through its class, so any component inheriting from a class named TSelectPanel
 * qualifies.
 */
#include "framework/SelectPanelAccess.h"

#include "platform/runtime/SysUtils.h"
#include "platform/controls/TListView.h"
#include "platform/forms/TWinControl.h"
#include "platform/classes/TypInfo.h"

namespace kvtr {

namespace {

TWinControl* OwnedControl(const TComponent* panel, const char* name, const char* className, int nth)
{
    if (!panel)
        return nullptr;
    // A child with the expected name wins; otherwise the nth owned component of className in owner
    // order is taken, so the final edit falls back to the second TCustomEdit.
    if (auto* named = dynamic_cast<TWinControl*>(panel->FindComponent(name)))
        return named;
    int seen = 0;
    for (TComponent* owned : panel->ComponentList()) {
        // seen counts only matching components, since the && skips the increment for the others.
        if (owned->InheritsFrom(className) && seen++ == nth)
            return dynamic_cast<TWinControl*>(owned);
    }
    return nullptr;
}

} // namespace

bool IsSelectPanel(const TComponent* component)
{
    return component && component->InheritsFrom("TSelectPanel");
}

bool PanelShowsRange(const TComponent* panel)
{
    const AnsiString style = GetEnumProp(panel, "Style");
    // Style is read as its enumeration name; with sp_UserChoice a nonzero UserChoice means range.
    if (SameText(style, "sp_Range"))
        return true;
    return SameText(style, "sp_UserChoice") && GetOrdProp(panel, "UserChoice") != 0;
}

TWinControl* PanelBeginEdit(const TComponent* panel)
{
    return OwnedControl(panel, "edBegin", "TCustomEdit", 0);
}

TWinControl* PanelFinalEdit(const TComponent* panel)
{
    return OwnedControl(panel, "edFinal", "TCustomEdit", 1);
}

TWinControl* PanelList(const TComponent* panel)
{
    return OwnedControl(panel, "ListBox", "TListView", 0);
}

TComponent* OwningSelectPanel(TComponent* control)
{
    for (TComponent* c = control; c; c = c->Owner())
        if (IsSelectPanel(c))
            return c;
    return nullptr;
}

int PanelItemCount(const TComponent* panel)
{
    auto* list = dynamic_cast<TListView*>(PanelList(panel));
    return list ? list->Items()->Count() : 0;
}

} // namespace kvtr
