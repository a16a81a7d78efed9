#pragma once

#include "platform/classes/TObject.h"

namespace kvtr {

/// An object whose state can be copied from another (Assign).
class KVTR_API TPersistent : public TObject {
    KVTR_PUBLISHED
public:
    /// Copies source's state; raises EConvertError ("Cannot assign a X to a Y") when neither
    /// side knows the other. A null source is passed to AssignTo handling as in the original.
    virtual void Assign(const TPersistent* source);

protected:
    /// The other direction: source->AssignTo(this) is tried when this class does not know source.
    virtual void AssignTo(TPersistent* dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

} // namespace kvtr
