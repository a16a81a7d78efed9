/*
 * Holds the data field name and the data source of the data-aware edit and publishes both next to
 * TVxEdit's properties. The edit does not own the source; free notification clears the pointer
 * when the source is freed.
 */
#include "TVxDBEdit.h"

namespace kvtr {

const PropertyTable& TVxDBEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxDBEdit", TVxEdit::Published(), {
        Property::Str("DataField", &TVxDBEdit::DataField, &TVxDBEdit::SetDataField),
        Property::Object("DataSource", &TVxDBEdit::DataSource, &TVxDBEdit::SetDataSource, "TDataSource"),
    });
    return table;
}

TVxDBEdit::TVxDBEdit(TComponent* owner)
    : TVxEdit(owner)
{
}

TVxDBEdit::~TVxDBEdit() = default;

void TVxDBEdit::SetDataSource(TDataSource* source)
{
    if (m_dataSource == source)
        return;
    // Unregistering from the old source first means only the current source can notify the edit.
    if (m_dataSource)
        m_dataSource->RemoveFreeNotification(this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->FreeNotification(this);
}

void TVxDBEdit::Notification(TComponent* component, TOperation operation)
{
    TVxEdit::Notification(component, operation);
    if (operation == opRemove && component == m_dataSource)
        m_dataSource = nullptr;
}

} // namespace kvtr
