#pragma once
// The data-aware edit with its own caption label.

#include "TVxEdit.h"

namespace kvtr {

/// Carries the name of the data field it edits. This system binds no edit to a data set, so the
/// field name is only kept (and written with the form); the edit behaves as a TVxEdit.
class KVTR_API TVxDBEdit : public TVxEdit {
    KVTR_PUBLISHED
public:
    explicit TVxDBEdit(TComponent* owner);
    ~TVxDBEdit() override;

    const AnsiString& DataField() const { return m_dataField; }
    void SetDataField(const AnsiString& dataField) { m_dataField = dataField; }

private:
    AnsiString m_dataField;
};

} // namespace kvtr
