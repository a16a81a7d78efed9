#pragma once
// The exception classes of the runtime. Messages are byte strings in the machine's ANSI code page.

#include <kvtr/Export.h>

#include <stdexcept>
#include <string>

namespace kvtr {

/// Base of every exception the runtime raises; Message() is what a dialog shows.
class KVTR_API Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
    {
    }
    ~Exception() override; // defined in the runtime, where the type information then lives
    std::string Message() const { return what(); }
    /// The class name as the original runtime would name it ("EConvertError" ...).
    virtual const char* ClassName() const { return "Exception"; }
};

#define KVTR_DECLARE_EXCEPTION(Name, Base)                          \
    class KVTR_API Name : public Base {                             \
    public:                                                         \
        using Base::Base;                                           \
        const char* ClassName() const override { return #Name; }    \
    };

// The runtime's own exception classes: their destructors are defined in the runtime,
// so that their type information is not exported again by every library that raises them.
#define KVTR_DECLARE_RUNTIME_EXCEPTION(Name, Base)                  \
    class KVTR_API Name : public Base {                             \
    public:                                                         \
        using Base::Base;                                           \
        ~Name() override;                                           \
        const char* ClassName() const override { return #Name; }    \
    };

/// A value that cannot be converted to the wanted type ("'abc' is not a valid integer value").
KVTR_DECLARE_RUNTIME_EXCEPTION(EConvertError, Exception)
/// A variant of a type that cannot be converted, or an array index out of bounds.
KVTR_DECLARE_RUNTIME_EXCEPTION(EVariantError, Exception)
/// An automation call failed: unknown name, or the object raised.
KVTR_DECLARE_RUNTIME_EXCEPTION(EOleError, Exception)
/// A format string and its arguments do not match.
KVTR_DECLARE_RUNTIME_EXCEPTION(EFormatError, Exception)
/// A file or stream could not be read or written.
KVTR_DECLARE_RUNTIME_EXCEPTION(EInOutError, Exception)
/// A list index out of range.
KVTR_DECLARE_RUNTIME_EXCEPTION(EListError, Exception)

} // namespace kvtr
