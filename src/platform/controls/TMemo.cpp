/*
 * Multi-line edit over a QPlainTextEdit, where m_lines holds the text. Changes to Lines from code
 * reach the editor through the listener set in the constructor, which pushes the lines and runs
 * Change. Typing reaches Lines through the textChanged connection to UserEdited, which rebuilds
 * the list with m_pulling set, so the listener does not push it back. Options and caret are kept
 * in fields and pushed whenever a widget exists; InitWidget pushes all of them at once.
 */
#include "platform/controls/TMemo.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QSignalBlocker>

namespace kvtr {

const PropertyTable& TMemo::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TMemo", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Object("Lines", &TMemo::Lines, &TMemo::SetLines, "TStrings"),
        Property::Int("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength),
        Property::Bool("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly),
        Property::Enum("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars, ScrollStyleType),
        Property::Bool("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns),
        Property::Bool("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs),
        Property::Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap),
        Property::Event("OnChange", &TMemo::OnChange, &TMemo::SetOnChange),
    });
    return table;
}

TMemo::TMemo(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 185, 89);
    SetColor(clWindow);
    SetTabStop(true);
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
    // One generic lambda serves all four notifications of the list, whatever their arguments.
    auto changed = [this](auto...) {
        if (m_pulling)
            return;
        PushLines();
        Change();
    };
    m_lines.SetListener({changed, changed, changed, changed});
}

TMemo::~TMemo()
{
    // The listener and editor signals are cut first, so nothing calls into the memo while it is
    // being destroyed.
    m_lines.SetListener({});
    if (QPlainTextEdit* editor = Editor())
        QObject::disconnect(editor, nullptr, nullptr, nullptr);
}

QPlainTextEdit* TMemo::Editor() const
{
    return HasWidget() ? static_cast<QPlainTextEdit*>(const_cast<TMemo*>(this)->Widget()) : nullptr;
}

TPoint TMemo::CaretPos() const
{
    const QPlainTextEdit* editor = Editor();
    // With no widget, the caret last stored is returned.
    if (!editor)
        return m_caret;
    const QTextCursor cursor = editor->textCursor();
    return Point(cursor.positionInBlock(), cursor.blockNumber());
}

void TMemo::SetCaretPos(TPoint pos)
{
    const int lineCount = std::max(1, m_lines.Count());
    pos.Y = std::clamp(pos.Y, 0, lineCount - 1);
    pos.X = std::max(0, pos.X);
    m_caret = pos;
    QPlainTextEdit* editor = Editor();
    if (!editor)
        return;
    const QTextBlock block = editor->document()->findBlockByNumber(pos.Y);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // A block's length counts its line break, so length - 1 is the end of the line: for "abc", X
    // 10 becomes just after 'c'.
    cursor.setPosition(block.position() + std::min(pos.X, block.length() - 1));
    editor->setTextCursor(cursor);
}

QWidget* TMemo::CreateWidget()
{
    auto* editor = new QPlainTextEdit();
    // The editor is the connection's context, so the connection ends with the editor.
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [this] { UserEdited(); });
    return editor;
}

void TMemo::InitWidget()
{
    TWinControl::InitWidget();
    PushOptions();
    PushLines();
    SetCaretPos(m_caret);
}

void TMemo::PushOptions()
{
    QPlainTextEdit* editor = Editor();
    if (!editor)
        return;
    editor->setReadOnly(m_readOnly);
    editor->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    const bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::PushLines()
{
    QPlainTextEdit* editor = Editor();
    if (!editor)
        return;
    QStringList lines;
    for (int i = 0; i < m_lines.Count(); ++i)
        lines << ToScreenText(m_lines.At(i));
    // The editor uses '\n', not the CR LF of Text.
    const QString text = lines.join(QLatin1Char('\n'));
    // An unchanged text is not set again; setPlainText would reset the editor's undo history.
    if (editor->toPlainText() == text)
        return;
    // Blocked so that the push is not taken for typing by UserEdited.
    QSignalBlocker block(editor);
    editor->setPlainText(text);
}

void TMemo::UserEdited()
{
    QPlainTextEdit* editor = Editor();
    const QStringList shown = editor->toPlainText().split(QLatin1Char('\n'));
    // Set while Lines is rebuilt, so the listener does not push the same text back; Change runs
    // once, at the end.
    m_pulling = true;
    m_lines.BeginUpdate();
    m_lines.Clear();
    for (const QString& line : shown)
        m_lines.Add(FromScreenText(line));
    // A text that ends with a line break has no further line.
    if (m_lines.Count() == 1 && m_lines.At(0).empty())
        m_lines.Clear();
    m_lines.EndUpdate();
    m_pulling = false;
    Change();
}

AnsiString TMemo::GetControlText() const
{
    // Zero lines give an empty text.
    AnsiString text;
    for (int i = 0; i < m_lines.Count(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += m_lines.At(i);
    }
    return text;
}

void TMemo::SetControlText(const AnsiString& text)
{
    // An equal text is not set again, which avoids a push and a Change.
    if (text == GetControlText())
        return;
    m_lines.SetText(text);
}

void TMemo::TextChanged()
{
    PushLines();
}

void TMemo::SetLines(TStrings* lines)
{
    // Assign goes through the listener, so the editor and OnChange follow.
    m_lines.Assign(lines);
}

void TMemo::Change()
{
    m_onChange(this);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    m_scrollBars = scrollBars;
    PushOptions();
}

void TMemo::SetWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    PushOptions();
}

void TMemo::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    PushOptions();
}

bool TMemo::WantsKey(Word key, TShiftState shift) const
{
    // Return and Tab depend on the flags; arrows, paging and erase keys are always kept by the
    // memo, and shift is not looked at.
    switch (key) {
    case VK_RETURN:
        return m_wantReturns;
    case VK_TAB:
        return m_wantTabs;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE:
    case VK_BACK:
        return true;
    default:
        return false;
    }
}

} // namespace kvtr
