#pragma once
// The spin edit that refuses a sign typed after the first character.

#include <platform/controls/TSpinEdit.h>

namespace kvtr {

/// What leaving a spin edit does with a number outside MinValue..MaxValue: the toolkit's spin
/// edit moves it to the nearer bound; a form that checks the number itself and refuses it with a
/// message keeps it as typed, so that the person sees what was refused and corrects it.
enum class TOutOfRange { Clamp, Keep };

class KVTR_API TVxSpinEdit : public TSpinEdit {
    KVTR_PUBLISHED
public:
    explicit TVxSpinEdit(TComponent* owner);
    ~TVxSpinEdit() override;

    TOutOfRange OutOfRange() const { return m_outOfRange; }
    void SetOutOfRange(TOutOfRange outOfRange) { m_outOfRange = outOfRange; }

    void DoExit() override;

protected:
    /// Drops a "+" or "-" found after the first character, then runs OnChange unless the text
    /// is blank; so every OnChange sees a text without a misplaced sign.
    void Change() override;

private:
    TOutOfRange m_outOfRange = TOutOfRange::Clamp;
};

} // namespace kvtr
