/*
 * Extends the string grid with a kind and a pick list per column. Both are held in vectors that
 * grow only when a column is set, and columns past them read as plain text with no list.
 * ColumnDelegate, installed in CreateWidget, chooses each cell's editor from the kind: a combo
 * filled from the pick list, a ButtonEditor whose button runs EditButtonClick and so
 * OnEditButtonClick, or the default line editor. Check box columns keep "Y" or "N" in the cells.
 * PushCell turns their items into checkable items with no text, CellEdited reads the check state
 * back into the cell, and a click (through the delegate) or the space bar (through KeyDown) flips
 * it.
 */
#include "platform/controls/TStringAlignGrid.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace kvtr {

namespace {

// The editor of an edit button column: the cell's text with a small button at its right end.
class ButtonEditor : public QWidget {
public:
    explicit ButtonEditor(QWidget* parent)
        : QWidget(parent)
        , Edit(new QLineEdit(this))
        , Button(new QToolButton(this))
    {
        // Zero margins and spacing let the edit and the button fill the cell. Stretch 1 gives the
        // edit all spare width, the focus proxy sends focus to the edit, and auto-fill paints over
        // the cell text underneath.
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Edit->setFrame(false);
        Button->setText("...");
        Button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(Edit, 1);
        layout->addWidget(Button);
        setFocusProxy(Edit);
        setAutoFillBackground(true);
    }

    QLineEdit* Edit;
    QToolButton* Button;
};

// Makes the editor each column kind asks for. Check box cells have none: their box is drawn in
// the middle of the cell and a click anywhere in the cell flips it (the space bar is the grid's).
class ColumnDelegate : public QStyledItemDelegate {
public:
    ColumnDelegate(TStringAlignGrid* grid, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Columns with no stored kind read gckText and get the default editor.
        switch (m_grid->ColumnKind(index.column())) {
        case gckPickList: {
            auto* combo = new QComboBox(parent);
            // Lines are converted with ToScreenText so they match the cell text that setEditorData
            // looks up.
            for (const AnsiString& line : m_grid->PickList(index.column()))
                combo->addItem(m_grid->ToScreenText(line));
            return combo;
        }
        case gckEditButton: {
            auto* editor = new ButtonEditor(parent);
            TStringAlignGrid* grid = m_grid;
            // Captures the grid rather than the delegate. The editor is the context, so the
            // connection ends when the editor closes.
            QObject::connect(editor->Button, &QToolButton::clicked, editor, [grid] { grid->EditButtonClick(); });
            return editor;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(combo->findText(text));
        else if (auto* buttonEditor = dynamic_cast<ButtonEditor*>(editor))
            buttonEditor->Edit->setText(text);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writing the model emits the table's cellChanged, so the text reaches CellEdited and is
        // stored back into the grid's cells.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else if (auto* buttonEditor = dynamic_cast<ButtonEditor*>(editor))
            model->setData(index, buttonEditor->Edit->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!IsCheckCell(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // First draws the cell's background and selection with the built-in indicator and text
        // removed, then draws a box of the style's indicator size centred in the cell. For a cell
        // spanning x 0 to 63 with a 13-pixel box: the centre is 31, so the box starts at 25.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QStyleOptionViewItem box = option;
        const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
        const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
        box.rect = QRect(option.rect.center().x() - width / 2, option.rect.center().y() - height / 2, width, height);
        // Clears focus from the box's state so no focus frame is drawn around it.
        box.state &= ~QStyle::State_HasFocus;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (!IsCheckCell(index))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // Without ItemIsUserCheckable, which PushCell sets only when goEditing is on, the event is
        // left unhandled.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press anywhere in the cell counts, not only on the box.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        // Presses and double-clicks are consumed without change, so that only the release flips
        // the state.
        if (type == QEvent::MouseButtonRelease) {
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // Setting the check state emits cellChanged, and CellEdited then stores "Y" or "N".
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        return true;
    }

private:
    bool IsCheckCell(const QModelIndex& index) const
    {
        // Also requires a check state on the item, which only PushCell's setCheckState gives, so
        // an item not yet pushed as a check cell paints as text.
        return m_grid->ColumnKind(index.column()) == gckCheckBox && index.data(Qt::CheckStateRole).isValid();
    }

    TStringAlignGrid* m_grid;
};

} // namespace

const PropertyTable& TStringAlignGrid::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TStringAlignGrid", TStringGrid::Published(), {
        Property::Event("OnEditButtonClick", &TStringAlignGrid::OnEditButtonClick, &TStringAlignGrid::SetOnEditButtonClick),
    });
    return table;
}

TStringAlignGrid::TStringAlignGrid(TComponent* owner)
    : TStringGrid(owner)
{
}

TGridColumnKind TStringAlignGrid::ColumnKind(int col) const
{
    // Negative or unstored columns read gckText.
    return col >= 0 && col < static_cast<int>(m_kinds.size()) ? m_kinds[static_cast<std::size_t>(col)] : gckText;
}

void TStringAlignGrid::SetColumnKind(int col, TGridColumnKind kind)
{
    // Columns outside ColCount and unchanged kinds are ignored. The vector is padded with gckText
    // up to the column, and every row is pushed again so existing items take the flags and text of
    // the new kind.
    if (col < 0 || col >= ColCount() || ColumnKind(col) == kind)
        return;
    if (static_cast<int>(m_kinds.size()) <= col)
        m_kinds.resize(static_cast<std::size_t>(col) + 1, gckText);
    m_kinds[static_cast<std::size_t>(col)] = kind;
    for (int row = 0; row < RowCount(); ++row)
        PushCell(col, row);
}

std::vector<AnsiString> TStringAlignGrid::PickList(int col) const
{
    // Returns a copy; columns without a list give an empty one.
    return col >= 0 && col < static_cast<int>(m_pickLists.size()) ? m_pickLists[static_cast<std::size_t>(col)]
                                                                   : std::vector<AnsiString>();
}

void TStringAlignGrid::SetPickList(int col, std::vector<AnsiString> lines)
{
    if (col < 0 || col >= ColCount())
        return;
    if (static_cast<int>(m_pickLists.size()) <= col)
        m_pickLists.resize(static_cast<std::size_t>(col) + 1);
    m_pickLists[static_cast<std::size_t>(col)] = std::move(lines);
}

bool TStringAlignGrid::IsDataCell(int col, int row) const
{
    // Excludes fixed heading rows and columns, and anything outside the grid.
    return col >= FixedCols() && col < ColCount() && row >= FixedRows() && row < RowCount();
}

void TStringAlignGrid::ToggleCheck(int col, int row)
{
    // Needs a check box column, a data cell and the goEditing option. Any text other than "Y"
    // counts as unchecked, so an empty cell flips to "Y".
    if (ColumnKind(col) != gckCheckBox || !IsDataCell(col, row) || !Options().Contains(goEditing))
        return;
    // SetCells also calls PushCell, which refreshes the item's check state.
    SetCells(col, row, Cells(col, row) == "Y" ? "N" : "Y");
}

void TStringAlignGrid::EditButtonClick()
{
    m_onEditButtonClick(this);
}

void TStringAlignGrid::KeyDown(Word& key, TShiftState shift)
{
    TStringGrid::KeyDown(key, shift);
    // Acts only on a space with no modifiers. The key is zeroed so nothing after this treats it as
    // typed text.
    if (key == VK_SPACE && shift.Empty() && ColumnKind(Col()) == gckCheckBox) {
        ToggleCheck(Col(), Row());
        key = 0;
    }
}

QWidget* TStringAlignGrid::CreateWidget()
{
    QWidget* widget = TStringGrid::CreateWidget();
    // The cast relies on TStringGrid::CreateWidget returning a QTableWidget. The delegate is
    // parented to the table and is destroyed with it.
    auto* table = static_cast<QTableWidget*>(widget);
    table->setItemDelegate(new ColumnDelegate(this, table));
    return widget;
}

void TStringAlignGrid::PushCell(int col, int row)
{
    // The base creates the item and sets its text. For check cells the text is then cleared and
    // replaced by a check state, under a signal blocker so setCheckState does not reach
    // CellEdited. The flags leave out ItemIsEditable, so no text editor opens on these cells.
    TStringGrid::PushCell(col, row);
    QTableWidget* table = Table();
    if (!table || ColumnKind(col) != gckCheckBox || !IsDataCell(col, row))
        return;
    QTableWidgetItem* item = table->item(row, col);
    if (!item)
        return;
    QSignalBlocker block(table);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Options().Contains(goEditing))
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
    item->setText(QString());
    item->setCheckState(Cells(col, row) == "Y" ? Qt::Checked : Qt::Unchecked);
}

void TStringAlignGrid::CellEdited(int row, int col)
{
    // Fixed cells and other kinds take the base path, which stores the item's text.
    if (ColumnKind(col) != gckCheckBox || !IsDataCell(col, row)) {
        TStringGrid::CellEdited(row, col);
        return;
    }
    // Stores only "Y" or "N", taken from the check state, because the item's text is always empty
    // here.
    if (QTableWidgetItem* item = Table()->item(row, col))
        StoreCell(col, row, item->checkState() == Qt::Checked ? "Y" : "N");
}

} // namespace kvtr
