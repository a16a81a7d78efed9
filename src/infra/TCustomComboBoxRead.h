#pragma once
// The language-file reader of a combo box: replacing the items would lose the selected item, so
// it is taken before and set again after.

#include "infra/TComponentRead.h"

namespace kvtr {

class TCustomComboBoxRead : public TComponentRead {
public:
    using TComponentRead::TComponentRead;
    void ReadAll() override;
};

} // namespace kvtr
