#pragma once
// The module's entry point and the two class variables it depends on.

#include <kvtr/TDLLBaseController.h>

namespace kvtr {

class TfrmBaseGene;

/// Makes a controller; the controller class of the module.
using TControllerClass = TDLLBaseController* (*)();
/// Makes an option form with no owner; the form class of the module.
using TFormClass = TfrmBaseGene* (*)();

/// The controller class GetController instantiates; set while the library initialises.
extern TControllerClass DLLControllerClass;
/// The option form class the controller creates; set by the library's main block.
extern TFormClass frmBaseGeneClass;

/// The full path of this library file (empty when it cannot be found).
AnsiString ModuleFileName();

} // namespace kvtr

/// The module's only export: a new controller, owned by the caller. Raises kvtr::Exception
/// "VXR DLL Internal Error" when no controller class is registered.
extern "C" KVTR_API kvtr::TDLLBaseController* GetController();
