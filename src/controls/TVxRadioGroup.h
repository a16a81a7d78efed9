#pragma once
// A group box holding one radio button per item, arranged in columns.

#include <platform/controls/TGroupBox.h>
#include <platform/classes/TStringList.h>

#include <memory>
#include <vector>

namespace kvtr {

class TVxGroupButton;

class KVTR_API TVxRadioGroup : public TGroupBox {
    KVTR_PUBLISHED
public:
    explicit TVxRadioGroup(TComponent* owner);
    ~TVxRadioGroup() override;

    /// The captions of the buttons; every change rebuilds the buttons (after reading ends, when
    /// the group is being read) and moves an ItemIndex beyond the items to the last item.
    TStrings* Items() const { return m_items.get(); }
    void SetItems(TStrings* items);
    int ItemIndex() const { return m_itemIndex; }
    /// Kept within -1 .. button count - 1 (stored as given while the group is being read).
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    /// Kept within 1 .. 16.
    void SetColumns(int columns);
    /// Whether a person may change the choice; always true here.
    virtual bool CanModify() const { return true; }

    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    TVxGroupButton* Buttons(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }

    void Loaded() override;
    /// A button's click: the clicked button becomes the choice and OnClick runs.
    void ButtonClick(TObject* sender);

protected:
    void FontChanged() override;
    void BoundsChanged() override;
    void EnabledChanged() override;

private:
    friend class TVxGroupButton;
    void AddButton(TVxGroupButton* button) { m_buttons.push_back(button); }
    void RemoveButton(TVxGroupButton* button);
    void ItemsChange(TObject* sender);
    void UpdateButtons();
    void SetButtonCount(int count);
    void ArrangeButtons();

    std::vector<TVxGroupButton*> m_buttons;
    std::unique_ptr<TStringList> m_items;
    int m_itemIndex = -1;
    int m_columns = 1;
    bool m_updating = false;
};

} // namespace kvtr
