/*
 * Dialog that edits a list of people to notify in a grid and turns it into a result string.
 * LoadList fills the data rows from ParseNotifyXml's records, and each record goes to the row
 * given in its Row. The OK button reads every data row back into NotifyRecipient records, stores
 * NotifyXml of them in NotifyResult and warns of channels that have no address. Row 0 holds the
 * column titles, rows 1 on hold recipients, and the grid always keeps at least one data row.
 * Recipients are picked in column 0 with F2 or the edit button: from the portal user list when
 * PortalUsed() holds and the portal answers, otherwise from the system user query.
 */
#include "jobs/TfrmNotify.h"

#include "framework/TfrmBaseGene.h"
#include "infra/LibStrs.h"
#include "jobs/PortalUsers.h"
#include "jobs/TfrmPortalUser.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TStringAlignGrid.h"
#include "platform/forms/Keys.h"
#include "platform/runtime/SysUtils.h"

#include <algorithm>
#include <numeric>

namespace kvtr {

namespace {

// The columns are code, name, mobile, mail, type, then three channel check boxes; Widths and
// Headers are indexed by these column numbers.
constexpr int Columns = 8;
constexpr int Widths[Columns] = {47, 50, 80, 133, 68, 33, 32, 32};
constexpr const char* Headers[Columns] = {"收件人", "姓名", "手机号码", "邮箱地址", "类型", "消息", "短信", "邮件"};
// Columns 5, 6 and 7 map to Msg[0], Msg[1] and Msg[2]; WarnOfMissingAddresses reads Msg[1] as SMS
// and Msg[2] as e-mail.
constexpr int FirstChannel = 5;

// Gives an empty string when row is not an array, index is outside its bounds, or the element is
// empty or null.
AnsiString TextOf(const Variant& row, int index)
{
    if (!row.IsArray() || index < row.LowBound() || index > row.HighBound() || row[index].IsEmptyOrNull())
        return {};
    return row[index].ToString();
}

// Row 0 of a lookup answer: a one-dimensional array of rows, each an array; anything else chose nothing.
bool FirstChosenRow(const Variant& answer, Variant& row)
{
    if (!answer.IsArray() || answer.DimCount() != 1 || answer.HighBound() < answer.LowBound())
        return false;
    const Variant& first = answer[answer.LowBound()];
    if (!first.IsArray() || first.DimCount() != 1)
        return false;
    row = first;
    return true;
}

} // namespace

const PropertyTable& TfrmNotify::Published()
{
    // Built once on first call and adds no published properties of its own to those of TVXForm.
    static const PropertyTable table = PropertyTable::Derive("TfrmNotify", TVXForm::Published(), {});
    return table;
}

TfrmNotify::TfrmNotify(TfrmBaseGene* owner, const AnsiString& portalEnabled, const AnsiString& portalAddress)
    : TVXForm(owner)
    , PortalEnabled(portalEnabled)
    , PortalAddress(portalAddress)
    , m_form(owner)
{
    SetName("frmNotify");
    SetCaption("被通知人");
    SetWidth(540);
    SetHeight(260);
    SetKeyPreview(true);
    CreateControls();
    ConvertForm();
    // The titles come in the interface's code page already: they are set after the conversion.
    for (int col = 0; col < Columns; ++col)
        grReceive->SetCells(col, 0, LangText("TfrmNotify", "Cells" + std::to_string(col) + "0", Headers[col]));
    // The pick list of column 4 holds the one type line this dialog offers.
    grReceive->SetPickList(4, {TypeLine()});
    // Sets the hint for the starting column without waiting for a cell selection.
    ShowColumnHint(grReceive->Col());
}

TfrmNotify::~TfrmNotify() = default;

void TfrmNotify::DoShow()
{
    // Measured once the grid has its window, in the font it draws with.
    FitColumnTitles();
    TVXForm::DoShow();
}

void TfrmNotify::FitColumnTitles()
{
    // A column grows to its title (another language's titles are longer); the room it takes
    // comes from the address column, the widest, as long as that keeps its own title.
    constexpr int Padding = 8;
    constexpr int AddressColumn = 3;
    int grown = 0;
    for (int col = 0; col < Columns; ++col) {
        const int needed = grReceive->ScreenTextWidth(grReceive->Cells(col, 0)) + Padding;
        // The address column is skipped here and sized last, once the growth of the others is
        // known.
        if (col != AddressColumn && needed > Widths[col]) {
            grReceive->SetColWidths(col, needed);
            grown += needed - Widths[col];
        }
    }
    // spare is the room left beyond the designed widths: with a client width of 520 it is
    // 520-20-475 = 25, so a column grown by 28 takes 3 from the address column's 133, leaving 130
    // unless its title needs more.
    const int spare = grReceive->ClientWidth() - 20 - std::accumulate(std::begin(Widths), std::end(Widths), 0);
    const int addressTitle = grReceive->ScreenTextWidth(grReceive->Cells(AddressColumn, 0)) + Padding;
    grReceive->SetColWidths(AddressColumn, std::max(addressTitle, Widths[AddressColumn] - std::max(0, grown - spare)));
}

void TfrmNotify::CreateControls()
{
    // The hidden memos store strings: me01 lists the recipient types as a code digit and a label,
    // and me04 holds the hint of column 0.
    me01 = Make<TMemo>(this, this, "me01", 8, 8, 120, 40);
    me01->SetVisible(false);
    me01->Lines()->Add("1.系统用户");
    me01->Lines()->Add("5.Portal用户");
    me04 = Make<TMemo>(this, this, "me04", 8, 8, 120, 40);
    me04->SetVisible(false);
    me04->Lines()->Add("[F2]系统用户开窗");

    grReceive = Make<TStringAlignGrid>(this, this, "grReceive", 8, 8, 524, 180);
    grReceive->SetColCount(Columns);
    grReceive->SetFixedCols(0);
    grReceive->SetFixedRows(1);
    grReceive->SetRowCount(2);
    grReceive->SetDefaultRowHeight(18);
    // goEditing must stay in the options, since both the hint and recipient picking check for it.
    grReceive->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing});
    for (int col = 0; col < Columns; ++col)
        grReceive->SetColWidths(col, Widths[col]);
    grReceive->SetShowHint(true);
    grReceive->SetColumnKind(0, gckEditButton);
    grReceive->SetColumnKind(4, gckPickList);
    for (int col = FirstChannel; col < Columns; ++col)
        grReceive->SetColumnKind(col, gckCheckBox);
    grReceive->SetOnKeyDown(TKeyEvent(this, &TfrmNotify::grReceiveKeyDown));
    grReceive->SetOnSelectCell(TSelectCellEvent(this, &TfrmNotify::grReceiveSelectCell));
    grReceive->SetOnEditButtonClick(TNotifyEvent(this, &TfrmNotify::grReceiveEditButtonClick));

    BitBtn1 = Make<TBitBtn>(this, this, "BitBtn1", 370, 200, 75, 25);
    BitBtn1->SetCaption("确定");
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(mrOk);
    BitBtn1->SetOnClick(TNotifyEvent(this, &TfrmNotify::BitBtn1Click));
    BitBtn2 = Make<TBitBtn>(this, this, "BitBtn2", 455, 200, 75, 25);
    BitBtn2->SetCaption("取消");
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(mrCancel);
}

AnsiString TfrmNotify::TypeLineOf(const AnsiString& type) const
{
    // Returns the first me01 line that starts with type, so "5" gives the portal line; an empty
    // type or no match gives an empty string.
    for (int i = 0; i < me01->Lines()->Count(); ++i) {
        const AnsiString line = me01->Lines()->Strings(i);
        if (!type.empty() && line.compare(0, type.size(), type) == 0)
            return line;
    }
    return {};
}

AnsiString TfrmNotify::TypeLine() const
{
    // The type put on a newly picked recipient: the "5" line while PortalUsed() holds, otherwise
    // the "1" line.
    return TypeLineOf(PortalUsed() ? "5" : "1");
}

void TfrmNotify::ShowColumnHint(int col)
{
    const bool editable = grReceive->Options().Contains(goEditing);
    // Only column 0 of an editable grid gets a hint, the first line of me04; any other cell clears
    // it.
    grReceive->SetHint(col == 0 && editable && me04->Lines()->Count() > 0 ? me04->Lines()->Strings(0) : AnsiString());
}

void TfrmNotify::grReceiveSelectCell(TObject*, int col, int, bool&)
{
    ShowColumnHint(col);
}

void TfrmNotify::grReceiveEditButtonClick(TObject*)
{
    PickRecipient();
}

void TfrmNotify::LoadList(const AnsiString& text)
{
    int children = 0;
    const std::vector<NotifyRecipient> list = ParseNotifyXml(text, &children);
    // Rows are sized by the parser's child count, not by the records returned, and never below one
    // data row, so 0 children still leaves row 1.
    grReceive->SetRowCount(1 + std::max(children, 1));
    // Every data row is cleared first, so any cell a record does not set stays empty.
    for (int row = 1; row < grReceive->RowCount(); ++row)
        for (int col = 0; col < Columns; ++col)
            grReceive->SetCells(col, row, "");
    grReceive->SetRow(1);
    grReceive->SetCol(0);
    for (const NotifyRecipient& r : list) {
        grReceive->SetCells(0, r.Row, r.ID);
        grReceive->SetCells(1, r.Row, r.Name);
        grReceive->SetCells(2, r.Row, r.Mob);
        grReceive->SetCells(3, r.Row, r.Mail);
        // Only the type's first character is looked up; a code with no me01 line leaves the cell
        // empty.
        if (!r.Type.empty())
            grReceive->SetCells(4, r.Row, TypeLineOf(r.Type.substr(0, 1)));
        // Anything but 'Y' in a channel flag shows as "N".
        for (int i = 0; i < 3; ++i)
            grReceive->SetCells(FirstChannel + i, r.Row, r.Msg[i] == 'Y' ? "Y" : "N");
    }
}

void TfrmNotify::BitBtn1Click(TObject*)
{
    std::vector<NotifyRecipient> list;
    // Every data row is collected, blank ones too, and Row records its grid position.
    for (int row = 1; row < grReceive->RowCount(); ++row) {
        NotifyRecipient r;
        r.Row = row;
        r.ID = grReceive->Cells(0, row);
        r.Name = grReceive->Cells(1, row);
        r.Mob = grReceive->Cells(2, row);
        r.Mail = grReceive->Cells(3, row);
        // Keeps only the leading code character of the type line, e.g. "5" from the portal line,
        // or nothing when the cell is empty.
        r.Type = grReceive->Cells(4, row).substr(0, grReceive->Cells(4, row).empty() ? 0 : 1);
        for (int i = 0; i < 3; ++i)
            r.Msg[i] = grReceive->Cells(FirstChannel + i, row) == "Y" ? 'Y' : 'N';
        list.push_back(r);
    }
    // NotifyResult is set before the warning, which only informs and does not stop the OK.
    NotifyResult = NotifyXml(list);
    WarnOfMissingAddresses(list);
}

void TfrmNotify::WarnOfMissingAddresses(const std::vector<NotifyRecipient>& list)
{
    // An e-mail or SMS that has nowhere to go is named now, not found missing after the run.
    AnsiString mail, mobile;
    for (const NotifyRecipient& r : list) {
        // Rows without a code are skipped, so empty grid rows raise no warning.
        if (Trim(r.ID).empty())
            continue;
        if (r.Msg[2] == 'Y' && Trim(r.Mail).empty())
            mail += (mail.empty() ? "" : ", ") + r.ID;
        if (r.Msg[1] == 'Y' && Trim(r.Mob).empty())
            mobile += (mobile.empty() ? "" : ", ") + r.ID;
    }
    AnsiString text;
    if (!mail.empty())
        text += LangText("TfrmNotify", "sNoMail", "下列被通知人没有电子邮件地址，不会收到邮件: ") + mail;
    if (!mobile.empty())
        text += (text.empty() ? "" : "\r") + LangText("TfrmNotify", "sNoMobile", "下列被通知人没有手机号码，不会收到简讯: ") + mobile;
    if (!text.empty())
        ShowText(text, mtWarning, TMsgDlgButtons{mbOK});
}

void TfrmNotify::grReceiveKeyDown(TObject*, Word& key, TShiftState shift)
{
    const int row = grReceive->Row();
    // Down on the last row appends an empty row and moves into it; setting key to 0 keeps the grid
    // from handling the key again.
    if (key == VK_DOWN && row == grReceive->RowCount() - 1) {
        grReceive->SetRowCount(row + 2);
        grReceive->SetRow(row + 1);
        key = 0;
    } else if (key == VK_DELETE && shift.Contains(ssCtrl)) {
        DeleteRow(row);
        key = 0;
    } else if (key == VK_F2) {
        PickRecipient();
        key = 0;
    }
}

void TfrmNotify::DeleteRow(int row)
{
    if (row < 1 || row >= grReceive->RowCount())
        return;
    // Rows below shift up by one: with 4 rows, deleting row 2 copies row 3 into row 2 and the
    // count drops to 3.
    for (int r = row; r + 1 < grReceive->RowCount(); ++r)
        for (int col = 0; col < Columns; ++col)
            grReceive->SetCells(col, r, grReceive->Cells(col, r + 1));
    // The header and one data row always remain, so the last data row is blanked instead of
    // removed.
    if (grReceive->RowCount() > 2) {
        grReceive->SetRowCount(grReceive->RowCount() - 1);
    } else {
        for (int col = 0; col < Columns; ++col)
            grReceive->SetCells(col, 1, "");
    }
}

void TfrmNotify::PickRecipient()
{
    const int row = grReceive->Row();
    // Picking works only in column 0 of a data row while the grid is editable.
    if (grReceive->Col() != 0 || row < 1 || !grReceive->Options().Contains(goEditing))
        return;
    // The system user query is used when the portal is off or fetching its users failed; a
    // cancelled portal dialog does not fall back.
    if (!PortalUsed() || !PickPortalUser(row))
        PickSystemUser(row);
}

bool TfrmNotify::FetchPortalUsers(std::vector<PortalUser>& users)
{
    const AnsiString request = PortalRequest(m_form->UserID, m_form->CompanyID, MachineCodePage());
    // A host started with "T" last stops here, so that a person can attach to the library first.
    if (ParamCount() > 0 && UpperCase(ParamStr(ParamCount())) == "T")
        ShowText("跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。", mtInformation, TMsgDlgButtons{mbOK});
    AnsiString error;
    const AnsiString reply = CallPortal(PortalAddress, request, LongTempPath(), error);
    if (!error.empty()) {
        ShowText("Call portal webservice error! " + error + "\n\rResult:", mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    // An empty reply fails without a message, so the caller falls back to the system user query.
    if (reply.empty())
        return false;
    // A reply that does not parse is reported with the parser's error text.
    if (!ParsePortalReply(reply, users, error)) {
        ShowText("Call portal webservice error! \n\r" + error, mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    return true;
}

bool TfrmNotify::PickPortalUser(int row)
{
    std::vector<PortalUser> users;
    if (!FetchPortalUsers(users))
        return false;
    auto* dialog = CreateComponent<TfrmPortalUser>(this);
    // The guard is tested before the result is read and before Free, so a dialog the guard no
    // longer holds is not touched.
    TComponentGuard<TfrmPortalUser> guard(dialog);
    dialog->SetUsers(users);
    const bool chosen = dialog->ShowModal() == mrOk && guard;
    // An empty code means no user was chosen, and the row is left as it was.
    if (chosen && !dialog->Result().first.empty())
        PutRecipient(row, dialog->Result().first, dialog->Result().second);
    if (guard)
        dialog->Free();
    // True once the portal answered, whatever the dialog's outcome.
    return true;
}

void TfrmNotify::PickSystemUser(int row)
{
    Variant answer;
    // FirstChosenRow takes only the first row of answer and ignores the rest.
    m_form->F2Query("VXRMA", "04", Variant(""), "", false, answer);
    Variant chosen;
    if (!FirstChosenRow(answer, chosen))
        return;
    // Fields 0 to 3 of the chosen row are code, name, mobile and mail; a missing field comes out
    // empty.
    PutRecipient(row, TextOf(chosen, 0), TextOf(chosen, 1));
    // Picked here also when the portal failed: a system user is always a system user.
    grReceive->SetCells(4, row, TypeLineOf("1"));
    grReceive->SetCells(2, row, TextOf(chosen, 2));
    grReceive->SetCells(3, row, TextOf(chosen, 3));
}

void TfrmNotify::PutRecipient(int row, const AnsiString& code, const AnsiString& name)
{
    grReceive->SetCells(0, row, code);
    grReceive->SetCells(1, row, name);
    // The type follows the portal setting here, and PickSystemUser overwrites it afterwards.
    grReceive->SetCells(4, row, TypeLine());
    // Only the message channel in column 5 is checked; mobile, mail and the other two channels are
    // left unchanged.
    grReceive->SetCells(FirstChannel, row, "Y");
}

} // namespace kvtr
