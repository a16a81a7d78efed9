#pragma once
// The module's controller: creates the option form on demand, chains itself into the form's show,
// hide and destroy events to tell the host, and copies the form's result before it goes.

#include "platform/classes/Events.h"

#include <kvtr/TDLLBaseController.h>

namespace kvtr {

class TfrmBaseGene;

class TDLLRPCtrller : public TDLLBaseController {
public:
    TDLLRPCtrller();
    ~TDLLRPCtrller() override;

    WideString GetFormVersion() override;
    WordBool GetVisible() override;
    void SetVisible(WordBool value) override;
    ControllerWindowHandle GetWindowHandle() override;
    std::int32_t Execute(const Variant& params) override;
    std::int32_t RunWithParams(const Variant& params) override;
    std::int32_t PassParam(std::int32_t kind, std::int32_t reserved, const Variant& value) override;
    Variant ShowModalForm() override;
    void FreeForm() override;
    std::int32_t GetResults(Variant& value) override;
    bool FormFreed() override;

    void DoFormShow(TObject* sender) override;
    void DoFormHide(TObject* sender) override;
    void DoFormDestroy(TObject* sender) override;

    /// The option form, or null.
    TfrmBaseGene* Form = nullptr;
    TNotifyEvent SavedOnShow;
    TNotifyEvent SavedOnHide;
    TNotifyEvent SavedOnDestroy;

private:
    /// Whether windows can be shown: the toolkit's application exists or was made now. When
    /// not, says why where it can still be read.
    bool CanShowForms();
    /// Runs the events waiting in an application the module made (none runs them otherwise).
    void ServeOwnEvents();
    void CreateForm();
    void ChainFormEvents();
    std::int32_t PassHostRequest(const Variant& request);
};

} // namespace kvtr
