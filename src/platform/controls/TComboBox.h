#pragma once

#include "platform/forms/TControlStrings.h"
#include "platform/forms/TWinControl.h"

class QComboBox;

namespace kvtr {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
inline constexpr const char* ComboBoxStyleNames[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"};
inline constexpr EnumType ComboBoxStyleType{"TComboBoxStyle", ComboBoxStyleNames};

/// The combo box. csDropDown and csSimple have an edit; csDropDownList and the owner-draw styles
/// only choose from the list, and their Text is the chosen item. A person choosing an item runs
/// OnClick and then OnSelect (OnChange when OnSelect is not set); typing in the edit runs OnChange.
/// Setting ItemIndex or Text from code runs nothing.
class KVTR_API TComboBox : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TStrings* Items() const { return const_cast<TControlStrings*>(&m_items); }
    /// Copies the lines of items.
    void SetItems(TStrings* items);
    int ItemIndex() const { return m_itemIndex; }
    /// -1 clears the choice; an index outside the list is taken as -1.
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int count);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength < 0 ? 0 : maxLength; }
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height) { m_itemHeight = height; }
    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);
    /// True for the styles with an edit.
    bool HasEdit() const { return m_style == csDropDown || m_style == csSimple; }

    /// A person chose item index: what the list does on such a choice (also for scripted runs).
    void SelectByUser(int index);

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }
    const TNotifyEvent& OnSelect() const { return m_onSelect; }
    void SetOnSelect(TNotifyEvent handler) { m_onSelect = std::move(handler); }
    const TNotifyEvent& OnDropDown() const { return m_onDropDown; }
    void SetOnDropDown(TNotifyEvent handler) { m_onDropDown = std::move(handler); }
    const TNotifyEvent& OnCloseUp() const { return m_onCloseUp; }
    void SetOnCloseUp(TNotifyEvent handler) { m_onCloseUp = std::move(handler); }

    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    QWidget* CreateWidget() override;
    void InitWidget() override;
    AnsiString GetControlText() const override;
    void SetControlText(const AnsiString& text) override;
    void TextChanged() override;

private:
    QComboBox* Combo() const;
    void ItemInserted(int index);
    void ItemDeleted(int index);
    void ItemChanged(int index);
    void ItemsReset(bool cleared);
    void FillWidget();
    void ApplyStyle();
    void PushSelection();
    void UserEdited(const QString& shown);

    TControlStrings m_items;
    int m_itemIndex = -1;
    TComboBoxStyle m_style = csDropDown;
    int m_dropDownCount = 8;
    int m_maxLength = 0;
    int m_itemHeight = 13;
    bool m_pushing = false;
    TNotifyEvent m_onChange;
    TNotifyEvent m_onSelect;
    TNotifyEvent m_onDropDown;
    TNotifyEvent m_onCloseUp;
};

} // namespace kvtr
