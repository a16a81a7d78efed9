#pragma once
// The portal users dialog: one row per user of the portal, the chosen row is the result.

#include "framework/TfrmVXDialog.h"
#include "jobs/PortalUsers.h"

namespace kvtr {

class TBitBtn;
class TStringGrid;

class TfrmPortalUser : public TfrmVXDialog {
    KVTR_PUBLISHED
public:
    explicit TfrmPortalUser(TComponent* owner);
    ~TfrmPortalUser() override;

    TStringGrid* grUser = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

    /// One grid row per user (rows 1 to n).
    void SetUsers(const std::vector<PortalUser>& users);
    /// [code, name] of the current row, taken when the dialog closes.
    const PortalUser& Result() const { return m_result; }

private:
    void FormClose(TObject* sender, TCloseAction& action);

    PortalUser m_result;
};

} // namespace kvtr
