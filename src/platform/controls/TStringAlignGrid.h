#pragma once
// A string grid whose columns may carry their own cell editors: a button beside the text, a pick
// list of fixed lines, or a check box.

#include "platform/controls/TStringGrid.h"

namespace kvtr {

enum TGridColumnKind { gckText, gckEditButton, gckPickList, gckCheckBox };

/// Check box cells hold "Y" when checked and "N" otherwise.
class KVTR_API TStringAlignGrid : public TStringGrid {
    KVTR_PUBLISHED
public:
    explicit TStringAlignGrid(TComponent* owner);

    TGridColumnKind ColumnKind(int col) const;
    void SetColumnKind(int col, TGridColumnKind kind);
    /// The lines a pick list column offers.
    std::vector<AnsiString> PickList(int col) const;
    void SetPickList(int col, std::vector<AnsiString> lines);

    /// Flips a check box cell of a data row, as a click or the space bar does while the grid is
    /// editable; other cells are left alone.
    void ToggleCheck(int col, int row);

    /// Runs when the button of an edit button column is pressed.
    const TNotifyEvent& OnEditButtonClick() const { return m_onEditButtonClick; }
    void SetOnEditButtonClick(TNotifyEvent handler) { m_onEditButtonClick = std::move(handler); }
    void EditButtonClick();

protected:
    void KeyDown(Word& key, TShiftState shift) override;
    QWidget* CreateWidget() override;
    void PushCell(int col, int row) override;
    void CellEdited(int row, int col) override;

private:
    bool IsDataCell(int col, int row) const;

    std::vector<TGridColumnKind> m_kinds;
    std::vector<std::vector<AnsiString>> m_pickLists;
    TNotifyEvent m_onEditButtonClick;
};

} // namespace kvtr
