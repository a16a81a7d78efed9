/*
 * Keeps a combo box's selected index across the base reader's pass, since replacing its items
 * would lose it.
 */
#include "infra/TCustomComboBoxRead.h"

#include "platform/controls/TComboBox.h"

namespace kvtr {

void TCustomComboBoxRead::ReadAll()
{
    auto* combo = dynamic_cast<TComboBox*>(GetComponent());
    const int selected = combo ? combo->ItemIndex() : -1;
    TComponentRead::ReadAll();
    if (combo)
        combo->SetItemIndex(selected);
}

} // namespace kvtr
