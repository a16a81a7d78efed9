/*
 * Registers TYenCheckBox with TBitCheckBox's property table and adds nothing; construction defers
 * to the base.
 */
#include "TYenCheckBox.h"

namespace kvtr {

const PropertyTable& TYenCheckBox::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TYenCheckBox", TBitCheckBox::Published(), {});
    return table;
}

TYenCheckBox::TYenCheckBox(TComponent* owner)
    : TBitCheckBox(owner)
{
}

TYenCheckBox::~TYenCheckBox() = default;

} // namespace kvtr
