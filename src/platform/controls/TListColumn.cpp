/*
 * Implements a list view column. Each setter stores a value only when it differs, then reports
 * through Changed to the owning collection, which forwards the column's index to the list view.
 * Width reads back the on-screen width for fitted columns once the view exists, while WidthType
 * returns the value as stored.
 */
#include "platform/controls/TListColumn.h"

#include "platform/controls/TListColumns.h"
#include "platform/controls/TListView.h"

#include <QHeaderView>
#include <QTreeView>

namespace kvtr {

const PropertyTable& TListColumn::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TListColumn", TPersistent::Published(), {
        Property::Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment, AlignmentType),
        Property::Bool("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize),
        Property::Str("Caption", &TListColumn::Caption, &TListColumn::SetCaption, "TCaption"),
        Property::Int("Width", &TListColumn::Width, &TListColumn::SetWidth, "TWidth"),
    });
    return table;
}

TListColumn::TListColumn(TListColumns* collection)
    : m_collection(collection)
{
}

TListColumn::~TListColumn() = default;

int TListColumn::Index() const
{
    // The index comes from a linear search in the collection. A column with no collection reports
    // -1.
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void TListColumn::SetCaption(const AnsiString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    Changed();
}

int TListColumn::Width() const
{
    // A fitted column reports the width it got on screen.
    TListView* view = m_collection ? m_collection->Owner() : nullptr;
    // Only a fitted (negative) width asks the view, and only when the view is a QTreeView. In
    // every other case the stored value, including -1 or -2, is returned.
    if (view && view->HasWidget() && m_width < 0) {
        if (auto* tree = dynamic_cast<QTreeView*>(view->View()))
            return tree->columnWidth(Index());
    }
    return m_width;
}

void TListColumn::SetWidth(int width)
{
    // Any value below -2 is stored as -1, fit to texts; for example, -5 becomes -1. The values -2,
    // -1, 0 and positive widths are kept as given.
    if (width < -2)
        width = -1;
    if (m_width == width)
        return;
    m_width = width;
    Changed();
}

void TListColumn::SetAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    Changed();
}

void TListColumn::SetAutoSize(bool autoSize)
{
    if (m_autoSize == autoSize)
        return;
    m_autoSize = autoSize;
    Changed();
}

void TListColumn::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TListColumn*>(source)) {
        m_caption = other->m_caption;
        m_width = other->m_width;
        m_alignment = other->m_alignment;
        m_autoSize = other->m_autoSize;
        // Fields are copied directly, so Changed runs once rather than once per setter.
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TListColumn::Changed()
{
    // A column with no collection stores its value and notifies no one.
    if (m_collection)
        m_collection->Changed(Index());
}

} // namespace kvtr
