#pragma once
// What the form needs of a selection panel, reached through its published state and its owned
// children, so that the form works with any panel class of that name.

namespace kvtr {

class TComponent;
class TWinControl;

bool IsSelectPanel(const TComponent* component);
/// Range mode: style range, or user's choice with the range chosen.
bool PanelShowsRange(const TComponent* panel);
/// The begin edit, the final edit and the item list; null when the panel has none.
TWinControl* PanelBeginEdit(const TComponent* panel);
TWinControl* PanelFinalEdit(const TComponent* panel);
TWinControl* PanelList(const TComponent* panel);
/// The panel that owns control (control itself when it is one), or null.
TComponent* OwningSelectPanel(TComponent* control);
/// The number of rows of the item list.
int PanelItemCount(const TComponent* panel);

} // namespace kvtr
