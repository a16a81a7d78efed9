/*
 * Keeps the combo's items, choice and edit text in the control and copies them into a QComboBox.
 * The item list reports inserts, deletions, edits and resets through listeners, which shift
 * m_itemIndex and update the widget. PushSelection then writes the choice and text back, always
 * with signals blocked, so these updates raise no events. User actions reach the control in three
 * ways: showPopup runs DropDown, activated runs SelectByUser (Click, then Select), and the line
 * edit's textEdited runs UserEdited (Change). Style switches the widget between editable and
 * list-only, and ApplyStyle connects the line edit whenever one appears.
 */
#include "platform/controls/TComboBox.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace kvtr {

namespace {

/// The combo's Qt widget: opening the list is reported to the control first.
class ComboWidget : public QComboBox {
public:
    // dropping runs before the popup opens; the control passes DropDown, so OnDropDown fires
    // before the list shows.
    explicit ComboWidget(std::function<void()> dropping)
        : m_dropping(std::move(dropping))
    {
    }
    void Detach() { m_dropping = nullptr; }
    void showPopup() override
    {
        if (m_dropping)
            m_dropping();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_dropping;
};

} // namespace

const PropertyTable& TComboBox::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TComboBox", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount),
        Property::Int("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight),
        Property::Int("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex),
        Property::Object("Items", &TComboBox::Items, &TComboBox::SetItems, "TStrings"),
        Property::Int("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength),
        Property::Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, ComboBoxStyleType),
        Property::Str("Text", &TComboBox::Text, &TComboBox::SetText, "TCaption"),
        Property::Event("OnChange", &TComboBox::OnChange, &TComboBox::SetOnChange),
        Property::Event("OnCloseUp", &TComboBox::OnCloseUp, &TComboBox::SetOnCloseUp),
        Property::Event("OnDropDown", &TComboBox::OnDropDown, &TComboBox::SetOnDropDown),
        Property::Event("OnSelect", &TComboBox::OnSelect, &TComboBox::SetOnSelect),
    });
    return table;
}

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 145, 21);
    SetColor(clWindow);
    SetTabStop(true);
    // Clicks come from choosing an item, not from pressing the mouse on the box.
    SetControlStyle(TControlStyle{csDoubleClicks});
    // Each edit of Items calls back here, so the chosen index keeps naming the same item and the
    // widget stays in step.
    m_items.SetListener({
        [this](int i) { ItemInserted(i); },
        [this](int i) { ItemDeleted(i); },
        [this](int i) { ItemChanged(i); },
        [this](bool cleared) { ItemsReset(cleared); },
    });
}

TComboBox::~TComboBox()
{
    // Removes the item listeners and widget links first, so nothing can call into the control
    // while it is destroyed.
    m_items.SetListener({});
    if (QComboBox* combo = Combo()) {
        static_cast<ComboWidget*>(combo)->Detach();
        QObject::disconnect(combo, nullptr, nullptr, nullptr);
        if (combo->lineEdit())
            QObject::disconnect(combo->lineEdit(), nullptr, nullptr, nullptr);
    }
}

QComboBox* TComboBox::Combo() const
{
    return HasWidget() ? static_cast<QComboBox*>(const_cast<TComboBox*>(this)->Widget()) : nullptr;
}

QWidget* TComboBox::CreateWidget()
{
    auto* combo = new ComboWidget([this] { DropDown(); });
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [this](int index) { SelectByUser(index); });
    return combo;
}

void TComboBox::InitWidget()
{
    TWinControl::InitWidget();
    QComboBox* combo = Combo();
    combo->setMaxVisibleItems(m_dropDownCount);
    // NoInsert stops Qt adding typed text to the list on Return, so Items stays the only source of
    // entries.
    combo->setInsertPolicy(QComboBox::NoInsert);
    FillWidget();
    ApplyStyle();
}

void TComboBox::FillWidget()
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    // Rebuilds the whole list with signals blocked, then restores the choice and text that clear()
    // dropped.
    QSignalBlocker block(combo);
    combo->clear();
    QStringList shown;
    shown.reserve(m_items.Count());
    for (int i = 0; i < m_items.Count(); ++i)
        shown << ToScreenText(m_items.At(i));
    combo->addItems(shown);
    PushSelection();
}

void TComboBox::PushSelection()
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    QSignalBlocker block(combo);
    // An index of -1 leaves the widget with nothing chosen.
    combo->setCurrentIndex(m_itemIndex);
    if (combo->lineEdit()) {
        QSignalBlocker blockEdit(combo->lineEdit());
        // The edit shows m_text, which can differ from the chosen item's text.
        combo->setEditText(ToScreenText(m_text));
    }
}

// ---- items ----

void TComboBox::SetItems(TStrings* items)
{
    m_items.Assign(items);
}

void TComboBox::ItemInserted(int index)
{
    // Example: with item 2 chosen, an insert at 0, 1 or 2 moves the choice to 3, so it still names
    // the same item. An insert at 3 or later leaves the choice alone.
    if (index <= m_itemIndex)
        ++m_itemIndex;
    if (QComboBox* combo = Combo()) {
        QSignalBlocker block(combo);
        combo->insertItem(index, ToScreenText(m_items.At(index)));
        PushSelection();
    }
}

void TComboBox::ItemDeleted(int index)
{
    // Deleting the chosen item clears the choice; deleting an item above it shifts the choice up
    // by one.
    if (index == m_itemIndex)
        m_itemIndex = -1;
    else if (index < m_itemIndex)
        --m_itemIndex;
    if (QComboBox* combo = Combo()) {
        QSignalBlocker block(combo);
        combo->removeItem(index);
        PushSelection();
    }
}

void TComboBox::ItemChanged(int index)
{
    if (QComboBox* combo = Combo()) {
        QSignalBlocker block(combo);
        combo->setItemText(index, ToScreenText(m_items.At(index)));
    }
}

void TComboBox::ItemsReset(bool cleared)
{
    // A clear, or a reload with fewer items than the chosen index, drops the choice. Otherwise the
    // index is kept, even if a different item now sits at that position.
    if (cleared || m_itemIndex >= m_items.Count())
        m_itemIndex = -1;
    FillWidget();
}

// ---- choice and text ----

void TComboBox::SetItemIndex(int index)
{
    // Example: with 3 items, both 5 and -4 become -1.
    if (index < -1 || index >= m_items.Count())
        index = -1;
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    // In an edit style the edit takes the chosen item's text. Clearing the choice leaves the edit
    // text as it was.
    if (HasEdit() && index >= 0)
        m_text = m_items.At(index);
    PushSelection();
}

AnsiString TComboBox::GetControlText() const
{
    if (HasEdit())
        return m_text;
    // A list-only combo has no text of its own: it reads the chosen item, or returns empty when
    // nothing is chosen.
    return m_itemIndex >= 0 ? m_items.At(m_itemIndex) : AnsiString();
}

void TComboBox::SetControlText(const AnsiString& text)
{
    // A list-only combo can show nothing but an item: the text chooses it.
    const int index = m_items.IndexOf(text);
    if (!HasEdit()) {
        m_itemIndex = index;
        PushSelection();
        return;
    }
    // Nothing to do when both the text and the choice already match.
    if (text == m_text && index == m_itemIndex)
        return;
    m_text = text;
    // Keeps the found index only when that item equals the text exactly. Otherwise the edit holds
    // free text and nothing is chosen.
    m_itemIndex = index >= 0 && m_items.At(index) == text ? index : -1;
    PushSelection();
}

void TComboBox::TextChanged()
{
    // The charset may have changed: items and text are decoded again.
    FillWidget();
}

void TComboBox::SelectByUser(int index)
{
    if (index < 0 || index >= m_items.Count())
        return;
    m_itemIndex = index;
    m_text = m_items.At(index);
    PushSelection();
    // Click runs user code that may free this control; the guard tells whether the control still
    // exists before Select runs.
    TComponentGuard<TComboBox> guard(this);
    Click();
    if (guard)
        Select();
}

void TComboBox::UserEdited(const QString& shown)
{
    AnsiString text = FromScreenText(shown);
    // Text longer than MaxLength puts the held text back in the edit and runs no event. A
    // MaxLength of 0 means no limit.
    if (m_maxLength > 0 && static_cast<int>(text.size()) > m_maxLength) {
        PushSelection();
        return;
    }
    m_text = std::move(text);
    const int index = m_items.IndexOf(m_text);
    m_itemIndex = index >= 0 && m_items.At(index) == m_text ? index : -1;
    Change();
}

void TComboBox::Select()
{
    // When OnSelect is set, it replaces OnChange for a chosen item.
    if (m_onSelect)
        m_onSelect(this);
    else
        Change();
}

void TComboBox::Change()
{
    m_onChange(this);
}

void TComboBox::DropDown()
{
    m_onDropDown(this);
}

// ---- style ----

void TComboBox::SetStyle(TComboBoxStyle style)
{
    // Switching from a list-only style to an edit style starts the edit with the chosen item's
    // text.
    if (style != m_style) {
        // Leaving an edit style keeps only what the list can show.
        if (!HasEdit() && (style == csDropDown || style == csSimple) && m_itemIndex >= 0)
            m_text = m_items.At(m_itemIndex);
        m_style = style;
    }
    // Runs even when the style is unchanged, so the widget is brought back in line.
    ApplyStyle();
}

void TComboBox::ApplyStyle()
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    const bool editable = HasEdit();
    // setEditable creates or removes the line edit, so the textEdited link is made each time a
    // line edit is created.
    if (combo->isEditable() != editable) {
        QSignalBlocker block(combo);
        combo->setEditable(editable);
        if (editable) {
            combo->lineEdit()->setContextMenuPolicy(Qt::DefaultContextMenu);
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this](const QString& shown) { UserEdited(shown); });
        }
    }
    PushSelection();
}

void TComboBox::SetDropDownCount(int count)
{
    // At least one row is shown; 0 or a negative count becomes 1.
    m_dropDownCount = count < 1 ? 1 : count;
    if (QComboBox* combo = Combo())
        combo->setMaxVisibleItems(m_dropDownCount);
}

bool TComboBox::DroppedDown() const
{
    QComboBox* combo = Combo();
    // True only while the popup list is visible.
    return combo && combo->view() && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool dropped)
{
    QComboBox* combo = Combo();
    if (!combo || dropped == DroppedDown())
        return;
    if (dropped)
        combo->showPopup();
    else
        combo->hidePopup();
}

bool TComboBox::WantsKey(Word key, TShiftState shift) const
{
    // Up and Down always stay with the combo so they can move the choice. Caret keys stay with it
    // only in the edit styles.
    return key == VK_UP || key == VK_DOWN || (HasEdit() && (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END));
}

} // namespace kvtr
