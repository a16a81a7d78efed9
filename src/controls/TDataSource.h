#pragma once
// The link between data-aware controls and a data set: a control names its data source and a
// field; the data set behind the source knows the field's display label.

#include "platform/classes/TComponent.h"

namespace kvtr {

/// What a data set tells the controls bound to it (the client data set of the forms implements it).
class TDataSetFields {
public:
    virtual ~TDataSetFields() = default;
    /// The display label of the field called name; false when the data set has no such field.
    virtual bool FieldDisplayLabel(const AnsiString& name, AnsiString& label) const = 0;
};

class TDataSource : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TDataSource(TComponent* owner);
    ~TDataSource() override;

    /// The data set (a component that offers TDataSetFields); forgotten when it is freed.
    TComponent* DataSet() const { return m_dataSet; }
    void SetDataSet(TComponent* dataSet);
    /// The data set's fields, or null when there is no data set or it offers none.
    const TDataSetFields* Fields() const { return dynamic_cast<const TDataSetFields*>(m_dataSet); }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponent* m_dataSet = nullptr;
};

} // namespace kvtr
