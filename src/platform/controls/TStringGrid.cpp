/*
 * Keeps the grid's data itself: the cells, stored by column then row, plus sizes, fixed counts,
 * the current cell and options. The QTableWidget is only a view that the Push methods refresh.
 * Setters change the data and then call Resize, PushAll or PushCell. Typed edits come back through
 * cellChanged to CellEdited and StoreCell, and moves of the current cell come through
 * currentCellChanged to CurrentChanged, which consults OnSelectCell. Pushes run under
 * QSignalBlocker so writing to the table does not echo back as an edit or a move. Before the
 * widget exists the pushes return at once, and InitWidget pushes everything.
 */
#include "platform/controls/TStringGrid.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

namespace kvtr {

const PropertyTable& TStringGrid::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TStringGrid", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Int("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount),
        Property::Int("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth),
        Property::Int("DefaultRowHeight", &TStringGrid::DefaultRowHeight, &TStringGrid::SetDefaultRowHeight),
        Property::Int("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols),
        Property::Int("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows),
        Property::Set("Options", &TStringGrid::Options, &TStringGrid::SetOptions, GridOptionType, "TGridOptions"),
        Property::Int("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount),
        Property::Event("OnSelectCell", &TStringGrid::OnSelectCell, &TStringGrid::SetOnSelectCell),
    });
    return table;
}

TStringGrid::TStringGrid(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 320, 120);
    SetColor(clWindow);
    SetTabStop(true);
    // Sizes the cell, width and height vectors to the starting counts before any widget exists.
    Resize();
}

TStringGrid::~TStringGrid()
{
    // Both table connections capture this, so they are cut here and the lambdas are not called
    // once this object is gone.
    if (QTableWidget* table = Table())
        QObject::disconnect(table, nullptr, nullptr, nullptr);
}

QTableWidget* TStringGrid::Table() const
{
    // Null until the widget exists, which is how every push knows to skip.
    return HasWidget() ? static_cast<QTableWidget*>(const_cast<TStringGrid*>(this)->Widget()) : nullptr;
}

void TStringGrid::Resize()
{
    // Resizing keeps existing cells at their indices and leaves new ones empty. Shrinking from 5
    // columns to 3 drops columns 3 and 4, and growing back to 5 gives them empty text. New widths
    // and heights take the current defaults, and existing ones are kept.
    m_cells.resize(static_cast<std::size_t>(m_colCount));
    for (auto& column : m_cells)
        column.resize(static_cast<std::size_t>(m_rowCount));
    m_colWidths.resize(static_cast<std::size_t>(m_colCount), m_defaultColWidth);
    m_rowHeights.resize(static_cast<std::size_t>(m_rowCount), m_defaultRowHeight);
    // Caps each fixed count at count-1 so at least one column and one row can be edited: ColCount
    // 3 with FixedCols 5 gives 2. The current cell is then clamped into the non-fixed range, so
    // col 7 with 5 columns becomes 4.
    m_fixedCols = std::min(m_fixedCols, m_colCount - 1 < 0 ? 0 : m_colCount - 1);
    m_fixedRows = std::min(m_fixedRows, m_rowCount - 1 < 0 ? 0 : m_rowCount - 1);
    m_col = std::clamp(m_col, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
    m_row = std::clamp(m_row, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    PushAll();
}

void TStringGrid::SetColCount(int count)
{
    // Counts below 1 are ignored, so the grid always has at least one column.
    if (count < 1 || count == m_colCount)
        return;
    m_colCount = count;
    Resize();
}

void TStringGrid::SetRowCount(int count)
{
    if (count < 1 || count == m_rowCount)
        return;
    m_rowCount = count;
    Resize();
}

void TStringGrid::SetFixedCols(int count)
{
    // A fixed count must leave at least one non-fixed column.
    if (count < 0 || count >= m_colCount || count == m_fixedCols)
        return;
    m_fixedCols = count;
    Resize();
}

void TStringGrid::SetFixedRows(int count)
{
    if (count < 0 || count >= m_rowCount || count == m_fixedRows)
        return;
    m_fixedRows = count;
    Resize();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    if (width < 0 || width == m_defaultColWidth)
        return;
    m_defaultColWidth = width;
    // Changing the default overwrites every width set one by one.
    std::fill(m_colWidths.begin(), m_colWidths.end(), width);
    PushAll();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    if (height < 0 || height == m_defaultRowHeight)
        return;
    m_defaultRowHeight = height;
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), height);
    PushAll();
}

int TStringGrid::ColWidths(int col) const
{
    // Out-of-range columns read 0.
    return col >= 0 && col < m_colCount ? m_colWidths[static_cast<std::size_t>(col)] : 0;
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_colWidths[static_cast<std::size_t>(col)] = width;
    // Writes only that column to the table instead of pushing the whole grid.
    if (QTableWidget* table = Table())
        table->setColumnWidth(col, width);
}

int TStringGrid::RowHeights(int row) const
{
    return row >= 0 && row < m_rowCount ? m_rowHeights[static_cast<std::size_t>(row)] : 0;
}

void TStringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        return;
    m_rowHeights[static_cast<std::size_t>(row)] = height;
    if (QTableWidget* table = Table())
        table->setRowHeight(row, height);
}

void TStringGrid::SetOptions(TGridOptions options)
{
    m_options = options;
    // Only the table's behaviour depends on the options, so no cells are pushed.
    PushOptions();
}

AnsiString TStringGrid::Cells(int col, int row) const
{
    // Out-of-range cells read as empty text.
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return AnsiString();
    return m_cells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

void TStringGrid::SetCells(int col, int row, const AnsiString& text)
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return;
    m_cells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] = text;
    // PushCell is virtual, so a derived grid can reshape the item after its text is set.
    PushCell(col, row);
}

void TStringGrid::SetCol(int col)
{
    // The target must be in range, not fixed, different from the current column and accepted by
    // OnSelectCell. Signals are blocked so CurrentChanged does not consult OnSelectCell a second
    // time.
    if (col < m_fixedCols || col >= m_colCount || col == m_col || !SelectCell(col, m_row))
        return;
    m_col = col;
    if (QTableWidget* table = Table()) {
        QSignalBlocker block(table);
        table->setCurrentCell(m_row, m_col);
    }
}

void TStringGrid::SetRow(int row)
{
    if (row < m_fixedRows || row >= m_rowCount || row == m_row || !SelectCell(m_col, row))
        return;
    m_row = row;
    if (QTableWidget* table = Table()) {
        QSignalBlocker block(table);
        table->setCurrentCell(m_row, m_col);
    }
}

bool TStringGrid::SelectCell(int col, int row)
{
    // Starts as true, so the move is allowed unless the handler sets it to false.
    bool allow = true;
    m_onSelectCell(this, col, row, allow);
    return allow;
}

// ---- widget ----

QWidget* TStringGrid::CreateWidget()
{
    auto* table = new QTableWidget();
    // Headers are hidden; fixed rows and columns act as the headings and are drawn as ordinary
    // cells.
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Cells clip their text at the cell's edge, as the toolkit's grids do, instead of shortening it.
    table->setTextElideMode(Qt::ElideNone);
    table->setWordWrap(false);
    // Both lambdas use the table as context, so they stop with it.
    QObject::connect(table, &QTableWidget::cellChanged, table, [this](int row, int col) { CellEdited(row, col); });
    QObject::connect(table, &QTableWidget::currentCellChanged, table,
                     [this](int row, int col, int oldRow, int oldCol) { CurrentChanged(row, col, oldRow, oldCol); });
    return table;
}

void TStringGrid::InitWidget()
{
    TWinControl::InitWidget();
    // Properties can be set before the widget is created, so everything is copied across once it
    // exists.
    PushAll();
}

void TStringGrid::TextChanged()
{
    PushAll();
}

void TStringGrid::PushOptions()
{
    QTableWidget* table = Table();
    if (!table)
        return;
    // Either line option turns the grid lines on, since the table has a single switch for both
    // directions.
    table->setShowGrid(m_options.Contains(goVertLine) || m_options.Contains(goHorzLine));
    table->setSelectionBehavior(m_options.Contains(goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    table->setSelectionMode(m_options.Contains(goRangeSelect) ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
    // Without goEditing no editor opens; TStringAlignGrid's check cells depend on the same option.
    table->setEditTriggers(m_options.Contains(goEditing) ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TStringGrid::PushAll()
{
    QTableWidget* table = Table();
    if (!table)
        return;
    // One blocker covers the whole push, so neither CellEdited nor CurrentChanged sees these
    // writes.
    QSignalBlocker block(table);
    table->setColumnCount(m_colCount);
    table->setRowCount(m_rowCount);
    for (int c = 0; c < m_colCount; ++c)
        table->setColumnWidth(c, m_colWidths[static_cast<std::size_t>(c)]);
    for (int r = 0; r < m_rowCount; ++r)
        table->setRowHeight(r, m_rowHeights[static_cast<std::size_t>(r)]);
    for (int c = 0; c < m_colCount; ++c)
        for (int r = 0; r < m_rowCount; ++r)
            PushCell(c, r);
    PushOptions();
    // The current cell is set last, after every item exists.
    table->setCurrentCell(m_row, m_col);
}

void TStringGrid::PushCell(int col, int row)
{
    QTableWidget* table = Table();
    if (!table)
        return;
    QSignalBlocker block(table);
    // Items are created on demand, the first time each cell is pushed.
    QTableWidgetItem* item = table->item(row, col);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row, col, item);
    }
    // Fixed cells are only enabled, never selectable or editable, and take the clBtnFace colour.
    // Other cells get an empty brush.
    const bool fixed = col < m_fixedCols || row < m_fixedRows;
    item->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    item->setBackground(fixed ? QBrush(ToQColor(clBtnFace)) : QBrush());
    // Text is converted with ToScreenText here and back with FromScreenText in CellEdited.
    item->setText(ToScreenText(Cells(col, row)));
}

void TStringGrid::CellEdited(int row, int col)
{
    // Uses StoreCell rather than SetCells so the edited item is not pushed again while the table
    // is still handling its own change.
    if (QTableWidgetItem* item = Table()->item(row, col))
        StoreCell(col, row, FromScreenText(item->text()));
}

void TStringGrid::StoreCell(int col, int row, const AnsiString& text)
{
    // Out-of-range positions are ignored.
    if (col >= 0 && col < m_colCount && row >= 0 && row < m_rowCount)
        m_cells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] = text;
}

void TStringGrid::CurrentChanged(int row, int col, int oldRow, int oldCol)
{
    // A person moved to another cell: the headings and refused cells keep the old current cell.
    if (row < 0 || col < 0)
        return;
    // A click on a heading or a refused cell puts the old current cell back under a blocker, so
    // this method is not reentered. With FixedRows 1, clicking row 0 returns to oldRow.
    if (row < m_fixedRows || col < m_fixedCols || !SelectCell(col, row)) {
        QSignalBlocker block(Table());
        Table()->setCurrentCell(oldRow, oldCol);
        return;
    }
    m_row = row;
    m_col = col;
}

bool TStringGrid::WantsKey(Word key, TShiftState shift) const
{
    // Lists the navigation keys the grid handles itself. Tab counts only with goTabs; otherwise it
    // is not claimed.
    return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END
        || key == VK_PRIOR || key == VK_NEXT || (key == VK_TAB && m_options.Contains(goTabs));
}

} // namespace kvtr
