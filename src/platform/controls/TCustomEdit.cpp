/*
 * Keeps an edit control's text as charset bytes in m_text and shows it in a QLineEdit through
 * ToScreenText. Typing arrives through textEdited at UserEdited, which applies CharCase and
 * MaxLength; AcceptEdit then stores the text, marks it modified and runs Change. Code changes go
 * through SetControlText or SetSelText and then PushText. Callers see selection positions as byte
 * offsets, while the widget uses character positions, so ByteOffset and ScreenOffset convert
 * between the two. Without a widget, m_selStart and m_selLength hold the selection until
 * InitWidget applies it.
 */
#include "platform/controls/TCustomEdit.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace kvtr {

namespace {

/// The line edit of an edit control: key events go to the control first (the mask edit types
/// through it), and it forgets its control when the control goes away.
class EditLineWidget : public QLineEdit {
public:
    explicit EditLineWidget(TCustomEdit* control)
        : m_control(control)
    {
    }
    void Detach() { m_control = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The control sees each key first. When it reports the key handled, the line edit never
        // receives it.
        if (m_control && m_control->HandleWidgetKey(event))
            return;
        QLineEdit::keyPressEvent(event);
    }

private:
    TCustomEdit* m_control;
};

} // namespace

const PropertyTable& TCustomEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TCustomEdit", TWinControl::Published(), {});
    return table;
}

TCustomEdit::TCustomEdit(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 121, 21);
    SetColor(clWindow);
    SetTabStop(true);
    SetControlStyle(TControlStyle{csClickEvents, csDoubleClicks});
}

TCustomEdit::~TCustomEdit()
{
    if (HasWidget()) {
        auto* edit = static_cast<EditLineWidget*>(LineEdit());
        edit->Detach();
        // Detaches the widget and cuts its signal links before the control's members are
        // destroyed.
        QObject::disconnect(edit, nullptr, nullptr, nullptr);
    }
}

QLineEdit* TCustomEdit::LineEdit() const
{
    return HasWidget() ? static_cast<QLineEdit*>(const_cast<TCustomEdit*>(this)->Widget()) : nullptr;
}

QWidget* TCustomEdit::CreateWidget()
{
    auto* edit = new EditLineWidget(this);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& shown) { UserEdited(shown); });
    return edit;
}

void TCustomEdit::InitWidget()
{
    TWinControl::InitWidget();
    QLineEdit* edit = LineEdit();
    edit->setReadOnly(m_readOnly);
    edit->setFrame(m_borderStyle != bsNone);
    edit->setEchoMode(m_passwordChar ? QLineEdit::Password : QLineEdit::Normal);
    const QString shown = edit->text();
    // Restores a selection that was set before the widget existed, converting its byte offsets to
    // character positions.
    const int start = ScreenOffset(shown, m_selStart);
    edit->setSelection(start, ScreenOffset(shown, m_selStart + m_selLength) - start);
}

// ---- text ----

void TCustomEdit::SetControlText(const AnsiString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Text set by code is not a user edit: Modified is cleared and the caret moves to the end.
    m_modified = false;
    m_selStart = static_cast<int>(m_text.size());
    m_selLength = 0;
    PushText();
    Change();
}

void TCustomEdit::TextChanged()
{
    PushText();
}

void TCustomEdit::PushText()
{
    QLineEdit* edit = LineEdit();
    if (!edit)
        return;
    const QString shown = ToScreenText(m_text);
    // Equal text is not set again, so the widget keeps its caret and selection.
    if (edit->text() == shown)
        return;
    QSignalBlocker block(edit);
    edit->setText(shown);
}

void TCustomEdit::UserEdited(const QString& shown)
{
    AnsiString text = ApplyCharCase(FromScreenText(shown));
    if (m_maxLength > 0 && static_cast<int>(text.size()) > m_maxLength) {
        // Too long for the field: the keystroke is refused and the old text stays.
        QLineEdit* edit = LineEdit();
        const int cursor = edit->cursorPosition();
        // Example: the held text shows as 10 characters, and a paste makes 13 with the caret at
        // 13. The caret goes back to 10, where the paste began.
        const int grown = static_cast<int>(shown.size()) - static_cast<int>(ToScreenText(m_text).size());
        QSignalBlocker block(edit);
        edit->setText(ToScreenText(m_text));
        edit->setCursorPosition(std::max(0, cursor - std::max(0, grown)));
        return;
    }
    AcceptEdit(text);
}

void TCustomEdit::AcceptEdit(const AnsiString& text)
{
    QLineEdit* edit = LineEdit();
    if (edit) {
        // A character the charset cannot hold (or a case change) is shown as it is now held.
        const QString held = ToScreenText(text);
        // Example: with ecUpperCase, typing 'a' gives the held text 'A'. The widget is rewritten
        // and the caret kept, capped at the new length.
        if (edit->text() != held) {
            const int cursor = edit->cursorPosition();
            QSignalBlocker block(edit);
            edit->setText(held);
            edit->setCursorPosition(std::min(cursor, static_cast<int>(held.size())));
        }
    }
    // An edit that yields the held text again, such as a refused character, runs no event.
    if (text == m_text)
        return;
    m_text = text;
    m_modified = true;
    Change();
}

void TCustomEdit::Change()
{
    m_onChange(this);
}

AnsiString TCustomEdit::ApplyCharCase(const AnsiString& text) const
{
    if (m_charCase == ecNormal)
        return text;
    // Only ASCII letters change: bytes of double-byte characters must stay as they are.
    QString shown = ToScreenText(text);
    for (QChar& c : shown) {
        // Only characters below 128 change case, so characters held in more than one byte keep
        // their bytes.
        if (c.unicode() < 128)
            c = m_charCase == ecUpperCase ? c.toUpper() : c.toLower();
    }
    return FromScreenText(shown);
}

// ---- properties ----

void TCustomEdit::SetMaxLength(int maxLength)
{
    m_maxLength = std::max(0, maxLength);
}

void TCustomEdit::SetReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    if (QLineEdit* edit = LineEdit())
        edit->setReadOnly(readOnly);
}

void TCustomEdit::SetCharCase(TEditCharCase charCase)
{
    if (m_charCase == charCase)
        return;
    m_charCase = charCase;
    // Recases the held text at once. Setting ecNormal passes the text back unchanged.
    SetText(ApplyCharCase(m_text));
}

void TCustomEdit::SetPasswordChar(char passwordChar)
{
    if (m_passwordChar == passwordChar)
        return;
    m_passwordChar = passwordChar;
    if (QLineEdit* edit = LineEdit())
        edit->setEchoMode(passwordChar ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetBorderStyle(TBorderStyle style)
{
    if (m_borderStyle == style)
        return;
    m_borderStyle = style;
    if (QLineEdit* edit = LineEdit())
        edit->setFrame(style != bsNone);
}

// ---- selection ----

int TCustomEdit::ByteOffset(const QString& shown, int position) const
{
    // Example: for shown text made of a character held in two bytes followed by 'b', position 1
    // gives 2 and position 2 gives 3.
    return static_cast<int>(FromScreenText(shown.left(position)).size());
}

int TCustomEdit::ScreenOffset(const QString& shown, int byteOffset) const
{
    // Walks the shown characters until their bytes reach the offset.
    int bytes = 0;
    for (int i = 0; i < shown.size(); ++i) {
        // Example: for the same text, offset 2 gives position 1. An offset that falls inside a
        // character's bytes rounds up to the next character, and an offset past the end gives the
        // length.
        if (bytes >= byteOffset)
            return i;
        bytes += static_cast<int>(FromScreenText(shown.mid(i, 1)).size());
    }
    return static_cast<int>(shown.size());
}

int TCustomEdit::SelStart() const
{
    QLineEdit* edit = LineEdit();
    if (!edit)
        return m_selStart;
    // With no selection, the caret position is the start; the result is in bytes.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return ByteOffset(edit->text(), start);
}

int TCustomEdit::SelLength() const
{
    QLineEdit* edit = LineEdit();
    if (!edit)
        return m_selLength;
    if (!edit->hasSelectedText())
        return 0;
    const QString shown = edit->text();
    const int start = edit->selectionStart();
    // The length is measured in bytes between the two ends, not in characters.
    return ByteOffset(shown, start + edit->selectionLength()) - ByteOffset(shown, start);
}

void TCustomEdit::SetSelStart(int start)
{
    // Clamped to 0..text length in bytes. Setting the start drops any selection.
    m_selStart = std::clamp(start, 0, static_cast<int>(m_text.size()));
    m_selLength = 0;
    if (QLineEdit* edit = LineEdit())
        edit->setCursorPosition(ScreenOffset(edit->text(), m_selStart));
}

void TCustomEdit::SetSelLength(int length)
{
    m_selStart = SelStart();
    // Example: with 10 bytes of text and the selection starting at 7, a length of 5 is cut to 3.
    m_selLength = std::clamp(length, 0, static_cast<int>(m_text.size()) - m_selStart);
    if (QLineEdit* edit = LineEdit()) {
        const QString shown = edit->text();
        const int start = ScreenOffset(shown, m_selStart);
        edit->setSelection(start, ScreenOffset(shown, m_selStart + m_selLength) - start);
    }
}

AnsiString TCustomEdit::SelText() const
{
    const int start = SelStart();
    return m_text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
}

void TCustomEdit::SetSelText(const AnsiString& text)
{
    const int start = SelStart();
    const int length = SelLength();
    // Builds the new text in a copy and then swaps, leaving the old text in result for the
    // comparison below.
    AnsiString result = m_text;
    result.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), text);
    m_text.swap(result);
    const AnsiString old = std::move(result);
    m_modified = true;
    PushText();
    // The caret lands after the inserted text. OnChange runs only when the text actually changed.
    SetSelStart(start + static_cast<int>(text.size()));
    if (old != m_text)
        Change();
}

void TCustomEdit::SelectAll()
{
    m_selStart = 0;
    m_selLength = static_cast<int>(m_text.size());
    if (QLineEdit* edit = LineEdit())
        edit->selectAll();
}

// ---- focus and keys ----

bool TCustomEdit::WantsKey(Word key, TShiftState shift) const
{
    // These caret and deletion keys stay in the edit instead of going to the form, whatever the
    // shift state.
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_BACK:
        return true;
    default:
        return false;
    }
}

void TCustomEdit::DoEnter()
{
    // AutoSelect selects the whole text on each entry, before the inherited enter handling runs.
    if (m_autoSelect)
        SelectAll();
    TWinControl::DoEnter();
}

} // namespace kvtr
