#include "TVxSpinEdit.h"

#include <platform/runtime/SysUtils.h>

namespace kvtr {

namespace {

// Position of sign after the first character, npos when there is none there.
std::size_t MisplacedSign(const AnsiString& text, char sign)
{
    return text.size() > 1 ? text.find(sign, 1) : AnsiString::npos;
}

} // namespace

const PropertyTable& TVxSpinEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TVxSpinEdit", TSpinEdit::Published(), {});
    return table;
}

TVxSpinEdit::TVxSpinEdit(TComponent* owner)
    : TSpinEdit(owner)
{
}

TVxSpinEdit::~TVxSpinEdit() = default;

void TVxSpinEdit::DoExit()
{
    if (m_outOfRange == TOutOfRange::Keep)
        TCustomEdit::DoExit();
    else
        TSpinEdit::DoExit();
}

void TVxSpinEdit::Change()
{
    // The misplaced sign itself is removed (for a sign typed at the end, the last character),
    // so a sign typed between digits costs no digit. Setting the text runs Change again, and
    // that inner run reports the clean text.
    for (char sign : {'+', '-'}) {
        const AnsiString text = Text();
        if (const std::size_t at = MisplacedSign(text, sign); at != AnsiString::npos) {
            SetText(text.substr(0, at) + text.substr(at + 1));
            return;
        }
    }
    if (!Trim(Text()).empty())
        TSpinEdit::Change();
}

} // namespace kvtr
