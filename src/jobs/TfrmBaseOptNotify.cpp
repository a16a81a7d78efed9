// The completion notice of the option layer: "完成后通知" with its button, which opens the
// recipients dialog. The earlier build has none of it (Edition.h): nothing here is linked into it.

#include "jobs/TfrmBaseOpt.h"

#include "jobs/NotifyList.h"
#include "jobs/TfrmNotify.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "platform/controls/TTabSheet.h"

namespace kvtr {

namespace {

// One integration setting of the server ("SimpleSQL" on VXRINTMA); value keeps its earlier text
// when the server answers no row.
void ReadIntegrationSetting(TfrmBaseGene& form, const char* sql, AnsiString& value)
{
    Variant reply;
    form.GetCounter("SimpleSQL", VarArrayOf({Variant(sql), Variant("MA003")}), reply);
    if (!reply.IsArray() || reply.DimCount() != 1 || reply.HighBound() < reply.LowBound())
        return;
    const Variant& row = reply[reply.LowBound()];
    if (row.IsArray() && row.DimCount() == 1 && row.HighBound() >= row.LowBound())
        value = row[row.LowBound()].IsEmptyOrNull() ? AnsiString() : row[row.LowBound()].ToString();
}

} // namespace

void TfrmBaseOpt::CreateNotifyControls()
{
    chkNotify = Make<TBitCheckBox>(this, tsOption2, "chkNotify");
    chkNotify->SetCaption("完成后通知");
    chkNotify->SetBounds(10, 162, 95, 17);
    chkNotify->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::chkNotifyClick));
    btnNotify = Make<TF2Button>(this, tsOption2, "btnNotify");
    btnNotify->SetAutoAlign(false);
    btnNotify->SetHint("选择需要通知的用户");
    btnNotify->SetGlyphIndex(39);
    btnNotify->SetBounds(108, 156, 23, 23);
    btnNotify->SetEnabled(false);
    btnNotify->SetOnClick(TNotifyEvent(this, &TfrmBaseOpt::btnNotifyClick));
}

void TfrmBaseOpt::chkNotifyClick(TObject*)
{
    btnNotify->SetEnabled(chkNotify->Checked());
    if (chkNotify->Checked() && NotifyText.empty())
        NotifyText = DefaultNotifyXml(UserID);
}

void TfrmBaseOpt::btnNotifyClick(TObject*)
{
    ReadIntegrationSetting(*this, "SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal' ", PortalEnabled);
    ReadIntegrationSetting(*this, "SELECT MA003 FROM VXRINTMA WHERE MA001='Portal WS' ", PortalAddress);
    auto* dialog = CreateComponent<TfrmNotify>(this, PortalEnabled, PortalAddress);
    TComponentGuard<TfrmNotify> guard(dialog);
    try {
        dialog->LoadList(NotifyText);
        if (dialog->ShowModal() == mrOk && guard)
            NotifyText = dialog->NotifyResult;
    } catch (...) {
        if (guard)
            dialog->Free();
        throw;
    }
    if (guard)
        dialog->Free();
}

} // namespace kvtr
