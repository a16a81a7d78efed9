/*
 * Ties a column to a client data set. SetDataSet registers the field there. Value and SetValue
 * look up the field's position through Index on every call, then read or write the data set's
 * current record. Text passes through OnGetText and SetText through OnSetText when a handler is
 * assigned; otherwise they fall back to AsString and SetAsString.
 */
#include "framework/TField.h"

#include "framework/TClientDataSet.h"

namespace kvtr {

const PropertyTable& TField::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TField", TComponent::Published(), {
        Property::Str("FieldName", &TField::FieldName, &TField::SetFieldName),
        Property::Str("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel),
        Property::Enum("DataType", &TField::DataType, &TField::SetDataType, FieldTypeType),
        Property::Int("Size", &TField::Size, &TField::SetSize),
        Property::Event("OnGetText", &TField::OnGetText, &TField::SetOnGetText, "TFieldGetTextEvent"),
        Property::Event("OnSetText", &TField::OnSetText, &TField::SetOnSetText, "TFieldSetTextEvent"),
    });
    return table;
}

TField::TField(TComponent* owner)
    : TComponent(owner)
{
}

TField::~TField()
{
    // Detaching here removes the field from its data set, which would otherwise still list a field
    // that no longer exists.
    SetDataSet(nullptr);
}

void TField::SetDataSet(TClientDataSet* dataSet)
{
    // Assigning the same data set again does nothing, so the field is never removed and added
    // back.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveField(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->AddField(this);
}

int TField::Index() const
{
    return m_dataSet ? m_dataSet->IndexOfField(this) : -1;
}

Variant TField::Value() const
{
    return m_dataSet ? m_dataSet->FieldValue(Index()) : Variant::Null();
}

void TField::SetValue(const Variant& value)
{
    if (!m_dataSet)
        throw EDatabaseError("Field '" + m_fieldName + "' has no dataset");
    m_dataSet->SetFieldValue(Index(), value);
}

AnsiString TField::AsString() const
{
    const Variant value = Value();
    // An empty or null value gives an empty string rather than the variant's own text for it.
    return value.IsEmptyOrNull() ? AnsiString() : value.ToString();
}

void TField::SetAsString(const AnsiString& text)
{
    SetValue(Variant(text));
}

AnsiString TField::GetText(bool displayText) const
{
    if (!m_onGetText)
        return AsString();
    AnsiString text;
    m_onGetText(const_cast<TField*>(this), text, displayText);
    return text;
}

void TField::SetText(const AnsiString& text)
{
    if (m_onSetText)
        m_onSetText(this, text);
    else
        SetAsString(text);
}

} // namespace kvtr
