#pragma once
// The published properties that most standard controls share, for their property tables.
// The base classes publish only their geometry; each control class publishes what it shows,
// as the original toolkit's controls do, so these lists are spliced into the tables.

#include "platform/classes/PropertyTable.h"
#include "platform/forms/TWinControl.h"

/// Every visible control: state, look and mouse events.
#define KVTR_CONTROL_PROPERTIES                                                                                          \
    ::kvtr::Property::Enum("Align", &::kvtr::TControl::Align, &::kvtr::TControl::SetAlign, ::kvtr::AlignType),            \
        ::kvtr::Property::Int("Color", &::kvtr::TControl::Color, &::kvtr::TControl::SetColor, "TColor"),                  \
        ::kvtr::Property::Bool("Enabled", &::kvtr::TControl::Enabled, &::kvtr::TControl::SetEnabled),                     \
        ::kvtr::Property::Object("Font", &::kvtr::TControl::Font, &::kvtr::TControl::SetFont, "TFont"),                   \
        ::kvtr::Property::Bool("ParentColor", &::kvtr::TControl::ParentColor, &::kvtr::TControl::SetParentColor),         \
        ::kvtr::Property::Bool("ParentFont", &::kvtr::TControl::ParentFont, &::kvtr::TControl::SetParentFont),            \
        ::kvtr::Property::Bool("ParentShowHint", &::kvtr::TControl::ParentShowHint, &::kvtr::TControl::SetParentShowHint), \
        ::kvtr::Property::Object("PopupMenu", &::kvtr::TControl::PopupMenuComponent, &::kvtr::TControl::SetPopupMenuComponent, "TPopupMenu"), \
        ::kvtr::Property::Bool("ShowHint", &::kvtr::TControl::ShowHint, &::kvtr::TControl::SetShowHint),                  \
        ::kvtr::Property::Bool("Visible", &::kvtr::TControl::Visible, &::kvtr::TControl::SetVisible),                     \
        ::kvtr::Property::Event("OnClick", &::kvtr::TControl::OnClick, &::kvtr::TControl::SetOnClick),                    \
        ::kvtr::Property::Event("OnDblClick", &::kvtr::TControl::OnDblClick, &::kvtr::TControl::SetOnDblClick),           \
        ::kvtr::Property::Event("OnMouseDown", &::kvtr::TControl::OnMouseDown, &::kvtr::TControl::SetOnMouseDown),        \
        ::kvtr::Property::Event("OnMouseMove", &::kvtr::TControl::OnMouseMove, &::kvtr::TControl::SetOnMouseMove),        \
        ::kvtr::Property::Event("OnMouseUp", &::kvtr::TControl::OnMouseUp, &::kvtr::TControl::SetOnMouseUp)

/// Controls that take the focus: tab order and the focus and key events.
#define KVTR_WINCONTROL_PROPERTIES                                                                                      \
    ::kvtr::Property::Int("TabOrder", &::kvtr::TWinControl::TabOrder, &::kvtr::TWinControl::SetTabOrder, "TTabOrder"),   \
        ::kvtr::Property::Bool("TabStop", &::kvtr::TWinControl::TabStop, &::kvtr::TWinControl::SetTabStop),               \
        ::kvtr::Property::Event("OnEnter", &::kvtr::TWinControl::OnEnter, &::kvtr::TWinControl::SetOnEnter),              \
        ::kvtr::Property::Event("OnExit", &::kvtr::TWinControl::OnExit, &::kvtr::TWinControl::SetOnExit),                 \
        ::kvtr::Property::Event("OnKeyDown", &::kvtr::TWinControl::OnKeyDown, &::kvtr::TWinControl::SetOnKeyDown),        \
        ::kvtr::Property::Event("OnKeyPress", &::kvtr::TWinControl::OnKeyPress, &::kvtr::TWinControl::SetOnKeyPress),     \
        ::kvtr::Property::Event("OnKeyUp", &::kvtr::TWinControl::OnKeyUp, &::kvtr::TWinControl::SetOnKeyUp)

/// The caption as a published "Caption" of type TCaption.
#define KVTR_CAPTION_PROPERTY ::kvtr::Property::Str("Caption", &::kvtr::TControl::Caption, &::kvtr::TControl::SetCaption, "TCaption")
