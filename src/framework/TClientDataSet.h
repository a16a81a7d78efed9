#pragma once
// The client side of a provider on the application server: Open fetches the provider's records
// through the connection (AS_GetRecords) and keeps them as a local copy that can be walked,
// searched on the index fields and edited. Edits change only the local copy.
//
// Fields made before Open (persistent fields) are kept and matched to the provider's columns by
// name; without them every column becomes a string field.

#include "controls/TDataSource.h"
#include "framework/TField.h"

#include <vector>

namespace kvtr {

class TSocketConnection;

/// A data set operation that cannot be done in the data set's state.
KVTR_DECLARE_EXCEPTION(EDatabaseError, Exception)

enum TDataSetState { dsInactive, dsBrowse, dsEdit };

class TClientDataSet : public TComponent, public TDataSetFields {
    KVTR_PUBLISHED
public:
    explicit TClientDataSet(TComponent* owner);
    ~TClientDataSet() override;

    const AnsiString& ProviderName() const { return m_providerName; }
    void SetProviderName(const AnsiString& name);
    TSocketConnection* RemoteServer() const { return m_remoteServer; }
    void SetRemoteServer(TSocketConnection* connection);
    /// The fields the records are kept in order of, separated by ";".
    const AnsiString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const AnsiString& names);
    const AnsiString& IndexName() const { return m_indexName; }
    void SetIndexName(const AnsiString& name) { m_indexName = name; }

    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return m_state; }
    /// Fetches the provider's records. Raises EDatabaseError without a connected server or provider.
    void Open();
    /// Drops the records; fields made before Open stay.
    void Close();

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField* Fields(int index) const;
    TField* FindField(const AnsiString& name) const;
    bool FieldDisplayLabel(const AnsiString& name, AnsiString& label) const override;
    /// Raises EDatabaseError when there is no such field.
    TField* FieldByName(const AnsiString& name) const;

    int RecordCount() const { return static_cast<int>(m_records.size()); }
    /// The current record from 1; 0 when there is none.
    int RecNo() const { return m_records.empty() ? 0 : m_current + 1; }
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return m_records.empty(); }
    void First();
    void Next();
    void Prior();
    void Last();
    /// Goes to the record whose index fields equal values (compared as held, byte-wise); false
    /// (and the current record kept) when none does.
    bool FindKey(const std::vector<Variant>& values);
    /// Goes to the record whose fields keyFields (";"-separated) equal values.
    bool Locate(const AnsiString& keyFields, const std::vector<Variant>& values);

    void Edit();
    /// Keeps the edited record and puts it back in index order.
    void Post();
    void Cancel();

    // For TField.
    void AddField(TField* field);
    void RemoveField(TField* field);
    int IndexOfField(const TField* field) const;
    Variant FieldValue(int index) const;
    void SetFieldValue(int index, const Variant& value);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<int> FieldIndexes(const AnsiString& names) const;
    bool Matches(const std::vector<Variant>& record, const std::vector<int>& fields, const std::vector<Variant>& values) const;
    void Sort();
    void CheckActive() const;
    void MoveTo(int index);

    AnsiString m_providerName;
    TSocketConnection* m_remoteServer = nullptr;
    AnsiString m_indexFieldNames;
    AnsiString m_indexName;
    TDataSetState m_state = dsInactive;
    std::vector<TField*> m_fields;
    /// Fields this data set made at Open (no persistent fields); freed at Close.
    bool m_ownsFields = false;
    std::vector<std::vector<Variant>> m_records;
    std::vector<Variant> m_saved;
    int m_current = 0;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace kvtr
