#pragma once
// Types and constants shared by every control: alignment, modal results, control styles.

#include "platform/classes/PropertyTable.h"
#include "platform/runtime/TSet.h"

#include <kvtr/Exception.h>

namespace kvtr {

/// An operation a control cannot do in its state ("Cannot focus a disabled or invisible window").
KVTR_DECLARE_EXCEPTION(EInvalidOperation, Exception)

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
inline constexpr const char* AlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
inline constexpr EnumType AlignType{"TAlign", AlignNames};

/// The sides of its parent a control keeps its distance to when the parent is resized; with
/// both sides of a direction it stretches, with neither it keeps its place in the middle.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
inline constexpr const char* AnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom"};
inline constexpr EnumType AnchorKindType{"TAnchorKind", AnchorNames};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
inline constexpr const char* AlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
inline constexpr EnumType AlignmentType{"TAlignment", AlignmentNames};

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

/// What a control does by itself. csClickEvents: a left press and release inside it is a Click.
enum TControlStyleElem { csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csSetCaption };
using TControlStyle = TSet<TControlStyleElem>;

inline constexpr const char* ShiftStateNames[] = {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"};
inline constexpr EnumType ShiftStateType{"TShiftStateElem", ShiftStateNames};

} // namespace kvtr
