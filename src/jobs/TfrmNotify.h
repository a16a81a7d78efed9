#pragma once
// The recipients dialog: the people notified when a job is done and the channels for each.

#include "framework/TVXForm.h"
#include "jobs/NotifyList.h"
#include "jobs/PortalUsers.h"

namespace kvtr {

class TBitBtn;
class TMemo;
class TStringAlignGrid;
class TfrmBaseGene;

class TfrmNotify : public TVXForm {
    KVTR_PUBLISHED
public:
    /// owner's lookup window gives the system's users. The portal is used when portalEnabled is
    /// "Y" and portalAddress is not empty.
    TfrmNotify(TfrmBaseGene* owner, const AnsiString& portalEnabled, const AnsiString& portalAddress);
    ~TfrmNotify() override;

    TStringAlignGrid* grReceive = nullptr;
    /// Hidden: the type lines ("1." system user, "5." portal user) and the hint of column 0.
    TMemo* me01 = nullptr;
    TMemo* me04 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

    AnsiString PortalEnabled;
    AnsiString PortalAddress;
    /// The notification text built on OK; "N" when no row has a code.
    AnsiString NotifyResult;

    /// The one type line of column 4: portal users when the portal is used, else system users.
    AnsiString TypeLine() const;
    bool PortalUsed() const { return PortalEnabled == "Y" && !PortalAddress.empty(); }

    /// Fills the grid from a notification text (a text that is not XML gives one empty row).
    void LoadList(const AnsiString& text);
    /// Picks a recipient for the current row (column 0 of a data row only).
    void PickRecipient();

    void BitBtn1Click(TObject* sender);
    /// Warns when an e-mail or an SMS is asked for a recipient without an address or a number.
    void WarnOfMissingAddresses(const std::vector<NotifyRecipient>& list);
    void grReceiveKeyDown(TObject* sender, Word& key, TShiftState shift);
    void grReceiveSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void grReceiveEditButtonClick(TObject* sender);

private:
    void CreateControls();
    void FitColumnTitles();
    void DoShow() override;
    void PickSystemUser(int row);
    /// False when the portal gave no list (a message says why): the system's users are offered.
    bool PickPortalUser(int row);
    bool FetchPortalUsers(std::vector<PortalUser>& users);
    void PutRecipient(int row, const AnsiString& code, const AnsiString& name);
    void DeleteRow(int row);
    /// The line of me01 that starts with the type's character.
    AnsiString TypeLineOf(const AnsiString& type) const;
    void ShowColumnHint(int col);

    TfrmBaseGene* m_form = nullptr;
};

} // namespace kvtr
