#pragma once

#include "platform/classes/TComponent.h"

#include <vector>

class QMenu;

namespace kvtr {

/// An entry of a menu, holding its sub-items. A click runs OnClick after AutoCheck has toggled
/// it (a RadioItem is checked instead). Checking a radio item unchecks the radio items of the same
/// GroupIndex under the same parent item. An item frees its sub-items with itself.
class KVTR_API TMenuItem : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const AnsiString& Caption() const { return m_caption; }
    void SetCaption(const AnsiString& caption) { m_caption = caption; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    bool RadioItem() const { return m_radioItem; }
    void SetRadioItem(bool radioItem);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index) { m_groupIndex = index; }
    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool autoCheck) { m_autoCheck = autoCheck; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault) { m_default = isDefault; }
    const AnsiString& Hint() const { return m_hint; }
    void SetHint(const AnsiString& hint) { m_hint = hint; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    /// "-" as the caption makes the item a separator line.
    bool IsLine() const { return m_caption == "-"; }

    TMenuItem* Parent() const { return m_parent; }
    int Count() const { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* operator[](int index) const { return Items(index); }
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    /// Takes the item out of this one (without freeing it).
    void Remove(TMenuItem* item);
    /// Frees the sub-item at index.
    void Delete(int index);
    /// Frees every sub-item.
    void Clear();
    /// The sub-item with that caption (accelerator marks ignored), null when none.
    TMenuItem* Find(const AnsiString& caption) const;

    virtual void Click();

    /// Fills a Qt menu with the sub-items; texts decoded by codePage.
    void FillMenu(QMenu* menu, int codePage);

    const TNotifyEvent& OnClick() const { return m_onClick; }
    void SetOnClick(TNotifyEvent handler) { m_onClick = std::move(handler); }

private:
    void TurnSiblingsOff();

    AnsiString m_caption;
    AnsiString m_hint;
    bool m_checked = false;
    bool m_radioItem = false;
    bool m_autoCheck = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_default = false;
    int m_groupIndex = 0;
    int m_imageIndex = -1;
    TMenuItem* m_parent = nullptr;
    std::vector<TMenuItem*> m_items;
    TNotifyEvent m_onClick;
};

} // namespace kvtr
