#include "module/TDLLRPCtrller.h"

#include "framework/TfrmBaseGene.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "module/GetController.h"
#include "platform/forms/GuiApplication.h"
#include "platform/runtime/CodePage.h"

#include <kvtr/Exception.h>

#include <cstdio>

namespace kvtr {

namespace {

TDLLBaseController* CreateRPCtrller()
{
    return new TDLLRPCtrller();
}

// The controller class of this module, registered while the library initialises.
const bool Registered = (DLLControllerClass = &CreateRPCtrller, true);

} // namespace

TDLLRPCtrller::TDLLRPCtrller() = default;

TDLLRPCtrller::~TDLLRPCtrller()
{
    if (Form)
        FreeForm();
}

WideString TDLLRPCtrller::GetFormVersion()
{
    return Form ? AnsiToWide(Form->FormVersion) : WideString();
}

WordBool TDLLRPCtrller::GetVisible()
{
    return Form && Form->Visible() ? WordTrue : WordFalse;
}

void TDLLRPCtrller::SetVisible(WordBool value)
{
    if (!Form)
        return;
    try {
        Form->SetVisible(value != 0);
        if (value != 0) {
            if (Form->WindowState() == wsMinimized)
                Form->SetWindowState(wsNormal);
            Form->BringToFront();
            // No host loop runs the events of an application the module made: the form is
            // served here until it is hidden or gone.
            if (OwnsGuiApplication())
                ServeEventsWhile([this] { return Form && Form->Visible(); });
        }
    } catch (...) {
        // A failure while showing stays inside the module; the host sees the form's state.
    }
}

ControllerWindowHandle TDLLRPCtrller::GetWindowHandle()
{
    return Form ? static_cast<ControllerWindowHandle>(Form->Handle()) : 0;
}

void TDLLRPCtrller::CreateForm()
{
    TfrmBaseGene* form = frmBaseGeneClass();
    try {
        form->SetModulePath(ModuleFileName());
        form->HostApp = HostApp;
    } catch (...) {
        // A form that could not be set up is not handed to the host half built.
        form->Free();
        throw;
    }
    Form = form;
    DoFormCreated();
}

bool TDLLRPCtrller::CanShowForms()
{
    AnsiString reason;
    if (EnsureGuiApplication(reason))
        return true;
    // No window can carry this message: it goes to the error output and the module's log, with
    // the build that wrote it (sites run the current and the earlier one).
    const AnsiString text = AnsiString("Kvtr58C ") + Edition::FileVersion + ": the option form cannot be shown: " + reason;
    std::fprintf(stderr, "%s\n", text.c_str());
    WriteAlertLog("Kvtr58C", text, "D");
    return false;
}

void TDLLRPCtrller::ServeOwnEvents()
{
    // Without a host loop, what a form left queued (a close request, its release after closing)
    // runs before the call returns, so the host finds the form's state and results as they are.
    if (!OwnsGuiApplication())
        return;
    try {
        ServePendingEvents();
    } catch (...) {
        // A handler that raised while its event ran has reported it; the call's result stands.
    }
}

void TDLLRPCtrller::ChainFormEvents()
{
    // Save the form's own handlers only: a handler of this controller found on the form (a
    // repeated Execute) is never saved, so a chained handler never calls itself.
    const TNotifyEvent show(this, &TDLLBaseController::DoFormShow);
    const TNotifyEvent hide(this, &TDLLBaseController::DoFormHide);
    const TNotifyEvent destroy(this, &TDLLBaseController::DoFormDestroy);
    if (!(Form->OnShow() == show))
        SavedOnShow = Form->OnShow();
    Form->SetOnShow(show);
    if (!(Form->OnHide() == hide))
        SavedOnHide = Form->OnHide();
    Form->SetOnHide(hide);
    if (!(Form->OnDestroy() == destroy))
        SavedOnDestroy = Form->OnDestroy();
    Form->SetOnDestroy(destroy);
}

std::int32_t TDLLRPCtrller::Execute(const Variant& params)
{
    // The two internal errors are the only failures that reach the host.
    if (!Form && !frmBaseGeneClass)
        throw Exception("VXR DLL Internal Error :\rNot Assign \"frmBaseGeneClass\" varible");
    std::int32_t result = -1;
    try {
        if (!Form && !CanShowForms())
            return -1;
        if (!Form)
            CreateForm();
        ChainFormEvents();
        if (Form->InitFromHost(params))
            result = 0;
    } catch (...) {
        // The form has shown or recorded its own message; the host only sees the failure.
        result = -1;
    }
    ServeOwnEvents();
    return result;
}

std::int32_t TDLLRPCtrller::PassHostRequest(const Variant& request)
{
    try {
        Form->ApplyHostRequest(request);
        return 0;
    } catch (...) {
        return -1; // a request the form cannot use fails without leaving the module
    }
}

std::int32_t TDLLRPCtrller::RunWithParams(const Variant& params)
{
    if (!Form || !params.IsArray())
        return -1;
    try {
        // Reading an element the array does not have fails the call.
        return PassHostRequest(VarArrayOf({Variant(true), params[1]}));
    } catch (...) {
        return -1;
    }
}

std::int32_t TDLLRPCtrller::PassParam(std::int32_t kind, std::int32_t, const Variant& value)
{
    if (!Form || (kind != 5 && kind != 9))
        return -1;
    return PassHostRequest(VarArrayOf({Variant(false), value}));
}

Variant TDLLRPCtrller::ShowModalForm()
{
    if (!Form)
        return Variant(static_cast<int>(mrCancel));
    Variant result(static_cast<int>(mrCancel));
    try {
        result = Variant(static_cast<int>(Form->ShowModal()));
    } catch (...) {
        // A failure while shown ends like a cancel.
    }
    ServeOwnEvents();
    return result;
}

void TDLLRPCtrller::FreeForm()
{
    if (!Form || Form->IsDestroying())
        return;
    TfrmBaseGene* form = Form;
    try {
        form->Free();
    } catch (...) {
        // Freeing never reports to the host; the destroy handler has cleared the reference.
    }
    Form = nullptr;
}

std::int32_t TDLLRPCtrller::GetResults(Variant& value)
{
    if (!Form)
        return -1;
    VariantArray results(0, 3);
    results[0] = Form->UserID;
    results[1] = Form->CompanyID;
    results[2] = Form->ProgramCode;
    results[3] = Form->ProgramName;
    value = Variant(std::move(results));
    return 0;
}

bool TDLLRPCtrller::FormFreed()
{
    return Form == nullptr;
}

void TDLLRPCtrller::DoFormShow(TObject* sender)
{
    SavedOnShow(sender);
    TDLLBaseController::DoFormShow(sender);
}

void TDLLRPCtrller::DoFormHide(TObject* sender)
{
    SavedOnHide(sender);
    TDLLBaseController::DoFormHide(sender);
}

void TDLLRPCtrller::DoFormDestroy(TObject* sender)
{
    if (Form) {
        ResultCode = Form->ResultCode;
        ResultValue = Form->ResultValue;
        SavedOnDestroy(sender);
        TDLLBaseController::DoFormDestroy(sender);
    }
    Form = nullptr;
}

} // namespace kvtr
