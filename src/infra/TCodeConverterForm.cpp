// ConvertForm of the code converter: every text and font of a form made fit for the interface's
// code page, property by property and then by the kind of each component.

#include "infra/TCodeConverter.h"

#include "infra/TTranslator.h"
#include "platform/classes/TStrings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TListView.h"
#include "platform/controls/TStringGrid.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/runtime/CodePage.h"
#include "platform/forms/TScreen.h"
#include "platform/graphics/TFont.h"

#include <cstring>

namespace kvtr {

namespace {

// Only the two text directions change text. cmGBFont and cmBig5Font change fonts and styles alone,
// so the per-kind steps below skip them.
bool Converts(TConvertMode mode)
{
    return mode == cmGBToBig5 || mode == cmBig5ToGB;
}

// The object property name of component when it is published with the class type typeName.
template <class T>
T* TypedObject(TComponent* component, const char* name, const char* typeName)
{
    // The declared type name must equal typeName exactly, so a property declared with a descendant
    // class is not matched. The dynamic_cast then gives null when the object held is not a T.
    if (!HasProperty(component, name) || std::strcmp(PropertyTypeName(component, name), typeName) != 0)
        return nullptr;
    return dynamic_cast<T*>(GetObjectProp(component, name));
}

} // namespace

AnsiString TCodeConverter::ConvertByKind(TConvertMode mode, const AnsiString& text) const
{
    // Calls the library's direction directly rather than ConvertValue, so no Variant is built per
    // grid cell or list entry; without a library both calls give the text back.
    if (text.empty() || !Converts(mode))
        return text;
    return mode == cmGBToBig5 ? GBToBig5(text) : Big5ToGB(text);
}

void TCodeConverter::ConvertStrProp(TComponent* component, const char* name, TConvertMode mode) const
{
    // Absent and non-string properties alike are skipped, and an empty text is not written back.
    if (PropertyKind(component, name) != TTypeKind::String)
        return;
    const AnsiString text = GetStrProp(component, name);
    if (!text.empty())
        SetStrProp(component, name, ConvertValue(mode, Variant(text)).ToString());
}

void TCodeConverter::ConvertStrings(TStrings* strings, TConvertMode mode) const
{
    if (!strings || strings->Count() == 0)
        return;
    // All lines are converted as one text and split again by SetText, so each list takes one
    // library call.
    const AnsiString text = strings->Text();
    if (!text.empty())
        strings->SetText(ConvertValue(mode, Variant(text)).ToString());
}

void TCodeConverter::ConvertForm(TForm* form, bool extended)
{
    // With no library nothing on the form changes, not even its fonts.
    if (!m_translator || !form)
        return;
    const TConvertMode mode = InterfaceConversion;
    // When the machine code page is "950" the caption is converted to Big5 whatever the mode;
    // otherwise only cmGBToBig5 changes it.
    if (MachineCodePage == "950") {
        form->SetCaption(GBToBig5(form->Caption()));
    } else if (mode == cmGBToBig5) {
        // A Traditional interface on a Simplified machine: the title bar shows the form's text in
        // the form's own code page, so the Traditional title is written in that code page.
        const WideString traditional = MultiByteToWide(950, GBToBig5(form->Caption()));
        form->SetCaption(WideToMultiByte(form->Font()->CodePage(), traditional));
    }
    // The form's Hint and ButtonHint go through ConvertValue, so they change only under the two
    // text directions.
    ConvertStrProp(form, "Hint", mode);
    ConvertStrProp(form, "ButtonHint", mode);
    // Screen fonts are not the form's own, so every call sets them again for the current mode.
    ApplyFont(mode, Screen->IconFont());
    ApplyFont(mode, Screen->HintFont());
    ApplyFont(mode, Screen->MenuFont());
    // Switching hints off and on again makes the hint window take the new hint font.
    const bool showHint = Application->ShowHint();
    Application->SetShowHint(!showHint);
    Application->SetShowHint(showHint);
    // Iterates a copy of the component list, so changes the conversions make to the form's list do
    // not disturb the loop.
    for (TComponent* component : std::vector<TComponent*>(form->ComponentList())) {
        // Property-based conversion comes first, then the kind-specific step, which may override
        // it (a combo box's style, for one).
        ConvertProperties(component, mode);
        ConvertKind(component, mode, extended);
    }
}

void TCodeConverter::ConvertProperties(TComponent* component, TConvertMode mode) const
{
    ApplyFont(mode, TypedObject<TFont>(component, "Font", "TFont"));
    ApplyFont(mode, TypedObject<TFont>(component, "TitleFont", "TFont"));
    ConvertStrProp(component, "Caption", mode);
    ConvertStrProp(component, "Hint", mode);
    ConvertStrProp(component, "ButtonHint", mode);
    auto* combo = dynamic_cast<TComboBox*>(component);
    if (auto* items = TypedObject<TStrings>(component, "Items", "TStrings")) {
        // The selection is read before the items are rewritten and put back afterwards when there
        // are items; a box with no selection gets -1 again.
        const int selected = combo ? combo->ItemIndex() : -1;
        ConvertStrings(items, mode);
        if (combo && items->Count() > 0)
            combo->SetItemIndex(selected);
    }
    ConvertStrings(TypedObject<TStrings>(component, "Lines", "TStrings"), mode);
    // Styles change under every mode but cmNone, the font-only modes included.
    if (mode != cmNone)
        ConvertStyle(component, combo);
}

void TCodeConverter::ConvertStyle(TComponent* component, TComboBox* combo) const
{
    const char* type = PropertyTypeName(component, "Style");
    // Drop-down combo styles become owner-drawn, while csSimple and the owner-drawn styles stay.
    // The saved selection is put back only if the style change left none.
    if (std::strcmp(type, "TComboBoxStyle") == 0) {
        const int selected = combo ? combo->ItemIndex() : -1;
        const AnsiString style = GetEnumProp(component, "Style");
        if (style == "csDropDown")
            SetEnumProp(component, "Style", "csOwnerDrawVariable");
        else if (style == "csDropDownList")
            SetEnumProp(component, "Style", "csOwnerDrawFixed");
        if (combo && combo->Items()->Count() > 0 && combo->ItemIndex() < 0)
            combo->SetItemIndex(selected);
    } else if (std::strcmp(type, "TListBoxStyle") == 0 && GetEnumProp(component, "Style") == "lbStandard") {
        SetEnumProp(component, "Style", "lbOwnerDrawFixed");
    }
}

void TCodeConverter::ConvertKind(TComponent* component, TConvertMode mode, bool extended) const
{
    // Kinds are tested in this order, and each component takes at most one branch; a TSelectPanel
    // is recognised by class name.
    if (auto* list = dynamic_cast<TListView*>(component)) {
        if (Converts(mode))
            ConvertListView(list->Columns(), list->Items(), mode);
    } else if (component->InheritsFrom("TSelectPanel")) {
        if (Converts(mode))
            ConvertSelectPanel(component, mode);
    } else if (auto* combo = dynamic_cast<TComboBox*>(component)) {
        if (Converts(mode)) {
            // Any style but csSimple ends as csOwnerDrawFixed, replacing the csOwnerDrawVariable
            // that ConvertStyle may have set. A box with items and no selection then gets item 0.
            if (combo->Style() != csSimple)
                combo->SetStyle(csOwnerDrawFixed);
            if (combo->ItemIndex() < 0 && combo->Items()->Count() > 0)
                combo->SetItemIndex(0);
        }
    } else if (auto* menu = dynamic_cast<TPopupMenu*>(component)) {
        // Popup menus become owner-drawn under every mode, cmNone included.
        menu->SetOwnerDraw(true);
    } else if (auto* grid = dynamic_cast<TStringGrid*>(component)) {
        // Grid cells are converted only when the caller asks for extended conversion, column by
        // column through every row, starting from row and column 0.
        if (extended && Converts(mode))
            for (int col = 0; col < grid->ColCount(); ++col)
                for (int row = 0; row < grid->RowCount(); ++row)
                    grid->SetCells(col, row, ConvertByKind(mode, grid->Cells(col, row)));
    }
}

void TCodeConverter::ConvertListView(TListColumns* columns, TListItems* items, TConvertMode mode) const
{
    if (!columns || !items)
        return;
    // Column c holds the items' captions (c = 0) or their sub-item c - 1; sub-items beyond the last
    // column are not shown and stay as they are.
    for (int c = 0; c < columns->Count(); ++c) {
        TListColumn* column = (*columns)[c];
        column->SetCaption(ConvertByKind(mode, column->Caption()));
        // Each column walks every item once, so the cost is columns times items; item captions
        // change only on column 0.
        for (int i = 0; i < items->Count(); ++i) {
            TListItem* item = (*items)[i];
            if (c == 0) {
                item->SetCaption(ConvertByKind(mode, item->Caption()));
            } else if (c - 1 < item->SubItems()->Count()) {
                TStrings* subItems = item->SubItems();
                subItems->Put(c - 1, ConvertByKind(mode, subItems->Get(c - 1)));
            }
        }
    }
}

void TCodeConverter::ConvertSelectPanel(TComponent* panel, TConvertMode mode) const
{
    // Child hints are converted in place, entry by entry.
    if (auto* hints = TypedObject<TStrings>(panel, "ChildHints", "TStrings"))
        for (int i = 0; i < hints->Count(); ++i)
            hints->Put(i, ConvertByKind(mode, hints->Get(i)));
    for (const char* name : {"BeginWords", "FinalWords"}) {
        auto* words = TypedObject<TStrings>(panel, name, "TStrings");
        if (!words)
            continue;
        // Begin and final words are built into a new list and assigned through SetObjectProp
        // rather than changed entry by entry.
        TStringList converted;
        for (int i = 0; i < words->Count(); ++i)
            converted.Add(ConvertByKind(mode, words->Get(i)));
        SetObjectProp(panel, name, &converted);
    }
    // HintWord is converted only when the panel publishes it as a string.
    if (PropertyKind(panel, "HintWord") == TTypeKind::String)
        SetStrProp(panel, "HintWord", ConvertByKind(mode, GetStrProp(panel, "HintWord")));
    // The panel's Columns and Items are converted like a list view's when both are published with
    // exactly these types; if either is missing, ConvertListView does nothing.
    ConvertListView(TypedObject<TListColumns>(panel, "Columns", "TListColumns"),
                    TypedObject<TListItems>(panel, "Items", "TListItems"), mode);
}

} // namespace kvtr
