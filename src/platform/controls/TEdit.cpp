/*
 * Registers the edit's published properties and gives TEdit its constructor and destructor. All
 * behaviour comes from TCustomEdit; TEdit only adds the property table that exposes that behaviour
 * by name.
 */
#include "platform/controls/TEdit.h"

#include "platform/forms/ControlProperties.h"

namespace kvtr {

const PropertyTable& TEdit::Published()
{
    // The table is built once, on the first call, and derives from TCustomEdit's table. Each entry
    // binds a published name to a getter and setter the base class already defines, so Text, for
    // example, is read and written through Text and SetText.
    static const PropertyTable table = PropertyTable::Derive("TEdit", TCustomEdit::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Bool("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect),
        Property::Enum("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle, BorderStyleType),
        Property::Enum("CharCase", &TEdit::CharCase, &TEdit::SetCharCase, EditCharCaseType),
        Property::Int("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength),
        Property::Char("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar),
        Property::Bool("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly),
        Property::Str("Text", &TEdit::Text, &TEdit::SetText, "TCaption"),
        Property::Event("OnChange", &TEdit::OnChange, &TEdit::SetOnChange),
    });
    return table;
}

TEdit::TEdit(TComponent* owner)
    : TCustomEdit(owner)
{
}

TEdit::~TEdit() = default;

} // namespace kvtr
