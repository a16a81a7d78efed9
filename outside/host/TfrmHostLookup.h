#pragma once
// The host's lookup window: a searchable list of the records of one master-data query, with
// single or multiple selection, OK and Cancel.

#include "demodb/DemoDatabase.h"
#include "demodb/MasterData.h"

#include "platform/forms/TForm.h"

#include <string>
#include <vector>

namespace kvtr {
class TButton;
class TEdit;
class TLabel;
class TListView;
} // namespace kvtr

namespace kvtr::host {

class TfrmHostLookup : public TForm {
    KVTR_PUBLISHED
public:
    using Row = demodb::MasterData::Row;

    /// Most rows the list shows at once; a filter narrows a longer list.
    static constexpr int RowLimit = 1000;

    /// A window whose texts are in language.
    TfrmHostLookup(TComponent* owner, const demodb::MasterData& master, demodb::Language language = demodb::Language::Chs);

    /// Fills the list with the records of table and query code that match keys and the filter
    /// text (UTF-8), with multiple or single selection.
    void Open(const std::string& table, const std::string& code, const std::vector<std::string>& keys,
              const std::string& filter, bool multiSelect);

    /// Shows the records whose first or second column contains text (UTF-8).
    void SetFilter(const std::string& text);
    /// The rows shown, UTF-8.
    const std::vector<Row>& Rows() const { return m_rows; }

    /// Selects the rows whose first column is one of codes (clearing the filter first); false
    /// when a code is not in the list. Single selection keeps the last one found.
    bool SelectCodes(const std::vector<std::string>& codes);
    /// The chosen rows, in list order.
    std::vector<Row> Chosen() const;

    TEdit* edFilter = nullptr;
    TListView* lvRows = nullptr;
    TLabel* lblCount = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;

private:
    void BuildControls();
    void Reload();
    void FillList();
    void edFilterChange(TObject* sender);
    void lvRowsDblClick(TObject* sender);

    const demodb::MasterData& m_master;
    demodb::Language m_language;
    std::string m_table;
    std::string m_code;
    std::vector<std::string> m_keys;
    std::string m_filter;
    std::vector<Row> m_rows;
    bool m_filling = false;
};

} // namespace kvtr::host
