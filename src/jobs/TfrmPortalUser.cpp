/*
 * Builds a dialog with a two-column, row-select grid of portal users and OK and Cancel buttons
 * that close it with mrOk or mrCancel. SetUsers fills the grid. On close, FormClose copies the
 * current row's code and name into the value that Result returns.
 */
#include "jobs/TfrmPortalUser.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TStringGrid.h"

#include <algorithm>

namespace kvtr {

const PropertyTable& TfrmPortalUser::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TfrmPortalUser", TfrmVXDialog::Published(), {});
    return table;
}

TfrmPortalUser::TfrmPortalUser(TComponent* owner)
    : TfrmVXDialog(owner)
{
    SetName("frmPortalUser");
    SetCaption("Portal 用户信息查询");
    SetClientWidth(359);
    SetClientHeight(426);
    grUser = Make<TStringGrid>(this, this, "grUser", 8, 8, 343, 370);
    grUser->SetColCount(2);
    grUser->SetFixedCols(0);
    grUser->SetFixedRows(1);
    grUser->SetRowCount(2);
    grUser->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
    grUser->SetColWidths(0, 154);
    grUser->SetColWidths(1, 143);
    BitBtn1 = Make<TBitBtn>(this, this, "BitBtn1", 190, 390, 75, 25);
    BitBtn1->SetCaption("确定");
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(mrOk);
    BitBtn2 = Make<TBitBtn>(this, this, "BitBtn2", 275, 390, 75, 25);
    BitBtn2->SetCaption("取消");
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(mrCancel);
    SetOnClose(TCloseEvent(this, &TfrmPortalUser::FormClose));
    ConvertForm();
    // The titles come in the interface's code page already: they are set after the conversion.
    grUser->SetCells(0, 0, LangText("TfrmPortalUser", "Cells00", "用户编号"));
    grUser->SetCells(1, 0, LangText("TfrmPortalUser", "Cells10", "用户名称"));
}

TfrmPortalUser::~TfrmPortalUser() = default;

void TfrmPortalUser::SetUsers(const std::vector<PortalUser>& users)
{
    // Keeps at least one data row below the title row. An empty list gives RowCount 2, and the
    // next two lines blank row 1. Three users give RowCount 4, and rows 1 to 3 are filled.
    grUser->SetRowCount(1 + std::max<int>(static_cast<int>(users.size()), 1));
    grUser->SetCells(0, 1, "");
    grUser->SetCells(1, 1, "");
    for (std::size_t i = 0; i < users.size(); ++i) {
        grUser->SetCells(0, static_cast<int>(i) + 1, users[i].first);
        grUser->SetCells(1, static_cast<int>(i) + 1, users[i].second);
    }
    grUser->SetRow(1);
    grUser->SetCol(0);
}

void TfrmPortalUser::FormClose(TObject*, TCloseAction&)
{
    // Runs on every close, OK or Cancel alike, so the result is always the current row. With no
    // users it is two empty strings.
    m_result = {grUser->Cells(0, grUser->Row()), grUser->Cells(1, grUser->Row())};
}

} // namespace kvtr
