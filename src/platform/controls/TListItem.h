#pragma once

#include "platform/classes/TPersistent.h"
#include "platform/classes/TStringList.h"

#include <kvtr/Variant.h>

namespace kvtr {

class TListItems;
class TListView;

/// One row of a list view: the caption (column 0), the sub-items (columns 1, 2 ...), a data
/// pointer of the program's own, and its selection.
class KVTR_API TListItem : public TPersistent {
    KVTR_PUBLISHED
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    TListItems* Owner() const { return m_owner; }
    TListView* ListView() const;
    /// Position in the list (display order).
    int Index() const { return m_index; }

    const AnsiString& Caption() const { return m_caption; }
    void SetCaption(const AnsiString& caption);
    TStrings* SubItems() const { return &m_subItems; }
    void SetSubItems(TStrings* subItems);
    void* Data() const { return m_data; }
    void SetData(void* data) { m_data = data; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }

    bool Selected() const { return m_selected; }
    void SetSelected(bool selected);
    bool Focused() const;
    void SetFocused(bool focused);

    /// Removes the item from its list view and frees it.
    void Delete();
    /// Starts editing the caption in place; false when the list view is read-only or refuses.
    bool EditCaption();
    void MakeVisible(bool partialOk = true);

    void Assign(const TPersistent* source) override;

private:
    friend class TListItems;
    friend class TListView;
    void SubItemsChanged(TObject* sender);

    TListItems* m_owner;
    int m_index = 0;
    AnsiString m_caption;
    mutable TStringList m_subItems;
    void* m_data = nullptr;
    int m_imageIndex = -1;
    bool m_checked = false;
    bool m_selected = false;
};

} // namespace kvtr
