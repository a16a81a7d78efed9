/*
 * Parses an edit mask into one slot per shown place and converts between three forms of a field's
 * content: the value without literals, the Text (with or without literals, as the save field
 * says), and the edit text, which has one character per slot with literals in place and the blank
 * character in empty places. Only the constructor sets slots and settings; the other methods read
 * them. Layout is the shared step that spreads a value over the typing places.
 */
#include "platform/runtime/MaskFormat.h"

namespace kvtr {

namespace {

bool IsMaskChar(QChar c)
{
    switch (c.unicode()) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}

bool IsRequired(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('L') || c == QLatin1Char('A') || c == QLatin1Char('C');
}

} // namespace

MaskFormat::MaskFormat(const QString& editMask)
{
    // The case mode carries forward and is stamped onto each later typing place, so '>' changes
    // only what comes after it.
    Case caseMode = Case::None;
    int i = 0;
    for (; i < editMask.size(); ++i) {
        const QChar c = editMask[i];
        // An escaped ';' never reaches this test, because the backslash branch consumes it as a
        // literal; a backslash as the mask's last character falls through and becomes a literal
        // backslash itself.
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('\\') && i + 1 < editMask.size()) {
            m_slots.push_back({true, editMask[++i], false, Case::None});
        } else if (c == QLatin1Char('!')) {
            m_leadingBlanks = true;
        } else if (c == QLatin1Char('<') && i + 1 < editMask.size() && editMask[i + 1] == QLatin1Char('>')) {
            caseMode = Case::None;
            ++i;
        } else if (c == QLatin1Char('<')) {
            caseMode = Case::Lower;
        } else if (c == QLatin1Char('>')) {
            caseMode = Case::Upper;
        } else if (c == QLatin1Char('_')) {
            m_slots.push_back({true, QLatin1Char(' '), false, Case::None});
        } else if (IsMaskChar(c)) {
            m_slots.push_back({false, c, IsRequired(c), caseMode});
        } else {
            m_slots.push_back({true, c, false, Case::None});
        }
    }
    // The fields after the mask: whether literals are saved, then the blank character.
    const QString rest = editMask.mid(i + 1);
    // Only a ';' that ended the loop brings a save field. With "(999)000;0;_" rest is "0;_", so
    // literals are not saved and the blank is '_'. Only a save field starting with '0' turns
    // saving off, and without a second ';' the blank keeps its default.
    if (i < editMask.size()) {
        const qsizetype second = rest.indexOf(QLatin1Char(';'));
        const QString save = second < 0 ? rest : rest.left(second);
        m_saveLiterals = !(save.size() > 0 && save[0] == QLatin1Char('0'));
        if (second >= 0 && second + 1 < rest.size())
            m_blank = rest[second + 1];
    }
}

bool MaskFormat::IsLiteral(int position) const
{
    return position >= 0 && position < Length() && m_slots[static_cast<std::size_t>(position)].Literal;
}

int MaskFormat::NextInput(int position) const
{
    for (int p = std::max(0, position); p < Length(); ++p)
        if (!m_slots[static_cast<std::size_t>(p)].Literal)
            return p;
    return -1;
}

int MaskFormat::PreviousInput(int position) const
{
    // Starts one place before position, so position itself is never returned; a position past the
    // end starts at the last place.
    for (int p = std::min(position, Length()) - 1; p >= 0; --p)
        if (!m_slots[static_cast<std::size_t>(p)].Literal)
            return p;
    return -1;
}

QChar MaskFormat::Accept(int position, QChar c) const
{
    if (position < 0 || position >= Length())
        return {};
    const Slot& slot = m_slots[static_cast<std::size_t>(position)];
    if (slot.Literal)
        return {};
    bool ok = false;
    switch (slot.Char.unicode()) {
    case '0': case '9':
        ok = c.isDigit();
        break;
    case '#':
        ok = c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
        break;
    case 'L': case 'l':
        ok = c.isLetter();
        break;
    case 'A': case 'a':
        ok = c.isLetterOrNumber();
        break;
    default:
        ok = c.isPrint();
        break;
    }
    if (!ok)
        return {};
    if (slot.CaseMode == Case::Upper)
        return c.toUpper();
    if (slot.CaseMode == Case::Lower)
        return c.toLower();
    return c;
}

QString MaskFormat::BlankEditText() const
{
    return Layout(QString(), m_blank);
}

QString MaskFormat::Layout(const QString& value, QChar blank) const
{
    // The value's characters fill the typing places in order; with leading blanks the value is
    // laid out from the right instead, so that missing characters leave blanks at the front.
    QString out(Length(), blank);
    int inputs = 0;
    for (const Slot& s : m_slots)
        inputs += s.Literal ? 0 : 1;
    // Example with mask "(999)000", six typing places, value "12": without ! next starts at 0 and
    // gives "(12_)___"; with ! next starts at -4, so only the last two places are filled, giving
    // "(___)_12".
    int next = m_leadingBlanks ? static_cast<int>(value.size()) - inputs : 0;
    for (int p = 0; p < Length(); ++p) {
        const Slot& slot = m_slots[static_cast<std::size_t>(p)];
        if (slot.Literal) {
            out[p] = slot.Char;
            continue;
        }
        if (next >= 0 && next < value.size()) {
            const QChar c = value[next];
            out[p] = c == QLatin1Char(' ') ? blank : c;
        }
        ++next;
    }
    return out;
}

QString MaskFormat::EditTextFromText(const QString& text) const
{
    // With saved literals Text already lines up with the mask place by place, so each non-space
    // character is copied to the same position and the literals come from the mask.
    if (!m_saveLiterals)
        return Layout(text, m_blank);
    QString out = BlankEditText();
    for (int p = 0; p < Length() && p < text.size(); ++p) {
        if (!m_slots[static_cast<std::size_t>(p)].Literal && text[p] != QLatin1Char(' '))
            out[p] = text[p];
    }
    return out;
}

QString MaskFormat::RemoveLiterals(const QString& editText) const
{
    QString value;
    for (int p = 0; p < Length(); ++p) {
        if (m_slots[static_cast<std::size_t>(p)].Literal)
            continue;
        value += p < editText.size() ? editText[p] : m_blank;
    }
    // Only blanks at the end, or at the front under !, are dropped; blanks between characters stay
    // and become spaces.
    if (m_leadingBlanks) {
        qsizetype first = 0;
        while (first < value.size() && value[first] == m_blank)
            ++first;
        value = value.mid(first);
    } else {
        qsizetype end = value.size();
        while (end > 0 && value[end - 1] == m_blank)
            --end;
        value.truncate(end);
    }
    value.replace(m_blank, QLatin1Char(' '));
    return value;
}

QString MaskFormat::TextFromEditText(const QString& editText) const
{
    const QString value = RemoveLiterals(editText);
    // Example with "(999)000;1;_": the edit text "(12_)___" gives the value "12", and laying it
    // out again gives the Text "(12 )   ".
    return m_saveLiterals ? Layout(value, QLatin1Char(' ')) : value;
}

bool MaskFormat::Validate(const QString& editText, int& position) const
{
    for (int p = 0; p < Length(); ++p) {
        const Slot& slot = m_slots[static_cast<std::size_t>(p)];
        // A place past the edit text's end, or one holding the blank or a space, is empty;
        // optional places are never checked.
        if (slot.Required && (p >= editText.size() || editText[p] == m_blank || editText[p] == QLatin1Char(' '))) {
            position = p;
            return false;
        }
    }
    position = -1;
    return true;
}

QString MaskFormat::FormatMaskText(const QString& editMask, const QString& value)
{
    // Example with "(999)000;0;_" and "12345": the edit text is "(123)45_" and the returned Text
    // is "12345".
    const MaskFormat mask(editMask);
    return mask.TextFromEditText(mask.EditTextFromText(value));
}

} // namespace kvtr
