/*
 * Holds a provider's records as a local table: Open asks the remote server's AppServer for
 * AS_GetRecords, lays each row out in field order and sorts it by IndexFieldNames. Navigation,
 * Locate and FindKey then move m_current over that vector, and Edit, Post and Cancel change the
 * current record in place. The state gates most calls: CheckActive guards navigation and searches,
 * SetFieldValue needs dsEdit, and any move posts a pending edit first. Persistent fields survive
 * Close; fields made by Open are freed there.
 */
#include "framework/TClientDataSet.h"

#include "framework/TSocketConnection.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>

namespace kvtr {

namespace {

/// Orders two values: empty and null first, numbers by value, everything else by its text
/// byte by byte.
int CompareValues(const Variant& a, const Variant& b)
{
    const bool aNull = a.IsEmptyOrNull();
    const bool bNull = b.IsEmptyOrNull();
    // Null sorts first: a null against a value gives -1, a value against a null 1, two nulls 0.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const auto isNumber = [](const Variant& v) {
        const VarType t = v.Type();
        return t == VarType::Integer || t == VarType::Double || t == VarType::Boolean || t == VarType::Date;
    };
    // Boolean and Date compare as numbers too; a mixed pair falls to text, where Integer 10
    // against string "9" compares "10" with "9" and comes first.
    if (isNumber(a) && isNumber(b)) {
        const double x = a.ToDouble();
        const double y = b.ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.ToString().compare(b.ToString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

const PropertyTable& TClientDataSet::Published()
{
    // Built once on first call and derived from TComponent's table, so the inherited published
    // properties stay available.
    static const PropertyTable table = PropertyTable::Derive("TClientDataSet", TComponent::Published(), {
        Property::Bool("Active", &TClientDataSet::Active, &TClientDataSet::SetActive),
        Property::Str("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames),
        Property::Str("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName),
        Property::Str("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName),
        Property::Object("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer, "TSocketConnection"),
    });
    return table;
}

TClientDataSet::TClientDataSet(TComponent* owner)
    : TComponent(owner)
{
}

TClientDataSet::~TClientDataSet()
{
    // Close runs first and frees any fields Open made, so the loop below meets only persistent
    // fields; it walks a copy so that changes to m_fields during the calls do not disturb it.
    Close();
    SetRemoteServer(nullptr);
    // Persistent fields belong to the form; they only forget this data set.
    for (TField* field : std::vector<TField*>(m_fields))
        field->SetDataSet(nullptr);
}

void TClientDataSet::SetProviderName(const AnsiString& name)
{
    // Setting the same name on an open data set is allowed; only a change raises.
    if (Active() && name != m_providerName)
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    m_providerName = name;
}

void TClientDataSet::SetRemoteServer(TSocketConnection* connection)
{
    if (m_remoteServer == connection)
        return;
    if (m_remoteServer)
        m_remoteServer->RemoveFreeNotification(this);
    m_remoteServer = connection;
    // The free notification lets Notification clear m_remoteServer on opRemove when the connection
    // is destroyed.
    if (connection)
        connection->FreeNotification(this);
}

void TClientDataSet::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_remoteServer)
        m_remoteServer = nullptr;
}

void TClientDataSet::SetIndexFieldNames(const AnsiString& names)
{
    m_indexFieldNames = names;
    // On an open data set the records are reordered at once, and an unknown field name raises
    // EDatabaseError from FieldByName after the new names are stored.
    if (Active())
        Sort();
}

void TClientDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TClientDataSet::Open()
{
    if (Active())
        return;
    if (!m_remoteServer || !m_remoteServer->Connected())
        throw EDatabaseError(Name() + ": Missing data provider or data packet");
    if (m_providerName.empty())
        throw EDatabaseError(Name() + ": Missing data provider or data packet");
    const Variant packet = m_remoteServer->AppServer().Call("AS_GetRecords", {Variant(m_providerName)});
    // The packet must be an array of at least two elements, the column names then the rows, e.g.
    // [["ID","NAME"],[[1,"a"],[2,"b"]]]. Rows that are not an array leave the data set open and
    // empty.
    if (!packet.IsArray() || packet.HighBound() - packet.LowBound() < 1 || !packet[packet.LowBound()].IsArray())
        throw EDatabaseError(Name() + ": the provider '" + m_providerName + "' answered no records");
    const Variant& names = packet[packet.LowBound()];
    const Variant& rows = packet[packet.LowBound() + 1];

    // Without fields of its own the data set takes the provider's columns as string fields.
    const bool makeFields = m_fields.empty();
    std::vector<AnsiString> fieldNames;
    if (makeFields) {
        for (int i = names.LowBound(); i <= names.HighBound(); ++i)
            fieldNames.push_back(names[i].ToString());
    } else {
        for (const TField* field : m_fields)
            fieldNames.push_back(field->FieldName());
    }
    // Column of the packet for each field (-1: the provider has no such column).
    std::vector<int> columns;
    for (const AnsiString& fieldName : fieldNames) {
        int column = -1;
        // Names match without regard to case and the first match wins; with persistent fields NAME
        // and CODE over columns ID, NAME the map is [1, -1] and CODE is Null in every record.
        for (int i = names.LowBound(); i <= names.HighBound() && column < 0; ++i)
            if (SameText(names[i].ToString(), fieldName))
                column = i - names.LowBound();
        columns.push_back(column);
    }
    std::vector<std::vector<Variant>> records;
    if (rows.IsArray()) {
        records.reserve(static_cast<size_t>(rows.HighBound() - rows.LowBound() + 1));
        for (int r = rows.LowBound(); r <= rows.HighBound(); ++r) {
            const Variant& row = rows[r];
            std::vector<Variant> record;
            record.reserve(columns.size());
            for (int column : columns) {
                // A record is laid out in field order, not packet order; a missing column or a row
                // too short for it gives Null.
                const bool present = column >= 0 && row.IsArray() && row.LowBound() + column <= row.HighBound();
                record.push_back(present ? row[row.LowBound() + column] : Variant::Null());
            }
            records.push_back(std::move(record));
        }
    }
    if (makeFields) {
        for (const AnsiString& fieldName : fieldNames) {
            // Made fields have no owner; m_ownsFields makes Close free them.
            auto* field = new TField(nullptr);
            field->SetFieldName(fieldName);
            field->SetDataSet(this);
        }
    }
    m_ownsFields = makeFields;
    m_records = std::move(records);
    // The state becomes dsBrowse before Sort so that Close, which does nothing on an inactive set,
    // can undo the open when Sort raises for an unknown index field; First needs the active state
    // too.
    m_state = dsBrowse;
    try {
        Sort();
    } catch (...) {
        Close();
        throw;
    }
    First();
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    // With the state already inactive, a RemoveField reached while fields are freed does not close
    // again.
    m_state = dsInactive;
    m_records.clear();
    m_saved.clear();
    m_current = 0;
    m_bof = m_eof = true;
    if (m_ownsFields) {
        for (TField* field : std::vector<TField*>(m_fields))
            delete field;
        m_ownsFields = false;
    }
}

TField* TClientDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EListError(Format("List index out of bounds (%d)", {Variant(index)}));
    return m_fields[static_cast<size_t>(index)];
}

TField* TClientDataSet::FindField(const AnsiString& name) const
{
    for (TField* field : m_fields)
        if (SameText(field->FieldName(), name))
            return field;
    return nullptr;
}

bool TClientDataSet::FieldDisplayLabel(const AnsiString& name, AnsiString& label) const
{
    const TField* field = FindField(name);
    // label is left untouched when there is no such field.
    if (field)
        label = field->DisplayLabel();
    return field != nullptr;
}

TField* TClientDataSet::FieldByName(const AnsiString& name) const
{
    if (TField* field = FindField(name))
        return field;
    throw EDatabaseError(Name() + ": Field '" + name + "' not found");
}

void TClientDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
}

void TClientDataSet::MoveTo(int index)
{
    // Moving posts a pending edit first; on an empty data set every index clamps to 0.
    if (m_state == dsEdit)
        Post();
    m_current = std::clamp(index, 0, std::max(0, RecordCount() - 1));
}

void TClientDataSet::First()
{
    CheckActive();
    MoveTo(0);
    m_bof = true;
    m_eof = m_records.empty();
}

void TClientDataSet::Last()
{
    CheckActive();
    MoveTo(RecordCount() - 1);
    m_bof = m_records.empty();
    m_eof = true;
}

void TClientDataSet::Next()
{
    CheckActive();
    m_bof = false;
    // At the last record Next only sets Eof and stays put: with three records and m_current 2, Eof
    // becomes true and RecNo stays 3.
    if (m_current + 1 >= RecordCount()) {
        m_eof = true;
        return;
    }
    MoveTo(m_current + 1);
    m_eof = false;
}

void TClientDataSet::Prior()
{
    CheckActive();
    m_eof = false;
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    MoveTo(m_current - 1);
    m_bof = false;
}

std::vector<int> TClientDataSet::FieldIndexes(const AnsiString& names) const
{
    std::vector<int> indexes;
    size_t start = 0;
    // start <= size lets the final segment be read; empty segments from "A;;B" or a trailing ";"
    // are skipped, and an unknown name raises through FieldByName.
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == AnsiString::npos)
            end = names.size();
        const AnsiString name = Trim(names.substr(start, end - start));
        if (!name.empty())
            indexes.push_back(IndexOfField(FieldByName(name)));
        start = end + 1;
    }
    return indexes;
}

bool TClientDataSet::Matches(const std::vector<Variant>& record, const std::vector<int>& fields,
                             const std::vector<Variant>& values) const
{
    // Only as many fields as there are values are compared, so Locate("A;B", {x}) matches on A
    // alone and an empty values list matches the first record.
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
        if (CompareValues(record[static_cast<size_t>(fields[i])], values[i]) != 0)
            return false;
    return true;
}

bool TClientDataSet::Locate(const AnsiString& keyFields, const std::vector<Variant>& values)
{
    CheckActive();
    const std::vector<int> fields = FieldIndexes(keyFields);
    // A linear search from the first record; on failure the current record, Bof and Eof are
    // unchanged.
    for (int r = 0; r < RecordCount(); ++r) {
        if (Matches(m_records[static_cast<size_t>(r)], fields, values)) {
            MoveTo(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

bool TClientDataSet::FindKey(const std::vector<Variant>& values)
{
    // The key fields come from IndexFieldNames; IndexName plays no part.
    if (m_indexFieldNames.empty())
        throw EDatabaseError(Name() + ": No index currently active");
    return Locate(m_indexFieldNames, values);
}

void TClientDataSet::Sort()
{
    if (m_indexFieldNames.empty() || m_records.empty())
        return;
    const std::vector<int> fields = FieldIndexes(m_indexFieldNames);
    // stable_sort keeps records with equal keys in the order the provider sent them, or in their
    // previous order on a later sort.
    std::stable_sort(m_records.begin(), m_records.end(), [&fields](const auto& a, const auto& b) {
        for (int f : fields) {
            const int c = CompareValues(a[static_cast<size_t>(f)], b[static_cast<size_t>(f)]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

void TClientDataSet::Edit()
{
    CheckActive();
    if (m_state == dsEdit)
        return;
    if (m_records.empty())
        throw EDatabaseError(Name() + ": Cannot perform this operation on an empty dataset");
    // A copy of the current record is kept for Cancel.
    m_saved = m_records[static_cast<size_t>(m_current)];
    m_state = dsEdit;
}

void TClientDataSet::Post()
{
    if (m_state != dsEdit)
        return;
    m_state = dsBrowse;
    m_saved.clear();
    // Keep the edited record current while it moves to its place in index order.
    const std::vector<Variant> edited = m_records[static_cast<size_t>(m_current)];
    Sort();
    for (int r = 0; r < RecordCount(); ++r) {
        // The edited record is found again by value; when several records hold equal values, the
        // first of them in the new order becomes current.
        if (m_records[static_cast<size_t>(r)] == edited) {
            m_current = r;
            break;
        }
    }
}

void TClientDataSet::Cancel()
{
    if (m_state != dsEdit)
        return;
    // Edits do not reorder until Post, so the saved copy goes back into the same position.
    m_records[static_cast<size_t>(m_current)] = std::move(m_saved);
    m_saved.clear();
    m_state = dsBrowse;
}

void TClientDataSet::AddField(TField* field)
{
    if (std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
        m_fields.push_back(field);
}

void TClientDataSet::RemoveField(TField* field)
{
    // Records are laid out by field position, so removing a persistent field from an open data set
    // closes it first.
    if (Active() && !m_ownsFields)
        Close();
    m_fields.erase(std::remove(m_fields.begin(), m_fields.end(), field), m_fields.end());
}

int TClientDataSet::IndexOfField(const TField* field) const
{
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    return it == m_fields.end() ? -1 : static_cast<int>(it - m_fields.begin());
}

Variant TClientDataSet::FieldValue(int index) const
{
    // Null when inactive, empty, for a negative index, or past the record's end.
    if (!Active() || m_records.empty() || index < 0)
        return Variant::Null();
    const auto& record = m_records[static_cast<size_t>(m_current)];
    return static_cast<size_t>(index) < record.size() ? record[static_cast<size_t>(index)] : Variant::Null();
}

void TClientDataSet::SetFieldValue(int index, const Variant& value)
{
    if (m_state != dsEdit)
        throw EDatabaseError(Name() + ": Dataset not in edit or insert mode");
    auto& record = m_records[static_cast<size_t>(m_current)];
    if (index < 0 || static_cast<size_t>(index) >= record.size())
        throw EDatabaseError(Name() + ": Field index out of range");
    record[static_cast<size_t>(index)] = value;
}

} // namespace kvtr
