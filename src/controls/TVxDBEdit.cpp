#include "TVxDBEdit.h"

namespace kvtr {

const PropertyTable& TVxDBEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxDBEdit", TVxEdit::Published(), {
        Property::Str("DataField", &TVxDBEdit::DataField, &TVxDBEdit::SetDataField),
    });
    return table;
}

TVxDBEdit::TVxDBEdit(TComponent* owner)
    : TVxEdit(owner)
{
}

TVxDBEdit::~TVxDBEdit() = default;

} // namespace kvtr
