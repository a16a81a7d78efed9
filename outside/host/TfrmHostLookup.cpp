/*
 * Runs a dialog that lists master-data rows from one lookup query, lets the user narrow them with
 * a filter text and pick one or several. Open stores the table, query code and keys, sets the
 * caption and selection mode, then calls SetFilter. SetFilter writes the edit box without letting
 * its change handler react, and calls Reload. Reload fetches at most RowLimit rows into m_rows and
 * FillList rebuilds columns and items from them. List items are added one per row in m_rows order,
 * and SelectCodes and Chosen depend on that to turn an item index into a row.
 */
#include "host/TfrmHostLookup.h"

#include "host/HostText.h"
#include "host/HostWords.h"
#include "host/LookupCaptions.h"

#include "platform/runtime/SysUtils.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListColumn.h"
#include "platform/controls/TListColumns.h"
#include "platform/controls/TListItem.h"
#include "platform/controls/TListItems.h"
#include "platform/controls/TListView.h"
#include "platform/classes/TStrings.h"

#include <algorithm>

namespace kvtr::host {

const PropertyTable& TfrmHostLookup::Published()
{
    // Built once, on the first call, from TForm's table with no properties of its own.
    static const PropertyTable table = PropertyTable::Derive("TfrmHostLookup", TForm::Published(), {});
    return table;
}

TfrmHostLookup::TfrmHostLookup(TComponent* owner, const demodb::MasterData& master, demodb::Language language)
    : TForm(owner)
    , m_master(master)
    , m_language(language)
{
    SetName("frmHostLookup");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetClientWidth(560);
    SetClientHeight(400);
    SetKeyPreview(true);
    // Runs after the initializer list, so m_language is already set for the captions.
    BuildControls();
}

void TfrmHostLookup::BuildControls()
{
    auto* label = Make<TLabel>(this, this, "lblFilter", 10, 14, 60, 17);
    label->SetCaption(HostAnsiText(m_language, HostWord::Find));
    edFilter = Make<TEdit>(this, this, "edFilter", 70, 10, 300, 22);
    edFilter->SetOnChange(TNotifyEvent(this, &TfrmHostLookup::edFilterChange));
    lblCount = Make<TLabel>(this, this, "lblCount", 380, 14, 170, 17);
    lvRows = Make<TListView>(this, this, "lvRows", 10, 40, 540, 312);
    lvRows->SetViewStyle(vsReport);
    lvRows->SetRowSelect(true);
    lvRows->SetReadOnly(true);
    lvRows->SetHideSelection(false);
    lvRows->SetOnDblClick(TNotifyEvent(this, &TfrmHostLookup::lvRowsDblClick));
    btnOk = Make<TButton>(this, this, "btnOk", 380, 364, 80, 26);
    btnOk->SetCaption(HostAnsiText(m_language, HostWord::Ok));
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnCancel = Make<TButton>(this, this, "btnCancel", 470, 364, 80, 26);
    btnCancel->SetCaption(HostAnsiText(m_language, HostWord::Cancel));
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    // Focus starts in the filter box, so typing narrows the list at once.
    SetActiveControl(edFilter);
}

void TfrmHostLookup::Open(const std::string& table, const std::string& code, const std::vector<std::string>& keys,
                          const std::string& filter, bool multiSelect)
{
    m_table = table;
    m_code = code;
    m_keys = keys;
    // Asks for zero columns because only the title is used here; FillList asks again with the real
    // column count.
    const LookupCaptions captions = LookupCaptionsOf(m_language, table, code, 0);
    SetCaption(HostAnsiText(m_language, HostWord::LookupTitle) + " - " + Utf8ToAnsi(captions.Title.toStdString()));
    lvRows->SetMultiSelect(multiSelect);
    // Open therefore always ends with the list filled for the given filter.
    SetFilter(filter);
}

void TfrmHostLookup::SetFilter(const std::string& text)
{
    m_filter = text;
    // While m_filling is true, edFilterChange returns at once, so a change event raised by SetText
    // neither overwrites m_filter nor reloads a second time.
    m_filling = true;
    edFilter->SetText(Utf8ToAnsi(text));
    m_filling = false;
    Reload();
}

void TfrmHostLookup::Reload()
{
    // Replaces m_rows entirely; rows past RowLimit are never fetched.
    m_rows = m_master.LookupList(m_table, m_code, m_keys, m_filter, RowLimit);
    FillList();
}

void TfrmHostLookup::FillList()
{
    // The column count is that of the widest row: rows of 2 and 3 cells give three columns, and
    // the shorter row leaves its last column blank.
    std::size_t columns = 0;
    for (const Row& row : m_rows)
        columns = std::max(columns, row.size());
    lvRows->BeginUpdate();
    lvRows->Clear();
    lvRows->Columns()->Clear();
    // Captions are requested for exactly this many columns and read by index c below.
    const LookupCaptions captions = LookupCaptionsOf(m_language, m_table, m_code, static_cast<int>(columns));
    for (std::size_t c = 0; c < columns; ++c) {
        TListColumn* column = lvRows->Columns()->Add();
        column->SetCaption(Utf8ToAnsi(captions.Columns[static_cast<int>(c)].toStdString()));
        // The second column (index 1) is 180 wide, every other one 100.
        column->SetWidth(c == 1 ? 180 : 100);
    }
    for (const Row& row : m_rows) {
        TListItem* item = lvRows->Items()->Add();
        // The first cell is the item caption and the remaining cells are sub-items; an empty row
        // shows as an empty item, which keeps items aligned with m_rows.
        item->SetCaption(row.empty() ? AnsiString() : Utf8ToAnsi(row[0]));
        for (std::size_t c = 1; c < row.size(); ++c)
            item->SubItems()->Add(Utf8ToAnsi(row[c]));
    }
    lvRows->EndUpdate();
    // Focusing the first item lets Chosen fall back to it in single selection when the user
    // selects nothing.
    if (!m_rows.empty())
        lvRows->SetItemFocused(lvRows->Items()->Item(0));
    lblCount->SetCaption(IntToStr(static_cast<int>(m_rows.size())) + " " + HostAnsiText(m_language, HostWord::RecordCount));
}

bool TfrmHostLookup::SelectCodes(const std::vector<std::string>& codes)
{
    // Clearing the filter reloads the unfiltered list, so codes the filter hid can be found; codes
    // beyond RowLimit still cannot.
    if (!m_filter.empty())
        SetFilter({});
    lvRows->ClearSelection();
    bool allFound = true;
    for (const std::string& code : codes) {
        // Matches only the first cell; with duplicate codes the first such row is selected.
        const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return !row.empty() && row[0] == code; });
        if (found == m_rows.end()) {
            allFound = false;
            continue;
        }
        TListItem* item = lvRows->Items()->Item(static_cast<int>(found - m_rows.begin()));
        // In single selection each code found replaces the previous selection, so the last code
        // found stays selected.
        if (!lvRows->MultiSelect())
            lvRows->ClearSelection();
        item->SetSelected(true);
    }
    return allFound;
}

std::vector<TfrmHostLookup::Row> TfrmHostLookup::Chosen() const
{
    std::vector<Row> chosen;
    // Bounded by both counts, so a list and m_rows of different lengths never index past either.
    for (int i = 0; i < lvRows->Items()->Count() && i < static_cast<int>(m_rows.size()); ++i)
        if (lvRows->Items()->Item(i)->Selected())
            chosen.push_back(m_rows[static_cast<std::size_t>(i)]);
    // Nothing selected in single selection: the focused item counts as chosen.
    if (chosen.empty() && !lvRows->MultiSelect() && lvRows->ItemFocused()) {
        const int index = lvRows->ItemFocused()->Index();
        if (index >= 0 && index < static_cast<int>(m_rows.size()))
            chosen.push_back(m_rows[static_cast<std::size_t>(index)]);
    }
    return chosen;
}

void TfrmHostLookup::edFilterChange(TObject*)
{
    if (m_filling)
        return;
    // The edit box holds ANSI text, so it is converted back to UTF-8 before it becomes the filter.
    m_filter = AnsiToUtf8(edFilter->Text());
    Reload();
}

void TfrmHostLookup::lvRowsDblClick(TObject*)
{
    // The window closes with OK only when Chosen returns something, the focused-item fallback
    // included.
    if (!Chosen().empty())
        SetModalResult(mrOk);
}

} // namespace kvtr::host
