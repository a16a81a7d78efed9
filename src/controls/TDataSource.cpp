/*
 * Holds one data-set component and drops it when that component is freed. SetDataSet moves the
 * free notification from the old data set to the new one, and Notification clears the pointer on
 * opRemove, so Fields never reaches a freed object.
 */
#include "TDataSource.h"

namespace kvtr {

const PropertyTable& TDataSource::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TDataSource", TComponent::Published(), {
        Property::Object("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet, "TDataSet"),
    });
    return table;
}

TDataSource::TDataSource(TComponent* owner)
    : TComponent(owner)
{
}

TDataSource::~TDataSource() = default;

void TDataSource::SetDataSet(TComponent* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // The old data set stops notifying this source, so its later removal is not taken for the
    // current one.
    if (m_dataSet)
        m_dataSet->RemoveFreeNotification(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->FreeNotification(this);
}

void TDataSource::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Only the removal of the current data set clears the pointer.
    if (operation == opRemove && component == m_dataSet)
        m_dataSet = nullptr;
}

} // namespace kvtr
