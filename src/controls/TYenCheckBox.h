#pragma once

#include "TBitCheckBox.h"

namespace kvtr {

/// The choice box of the selection panel (range or list).
class KVTR_API TYenCheckBox : public TBitCheckBox {
    KVTR_PUBLISHED
public:
    explicit TYenCheckBox(TComponent* owner);
    ~TYenCheckBox() override;
};

} // namespace kvtr
