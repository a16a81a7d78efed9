#pragma once

#include "platform/runtime/TSet.h"
#include "platform/forms/TWinControl.h"

#include <vector>

class QTableWidget;

namespace kvtr {

enum TGridOption { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected, goRowSizing,
                   goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking };
using TGridOptions = TSet<TGridOption>;
inline constexpr const char* GridOptionNames[] = {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
    "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing", "goTabs", "goRowSelect",
    "goAlwaysShowEditor", "goThumbTracking"};
inline constexpr EnumType GridOptionType{"TGridOption", GridOptionNames};

using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
template <> struct EventTypeName<TSelectCellEvent> { static constexpr const char* Value = "TSelectCellEvent"; };

/// A grid of texts. The first FixedRows rows and FixedCols columns are grey headings that
/// cannot be chosen or edited; with goEditing a person can type into the other cells.
class KVTR_API TStringGrid : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TStringGrid(TComponent* owner);
    ~TStringGrid() override;

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);

    /// The text of a cell; "" outside the grid.
    AnsiString Cells(int col, int row) const;
    void SetCells(int col, int row, const AnsiString& text);
    int Col() const { return m_col; }
    void SetCol(int col);
    int Row() const { return m_row; }
    void SetRow(int row);

    const TSelectCellEvent& OnSelectCell() const { return m_onSelectCell; }
    void SetOnSelectCell(TSelectCellEvent handler) { m_onSelectCell = std::move(handler); }

    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    virtual bool SelectCell(int col, int row);
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void TextChanged() override;
    QTableWidget* Table() const;
    /// Shows one cell's text on the widget.
    virtual void PushCell(int col, int row);
    /// Takes a cell a person edited on the widget back into the grid's texts.
    virtual void CellEdited(int row, int col);
    /// Writes a cell's text without showing it again (the widget holds it already).
    void StoreCell(int col, int row, const AnsiString& text);

private:
    void Resize();
    void PushAll();
    void PushOptions();
    void CurrentChanged(int row, int col, int oldRow, int oldCol);

    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_col = 1;
    int m_row = 1;
    bool m_pushing = false;
    TGridOptions m_options{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    std::vector<std::vector<AnsiString>> m_cells; ///< [col][row]
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    TSelectCellEvent m_onSelectCell;
};

} // namespace kvtr
