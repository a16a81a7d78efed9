#pragma once
// One column of a client data set. The value belongs to the data set's current record; Text and
// DisplayText pass through OnGetText and an assigned text goes through OnSetText, so a form can
// convert what a person sees and types without touching the stored value.

#include "platform/classes/Events.h"
#include "platform/classes/TComponent.h"

#include <kvtr/Variant.h>

namespace kvtr {

class TClientDataSet;
class TField;

enum TFieldType { ftUnknown, ftString, ftInteger, ftBoolean, ftFloat, ftDateTime, ftMemo };
inline constexpr const char* FieldTypeNames[] = {"ftUnknown", "ftString", "ftInteger", "ftBoolean",
                                                 "ftFloat", "ftDateTime", "ftMemo"};
inline constexpr EnumType FieldTypeType{"TFieldType", FieldTypeNames};

/// (Sender, Text, DisplayText): the handler sets Text from the field's value.
using TFieldGetTextEvent = TEvent<TField*, AnsiString&, bool>;
/// (Sender, Text): the handler stores Text in the field.
using TFieldSetTextEvent = TEvent<TField*, const AnsiString&>;

class TField : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TField(TComponent* owner);
    ~TField() override;

    const AnsiString& FieldName() const { return m_fieldName; }
    void SetFieldName(const AnsiString& name) { m_fieldName = name; }
    /// The column title; the field name until one is set.
    const AnsiString& DisplayLabel() const { return m_displayLabel.empty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const AnsiString& label) { m_displayLabel = label; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    /// The largest number of bytes of a string field (0: no limit).
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size < 0 ? 0 : size; }

    /// The data set that holds the field; it adds itself there.
    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet* dataSet);
    /// The field's position in its data set's fields.
    int Index() const;

    /// The value in the current record (Null on an empty or closed data set).
    Variant Value() const;
    /// Stores a value in the current record; the data set must be in edit mode.
    void SetValue(const Variant& value);
    bool IsNull() const { return Value().IsEmptyOrNull(); }
    AnsiString AsString() const;
    void SetAsString(const AnsiString& text);
    /// The value as edited (OnGetText with DisplayText false) and as shown (true).
    AnsiString Text() const { return GetText(false); }
    AnsiString DisplayText() const { return GetText(true); }
    /// Stores a text a person entered: through OnSetText when assigned, else as the value.
    void SetText(const AnsiString& text);

    const TFieldGetTextEvent& OnGetText() const { return m_onGetText; }
    void SetOnGetText(TFieldGetTextEvent handler) { m_onGetText = std::move(handler); }
    const TFieldSetTextEvent& OnSetText() const { return m_onSetText; }
    void SetOnSetText(TFieldSetTextEvent handler) { m_onSetText = std::move(handler); }

private:
    AnsiString GetText(bool displayText) const;

    AnsiString m_fieldName;
    AnsiString m_displayLabel;
    TFieldType m_dataType = ftString;
    int m_size = 0;
    TClientDataSet* m_dataSet = nullptr;
    TFieldGetTextEvent m_onGetText;
    TFieldSetTextEvent m_onSetText;
};

} // namespace kvtr
