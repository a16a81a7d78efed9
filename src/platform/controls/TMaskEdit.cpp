/*
 * Keeps a masked edit's text in the control rather than in the line edit. While a mask is set,
 * m_edit holds the full edit text (literals, typed characters, blanks), and typed characters, cut,
 * paste and erasing are turned into changes of m_edit by TypeChar, EraseBack, EraseForward and
 * EraseSelection, each ending in SetEdit. SetEdit stores the text, mirrors it into the widget
 * through ShowEdit with signals blocked, and runs Change only when Text differs from before.
 * Without a mask the calls fall through to TCustomEdit and m_text holds the text. MaskFormat says
 * which places are literals, what a place accepts, and where the next or previous typing place is.
 */
#include "platform/controls/TMaskEdit.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kvtr {

const PropertyTable& TMaskEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TMaskEdit", TCustomEdit::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Bool("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect),
        Property::Enum("BorderStyle", &TMaskEdit::BorderStyle, &TMaskEdit::SetBorderStyle, BorderStyleType),
        Property::Enum("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase, EditCharCaseType),
        Property::Str("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask, "TEditMask"),
        Property::Int("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength),
        Property::Char("PasswordChar", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar),
        Property::Bool("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly),
        Property::Str("Text", &TMaskEdit::Text, &TMaskEdit::SetText, "TMaskedText"),
        Property::Event("OnChange", &TMaskEdit::OnChange, &TMaskEdit::SetOnChange),
    });
    return table;
}

TMaskEdit::TMaskEdit(TComponent* owner)
    : TCustomEdit(owner)
{
}

TMaskEdit::~TMaskEdit() = default;

void TMaskEdit::SetEditMask(const AnsiString& mask)
{
    // The same mask returns at once, so there is no relayout and no Change.
    if (mask == m_editMask)
        return;
    // What was typed survives the change of mask.
    const QString typed = IsMasked() ? m_mask.RemoveLiterals(m_edit) : ToScreenText(m_text);
    // Taken before the mask changes, so the check below compares Text across the change of mask.
    const AnsiString oldText = Text();
    m_editMask = mask;
    m_mask = MaskFormat(ToScreenText(mask));
    if (IsMasked()) {
        // Lay the typed characters into the places in order, whatever the save field says.
        QString edit = m_mask.BlankEditText();
        int next = 0;
        // Example: if the new edit text has a literal at 2, typed "1234" fills places 0, 1, 3 and
        // 4. Typed characters beyond the last place are dropped.
        for (int p = 0; p < edit.size() && next < typed.size(); ++p) {
            if (m_mask.IsLiteral(p))
                continue;
            // A space in typed is an empty place: the place keeps its blank, but next still
            // advances so later characters keep their positions.
            if (typed[next] != QLatin1Char(' '))
                edit[p] = typed[next];
            ++next;
        }
        m_edit = edit;
        // While masked only m_edit is read, and without a mask only m_text, so the other one is
        // emptied.
        m_text.clear();
    } else {
        m_text = FromScreenText(typed);
        m_edit.clear();
    }
    // The line edit's own menu is withheld under a mask; any change it made would be put back by
    // UserEdited anyway.
    if (QLineEdit* edit = LineEdit())
        edit->setContextMenuPolicy(IsMasked() ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    PushText();
    ShowEdit(0);
    if (Text() != oldText)
        Change();
}

AnsiString TMaskEdit::GetControlText() const
{
    if (!IsMasked())
        return m_text;
    // Text under a mask is derived from the edit text by MaskFormat, so whether literals appear
    // depends on the mask.
    return FromScreenText(m_mask.TextFromEditText(m_edit));
}

AnsiString TMaskEdit::EditText() const
{
    return IsMasked() ? FromScreenText(m_edit) : m_text;
}

void TMaskEdit::SetEditText(const AnsiString& text)
{
    if (!IsMasked()) {
        SetText(text);
        return;
    }
    // The text is cut to the mask's length and padded with the blank text's tail. Example: with a
    // length of 10, "12" becomes "12" plus blank characters 2 to 9. The literal places are then
    // forced back, so the layout cannot be altered; other places are not checked against the mask.
    QString edit = ToScreenText(text).left(m_mask.Length());
    const QString blank = m_mask.BlankEditText();
    edit += blank.mid(edit.size());
    for (int p = 0; p < edit.size(); ++p)
        if (m_mask.IsLiteral(p))
            edit[p] = blank[p];
    SetEdit(edit, 0);
}

void TMaskEdit::SetControlText(const AnsiString& text)
{
    if (!IsMasked()) {
        TCustomEdit::SetControlText(text);
        return;
    }
    SetEdit(m_mask.EditTextFromText(ToScreenText(text)), 0);
    // Text set from code does not count as a user modification.
    SetModified(false);
}

void TMaskEdit::SetEdit(const QString& edit, int cursor)
{
    // An unchanged text only moves the caret and runs no Change.
    if (edit == m_edit) {
        ShowEdit(cursor);
        return;
    }
    const AnsiString oldText = Text();
    m_edit = edit;
    ShowEdit(cursor);
    if (Text() != oldText)
        Change();
}

void TMaskEdit::ShowEdit(int cursor)
{
    QLineEdit* edit = LineEdit();
    if (!edit || !IsMasked())
        return;
    // Blocked so that setText does not come back as a user edit; the text is set only when it
    // differs, to leave the widget's state alone.
    QSignalBlocker block(edit);
    if (edit->text() != m_edit)
        edit->setText(m_edit);
    edit->setCursorPosition(cursor);
}

void TMaskEdit::TextChanged()
{
    // Under a mask the widget is made to show m_edit again, keeping the caret where it is.
    if (IsMasked())
        ShowEdit(LineEdit() ? LineEdit()->cursorPosition() : 0);
    else
        TCustomEdit::TextChanged();
}

void TMaskEdit::InitWidget()
{
    TCustomEdit::InitWidget();
    // A widget created after the mask was set gets the same menu policy and the edit text.
    if (IsMasked()) {
        LineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        ShowEdit(0);
    }
}

void TMaskEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomEdit::MouseUp(button, shift, x, y);
    QLineEdit* edit = LineEdit();
    // A drag that selected text keeps its selection.
    if (!IsMasked() || !edit || button != mbLeft || edit->hasSelectedText())
        return;
    // The caret goes to the place after the last character typed: a click in the blank part of
    // the field (or past its end, where nothing can be typed) starts typing there.
    int last = -1;
    // Example: places 0, 1, 3 and 4 with only place 0 filled; a click at 8 gives last 0 and
    // NextInput(1) = 1, so the caret goes back to 1. It only ever moves left.
    for (int p = 0; p < m_edit.size(); ++p)
        if (!m_mask.IsLiteral(p) && m_edit[p] != m_mask.Blank())
            last = p;
    const int next = m_mask.NextInput(last + 1);
    // A negative NextInput means no typing place follows, so the caret goes to the end.
    const int target = next < 0 ? m_edit.size() : next;
    if (edit->cursorPosition() > target)
        edit->setCursorPosition(target);
}

void TMaskEdit::UserEdited(const QString& shown)
{
    if (!IsMasked()) {
        TCustomEdit::UserEdited(shown);
        return;
    }
    // Edits that did not come through typing (a drop) are refused: the mask keeps its layout.
    ShowEdit(LineEdit()->cursorPosition());
}

void TMaskEdit::ValidateEdit() const
{
    int position = -1;
    // Without a mask this never throws.
    if (IsMasked() && !m_mask.Validate(m_edit, position))
        throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

// ---- typing under the mask ----

bool TMaskEdit::HandleWidgetKey(QKeyEvent* event)
{
    if (!IsMasked())
        return false;
    // Read-only: erasing and printable keys are reported as dealt with, so the widget never
    // changes the text; navigation keys still pass to it.
    if (ReadOnly())
        return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || !event->text().isEmpty();
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return true;
    }
    // Cut copies the selection and then blanks only its typing places; literals stay in the field.
    if (event->matches(QKeySequence::Cut)) {
        QLineEdit* edit = LineEdit();
        if (edit->hasSelectedText())
            QApplication::clipboard()->setText(edit->selectedText());
        const int start = EraseSelection();
        if (start >= 0)
            ShowEdit(start);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        EraseBack();
        return true;
    case Qt::Key_Delete:
        EraseForward();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Ctrl or Alt combinations and non-printing keys go back to the widget for caret movement and
    // shortcuts.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !text[0].isPrint())
        return false;
    for (QChar c : text)
        TypeChar(c);
    return true;
}

int TMaskEdit::EraseSelection()
{
    QLineEdit* edit = LineEdit();
    if (!edit->hasSelectedText())
        return -1;
    const int start = edit->selectionStart();
    const int end = start + static_cast<int>(edit->selectionLength());
    QString result = m_edit;
    // Bounded by both the selection and the edit text's length.
    for (int p = start; p < end && p < result.size(); ++p)
        if (!m_mask.IsLiteral(p))
            result[p] = m_mask.Blank();
    SetEdit(result, start);
    SetModified(true);
    return start;
}

void TMaskEdit::TypeChar(QChar c)
{
    QLineEdit* edit = LineEdit();
    // A selection is blanked first and typing starts at its beginning.
    int cursor = EraseSelection();
    if (cursor < 0)
        cursor = edit->cursorPosition();
    const int place = m_mask.NextInput(cursor);
    const QChar accepted = m_mask.Accept(place, c);
    // A refused character changes nothing further, though a selection has already been blanked.
    if (accepted.isNull())
        return;
    QString result = m_edit;
    result[place] = accepted;
    const int next = m_mask.NextInput(place + 1);
    SetModified(true);
    // The caret jumps to the next typing place, skipping literals. Example: with places 0, 1 and
    // 3, typing at 1 puts the caret at 3; after the last place it goes one past.
    SetEdit(result, next < 0 ? place + 1 : next);
}

void TMaskEdit::EraseBack()
{
    if (EraseSelection() >= 0)
        return;
    // Erases the nearest typing place before the caret; nothing shifts left, and the caret stays
    // on the blanked place.
    const int place = m_mask.PreviousInput(LineEdit()->cursorPosition());
    if (place < 0)
        return;
    QString result = m_edit;
    result[place] = m_mask.Blank();
    SetModified(true);
    SetEdit(result, place);
}

void TMaskEdit::EraseForward()
{
    if (EraseSelection() >= 0)
        return;
    const int cursor = LineEdit()->cursorPosition();
    const int place = m_mask.NextInput(cursor);
    if (place < 0)
        return;
    QString result = m_edit;
    result[place] = m_mask.Blank();
    SetModified(true);
    // The caret stays where it was, unlike with EraseBack.
    SetEdit(result, cursor);
}

void TMaskEdit::Paste()
{
    // Each character goes through TypeChar, so refused characters are dropped, and the first one
    // also replaces any selection.
    for (QChar c : QApplication::clipboard()->text())
        TypeChar(c);
}

} // namespace kvtr
