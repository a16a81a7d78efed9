#pragma once

#include <kvtr/Export.h>

#include <QString>

#include <vector>

namespace kvtr {

/// An edit mask in the original toolkit's format: "mask;save;blank", for example "9999/99/99;1; ".
/// Mask characters: 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional
/// letter, A letter or digit, a optional letter or digit, C any character, c optional any; > and <
/// switch the case of what follows (<> ends it), ! keeps optional blanks at the front of the text,
/// \ makes the next character a literal, _ stands for a blank literal; any other character is a
/// literal. save "0" leaves the literals out of Text; blank is the character shown in empty places
/// (default "_"). Works on shown text, one character per place.
class KVTR_API MaskFormat {
public:
    MaskFormat() = default;
    explicit MaskFormat(const QString& editMask);

    /// True when the mask has any place at all.
    bool IsMasked() const { return !m_slots.empty(); }
    bool SaveLiterals() const { return m_saveLiterals; }
    QChar Blank() const { return m_blank; }
    int Length() const { return static_cast<int>(m_slots.size()); }
    bool IsLiteral(int position) const;
    /// The first typing place at or after position, -1 when none.
    int NextInput(int position) const;
    /// The last typing place before position, -1 when none.
    int PreviousInput(int position) const;
    /// The character as it goes into the place (case applied), or a null QChar when refused.
    QChar Accept(int position, QChar c) const;

    /// The edit text of an empty field: literals and blanks.
    QString BlankEditText() const;
    /// The edit text for a Text value (literals at their places when they are saved, otherwise
    /// the value's characters fill the places in order).
    QString EditTextFromText(const QString& text) const;
    /// Text of an edit text: the places' characters with blanks read as spaces (blanks at the end
    /// dropped, or at the front with !), then laid out again with the literals when they are saved.
    QString TextFromEditText(const QString& editText) const;
    /// The value with the literals removed, blanks as spaces (trailing ones dropped).
    QString RemoveLiterals(const QString& editText) const;
    /// True when every required place holds a character; else position is the first empty one.
    bool Validate(const QString& editText, int& position) const;

    /// Formats a value with a mask as the toolkit's FormatMaskText does.
    static QString FormatMaskText(const QString& editMask, const QString& value);

private:
    enum class Case { None, Upper, Lower };
    struct Slot {
        bool Literal = false;
        QChar Char;           ///< the literal, or the mask character
        bool Required = false;
        Case CaseMode = Case::None;
    };
    QString Layout(const QString& value, QChar blank) const;

    std::vector<Slot> m_slots;
    bool m_saveLiterals = true;
    bool m_leadingBlanks = false;
    QChar m_blank = QLatin1Char('_');
};

} // namespace kvtr
