#pragma once
// The spin edit that refuses a sign typed after the first character.

#include <platform/controls/TSpinEdit.h>

namespace kvtr {

class KVTR_API TVxSpinEdit : public TSpinEdit {
    KVTR_PUBLISHED
public:
    explicit TVxSpinEdit(TComponent* owner);
    ~TVxSpinEdit() override;

protected:
    /// Drops a "+" or "-" found after the first character, then runs OnChange unless the text
    /// is blank; so every OnChange sees a text without a misplaced sign.
    void Change() override;
};

} // namespace kvtr
