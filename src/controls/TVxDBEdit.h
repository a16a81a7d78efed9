#pragma once
// The data-aware edit with its own caption label.

#include "TDataSource.h"
#include "TVxEdit.h"

namespace kvtr {

/// Carries its data source and the name of the data field it edits; an attached TDBLabel takes
/// the field's display label as its caption. The edit itself behaves as a TVxEdit.
class KVTR_API TVxDBEdit : public TVxEdit {
    KVTR_PUBLISHED
public:
    explicit TVxDBEdit(TComponent* owner);
    ~TVxDBEdit() override;

    const AnsiString& DataField() const { return m_dataField; }
    void SetDataField(const AnsiString& dataField) { m_dataField = dataField; }
    TDataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource* source);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    AnsiString m_dataField;
    TDataSource* m_dataSource = nullptr;
};

} // namespace kvtr
