#pragma once
// The contract between the host program and a report module: the controller object that the
// module's single export GetController hands out. A host compiles against this header alone and
// reaches every operation through the virtual table, so the order of the fields and of the virtual
// operations below is part of the contract and must not change.

#include <kvtr/Export.h>
#include <kvtr/Variant.h>

#include <cstdint>
#include <functional>

namespace kvtr {

class TObject;
class TDLLBaseController;

/// A 16-bit Boolean of the contract: 0 is false, -1 is true.
using WordBool = std::int16_t;
inline constexpr WordBool WordTrue = -1;
inline constexpr WordBool WordFalse = 0;

/// A window handle as the controller reports it (0 for none).
using ControllerWindowHandle = std::intptr_t;

/// The host's notification handler, called with a notification code and the controller.
using TControllerEvent = std::function<void(std::int32_t code, TDLLBaseController* sender)>;

/// Notification codes passed to OnControllerEvent.
inline constexpr std::int32_t ControllerFormCreated = 0x100;   ///< 256: the form was created (not yet initialised)
inline constexpr std::int32_t ControllerFormShown = 0x110;     ///< 272: the form is being shown
inline constexpr std::int32_t ControllerFormHidden = 0x120;    ///< 288: the form is being hidden
inline constexpr std::int32_t ControllerFormDestroyed = 0x130; ///< 304: the form is being destroyed; results are valid
inline constexpr std::int32_t ControllerCustomEvent = 0x140;   ///< 320: reserved

/// Result codes of a closed form.
inline constexpr std::int32_t ControllerResultNone = 0;      ///< neither submitted nor cancelled
inline constexpr std::int32_t ControllerResultSubmitted = 1; ///< a job was submitted; ResultValue holds its identifier
inline constexpr std::int32_t ControllerResultCancelled = 2; ///< the user cancelled

/// The controller through which a host drives a report module's option form. Every operation
/// except Execute is harmless when no form exists. Nothing raised inside the module reaches the
/// host, except the two "VXR DLL Internal Error" exceptions (kvtr::Exception) of a module whose
/// controller or form class is not registered. The module exports none of the class's symbols: a
/// host only calls through the virtual table of an object that GetController made.
class TDLLBaseController {
public:
    TDLLBaseController();
    TDLLBaseController(const TDLLBaseController&) = delete;
    TDLLBaseController& operator=(const TDLLBaseController&) = delete;

    /// The host's application automation object; store it before the first Execute.
    Variant HostApp;
    /// Copied from the form when it is destroyed: 1 submitted, 2 cancelled, 0 neither.
    std::int32_t ResultCode = 0;
    /// Copied from the form when it is destroyed: the job identifier of the last submission.
    Variant ResultValue;
    /// Called for every notification (codes 256, 272, 288, 304, 320).
    TControllerEvent OnControllerEvent;

    // 1-11: implemented by the module's controller class.
    /// The form's version text; empty without a form.
    virtual WideString GetFormVersion() = 0;
    /// The form's visibility (0 / -1); false without a form.
    virtual WordBool GetVisible() = 0;
    /// Shows (restoring a minimised form and bringing it to the front) or hides the form. A host
    /// that made no application object of the toolkit runs no loop for the form: showing it then
    /// serves the form until it is hidden or gone.
    virtual void SetVisible(WordBool value) = 0;
    /// The form's window handle; 0 without a form.
    virtual ControllerWindowHandle GetWindowHandle() = 0;
    /// Creates the form when none exists and initialises it from params
    /// ([0] user, [1] company, [2] database, [3] host window, [4] extra). 0 on success, -1 on failure.
    /// A host without the toolkit's application object gets one made by the module; when no window
    /// can be shown (no display, or an application without windows) Execute fails with a message
    /// on the error output and in the module's alert log.
    virtual std::int32_t Execute(const Variant& params) = 0;
    /// Passes [true, params[1]] to the form's host-request entry; 0 when that succeeded, else -1.
    virtual std::int32_t RunWithParams(const Variant& params) = 0;
    /// For kind 5 or 9 passes [false, value] to the form's host-request entry; 0 when that succeeded, else -1.
    virtual std::int32_t PassParam(std::int32_t kind, std::int32_t reserved, const Variant& value) = 0;
    /// Shows the form modally and returns its modal result (an integer); 2 without a form.
    virtual Variant ShowModalForm() = 0;
    /// Frees the form, unless none exists or it is already being destroyed.
    virtual void FreeForm() = 0;
    /// value := [user, company, program code, program name]; -1 (value untouched) without a form.
    virtual std::int32_t GetResults(Variant& value) = 0;
    /// True when no form exists.
    virtual bool FormFreed() = 0;

    // 12-18: implemented here.
    /// Raises 256.
    virtual void DoFormCreated();
    /// The form's show handler: raises 272.
    virtual void DoFormShow(TObject* sender);
    /// The form's hide handler: raises 288.
    virtual void DoFormHide(TObject* sender);
    /// The form's destroy handler: raises 304.
    virtual void DoFormDestroy(TObject* sender);
    /// Raises 320.
    virtual void DoCustomEvent();
    /// Calls OnControllerEvent with (code, this) when the host assigned one.
    virtual void FireEvent(std::int32_t code);
    /// Does nothing.
    virtual void Reserved();

    /// Frees the controller (and its form, when one still exists).
    virtual ~TDLLBaseController();
};

/// The signature of the module's export "GetController": a new controller owned by the caller.
using GetControllerProc = TDLLBaseController* (*)();
inline constexpr const char* GetControllerName = "GetController";

} // namespace kvtr
