// The base half of the controller contract: the notifications every controller raises.

#include <kvtr/TDLLBaseController.h>

namespace kvtr {

TDLLBaseController::TDLLBaseController() = default;

TDLLBaseController::~TDLLBaseController() = default;

void TDLLBaseController::DoFormCreated()
{
    FireEvent(ControllerFormCreated);
}

// The sender is not passed on: the handler receives only the event code and this controller.
void TDLLBaseController::DoFormShow(TObject*)
{
    FireEvent(ControllerFormShown);
}

void TDLLBaseController::DoFormHide(TObject*)
{
    FireEvent(ControllerFormHidden);
}

void TDLLBaseController::DoFormDestroy(TObject*)
{
    FireEvent(ControllerFormDestroyed);
}

void TDLLBaseController::DoCustomEvent()
{
    FireEvent(ControllerCustomEvent);
}

// Each Do method passes its own code here. With no OnControllerEvent assigned the notification is
// dropped.
void TDLLBaseController::FireEvent(std::int32_t code)
{
    if (OnControllerEvent)
        OnControllerEvent(code, this);
}

void TDLLBaseController::Reserved()
{
}

} // namespace kvtr
