#pragma once
// Event values: a callable with an identity (code, data), so that a handler can be read, saved,
// compared, restored and called, and the generic form of any event (TMethod) for access by name.

#include "platform/classes/TObject.h"
#include "platform/runtime/TSet.h"
#include "platform/runtime/Types.h"

#include <kvtr/Exception.h>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace kvtr {

/// A value that does not fit the property it is written to (wrong event type, wrong class).
KVTR_DECLARE_EXCEPTION(EPropertyError, Exception)

enum TShiftStateElem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateElem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

/// Any event, without its signature: what GetMethodProp returns and SetMethodProp takes.
/// Two methods are the same handler when code and data are equal.
struct TMethod {
    const void* Code = nullptr;
    const void* Data = nullptr;
    /// The typed callable (a std::function of the event's signature), shared by copies.
    std::shared_ptr<const void> Target;
    /// The event type the callable belongs to; checked when converting back.
    const std::type_info* Signature = nullptr;

    bool IsAssigned() const { return Target != nullptr; }
    explicit operator bool() const { return IsAssigned(); }
    bool operator==(const TMethod& other) const { return Code == other.Code && Data == other.Data; }
};

template <typename... Args>
class TEvent {
public:
    using Function = std::function<void(Args...)>;

    TEvent() = default;
    TEvent(std::nullptr_t) { }

    /// A handler that is a method of an object: code is the method, data the object, so that
    /// two events made from the same object and method compare equal.
    template <typename C, typename M>
        requires std::is_base_of_v<M, C>
    TEvent(C* object, void (M::*method)(Args...))
        : m_data(static_cast<const void*>(object))
    {
        if (!object || !method)
            return;
        static_assert(sizeof(method) >= sizeof(void*));
        std::memcpy(&m_code, &method, sizeof(void*));
        M* target = object;
        m_fn = std::make_shared<const Function>([target, method](Args... args) { (target->*method)(static_cast<Args&&>(args)...); });
    }

    /// A handler from any callable; its identity is its own (copies of this event compare equal).
    /// Pass data to tie it to an object.
    template <typename F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, TEvent>)
    explicit TEvent(F&& fn, const void* data = nullptr)
        : m_fn(std::make_shared<const Function>(static_cast<F&&>(fn)))
        , m_code(m_fn.get())
        , m_data(data)
    {
    }

    bool IsAssigned() const { return m_fn != nullptr; }
    explicit operator bool() const { return IsAssigned(); }
    const void* Code() const { return m_code; }
    const void* Data() const { return m_data; }
    bool operator==(const TEvent& other) const { return m_code == other.m_code && m_data == other.m_data; }

    /// Calls the handler; an unassigned event does nothing.
    void operator()(Args... args) const
    {
        if (m_fn)
            (*m_fn)(static_cast<Args&&>(args)...);
    }

    TMethod ToMethod() const
    {
        if (!m_fn)
            return {};
        return TMethod{m_code, m_data, m_fn, &typeid(TEvent)};
    }

    /// The typed event of a generic one; raises EPropertyError when the types differ.
    static TEvent FromMethod(const TMethod& method)
    {
        TEvent event;
        if (!method.Target)
            return event;
        if (!method.Signature || *method.Signature != typeid(TEvent))
            throw EPropertyError("Invalid property value: the event handler has another type");
        event.m_fn = std::static_pointer_cast<const Function>(method.Target);
        event.m_code = method.Code;
        event.m_data = method.Data;
        return event;
    }

private:
    std::shared_ptr<const Function> m_fn;
    const void* m_code = nullptr;
    const void* m_data = nullptr;
};

using TNotifyEvent = TEvent<TObject*>;
using TKeyEvent = TEvent<TObject*, Word&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

/// The type name a published event property reports, for the common event types.
template <typename E>
struct EventTypeName {
    static constexpr const char* Value = "TMethod";
};
template <> struct EventTypeName<TNotifyEvent> { static constexpr const char* Value = "TNotifyEvent"; };
template <> struct EventTypeName<TKeyEvent> { static constexpr const char* Value = "TKeyEvent"; };
template <> struct EventTypeName<TKeyPressEvent> { static constexpr const char* Value = "TKeyPressEvent"; };
template <> struct EventTypeName<TMouseEvent> { static constexpr const char* Value = "TMouseEvent"; };
template <> struct EventTypeName<TMouseMoveEvent> { static constexpr const char* Value = "TMouseMoveEvent"; };
template <> struct EventTypeName<TCloseEvent> { static constexpr const char* Value = "TCloseEvent"; };
template <> struct EventTypeName<TCloseQueryEvent> { static constexpr const char* Value = "TCloseQueryEvent"; };

/// Calls a generic method as a notify event (Sender only). Raises EPropertyError for another type.
inline void CallNotifyEvent(const TMethod& method, TObject* sender)
{
    TNotifyEvent::FromMethod(method)(sender);
}

} // namespace kvtr
