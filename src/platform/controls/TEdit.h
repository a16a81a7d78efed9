#pragma once

#include "platform/controls/TCustomEdit.h"

namespace kvtr {

/// The single-line edit.
class KVTR_API TEdit : public TCustomEdit {
    KVTR_PUBLISHED
public:
    explicit TEdit(TComponent* owner);
    ~TEdit() override;
};

} // namespace kvtr
