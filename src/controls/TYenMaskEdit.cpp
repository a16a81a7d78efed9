/*
 * Lets a caller hold back OnChange: Change returns early while SuppressChange is set and otherwise
 * passes on to TMaskEdit's Change.
 */
#include "TYenMaskEdit.h"

namespace kvtr {

const PropertyTable& TYenMaskEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TYenMaskEdit", TMaskEdit::Published(), {});
    return table;
}

TYenMaskEdit::TYenMaskEdit(TComponent* owner)
    : TMaskEdit(owner)
{
}

TYenMaskEdit::~TYenMaskEdit() = default;

void TYenMaskEdit::Change()
{
    if (m_suppressChange)
        return;
    TMaskEdit::Change();
}

} // namespace kvtr
