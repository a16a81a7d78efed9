/*
 * Keeps the number as the edit's text rather than as a separate field. Value parses the text, and
 * SetValue clamps with CheckValue before writing the text back. UpClick and DownClick step by
 * m_increment; the arrow keys reach them through KeyDown, and two tool buttons reach them through
 * the connections made in InitWidget. PlaceButtons lays those buttons over the right end of the
 * line edit and runs again on every BoundsChanged. KeyPress filters typed characters, and DoExit
 * pulls an out-of-range value back in when the control is left.
 */
#include "platform/controls/TSpinEdit.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"
#include "platform/runtime/SysUtils.h"

#include <QLineEdit>
#include <QToolButton>

namespace kvtr {

const PropertyTable& TSpinEdit::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TSpinEdit", TCustomEdit::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Bool("AutoSelect", &TSpinEdit::AutoSelect, &TSpinEdit::SetAutoSelect),
        Property::Bool("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled),
        Property::Int("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement, "LongInt"),
        Property::Int("MaxLength", &TSpinEdit::MaxLength, &TSpinEdit::SetMaxLength),
        Property::Int("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue, "LongInt"),
        Property::Int("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue, "LongInt"),
        Property::Bool("ReadOnly", &TSpinEdit::ReadOnly, &TSpinEdit::SetReadOnly),
        Property::Str("Text", &TSpinEdit::Text, &TSpinEdit::SetText, "TCaption"),
        Property::Int("Value", &TSpinEdit::Value, &TSpinEdit::SetValue, "LongInt"),
        Property::Event("OnChange", &TSpinEdit::OnChange, &TSpinEdit::SetOnChange),
    });
    return table;
}

TSpinEdit::TSpinEdit(TComponent* owner)
    : TCustomEdit(owner)
{
    // Starts from parseable text, so Value reads 0 instead of falling back to MinValue.
    SetText("0");
}

TSpinEdit::~TSpinEdit() = default;

int TSpinEdit::Value() const
{
    int value = 0;
    // Text that does not parse, such as "" or "12a", reads as m_minValue. Parsed text is not
    // clamped here: with MaxValue 100, the text "999" reads 999 until a step or DoExit.
    return TryStrToInt(Text(), value) ? value : m_minValue;
}

void TSpinEdit::SetValue(int value)
{
    SetText(IntToStr(CheckValue(value)));
}

int TSpinEdit::CheckValue(int value) const
{
    // Equal bounds, including the default 0 and 0, mean there is no range, so any value passes
    // unchanged.
    if (m_maxValue == m_minValue)
        return value;
    // With MinValue 1 and MaxValue 10: 0 gives 1, 12 gives 10, and 7 stays 7.
    return value < m_minValue ? m_minValue : value > m_maxValue ? m_maxValue : value;
}

void TSpinEdit::UpClick()
{
    // ReadOnly blocks both the button clicks and the arrow-key steps, since KeyDown also comes
    // through here.
    if (!ReadOnly())
        SetValue(Value() + m_increment);
}

void TSpinEdit::DownClick()
{
    if (!ReadOnly())
        SetValue(Value() - m_increment);
}

void TSpinEdit::KeyDown(Word& key, TShiftState shift)
{
    // The key is not cleared, so the base edit still receives the arrow after the step.
    if (key == VK_UP)
        UpClick();
    else if (key == VK_DOWN)
        DownClick();
    TCustomEdit::KeyDown(key, shift);
}

void TSpinEdit::KeyPress(char& key)
{
    // Counts characters below 32 as control keys, except Enter. Enter is therefore not valid and
    // is dropped below.
    const bool control = static_cast<unsigned char>(key) < 32 && key != VK_RETURN;
    bool valid = (key >= '0' && key <= '9') || key == '+' || key == '-' || key == '.' || control;
    // With the editor disabled, digits, signs, the dot and backspace are refused, while other
    // control keys such as Ctrl+C (3) still pass.
    if (!m_editorEnabled && valid && (!control || key == VK_BACK))
        valid = false;
    if (!valid)
        key = 0;
    // A refused key is zeroed and never reaches the base KeyPress.
    if (key)
        TCustomEdit::KeyPress(key);
}

void TSpinEdit::DoExit()
{
    TCustomEdit::DoExit();
    // Text is rewritten only when it is out of range. Unparseable text reads as MinValue, which
    // CheckValue accepts, so that text stays as typed.
    const int value = Value();
    if (CheckValue(value) != value)
        SetValue(value);
}

bool TSpinEdit::WantsKey(Word key, TShiftState shift) const
{
    // Adds Up and Down to the keys the base edit reports wanting, so KeyDown can step with them.
    return key == VK_UP || key == VK_DOWN || TCustomEdit::WantsKey(key, shift);
}

void TSpinEdit::InitWidget()
{
    TCustomEdit::InitWidget();
    QLineEdit* edit = LineEdit();
    // The buttons are children of the line edit. NoFocus keeps the caret in the edit, and
    // auto-repeat keeps emitting clicked while a button is held, so holding it keeps stepping.
    auto makeButton = [edit](Qt::ArrowType arrow) {
        auto* button = new QToolButton(edit);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setCursor(Qt::ArrowCursor);
        return button;
    };
    m_up = makeButton(Qt::UpArrow);
    m_down = makeButton(Qt::DownArrow);
    // The line edit is the context object, so these connections end when it is destroyed.
    QObject::connect(m_up, &QToolButton::clicked, edit, [this] { UpClick(); });
    QObject::connect(m_down, &QToolButton::clicked, edit, [this] { DownClick(); });
    PlaceButtons();
}

void TSpinEdit::BoundsChanged()
{
    TCustomEdit::BoundsChanged();
    PlaceButtons();
}

void TSpinEdit::PlaceButtons()
{
    // m_up is null until InitWidget runs, but BoundsChanged can arrive earlier.
    if (!m_up || !HasWidget())
        return;
    // With Width 100 and Height 21: half is 10, the up button sits at (84,1) with height 9, and
    // the down button at (84,10) with height 10. The 15-pixel right text margin keeps typed text
    // from running under the buttons.
    const int width = 15;
    const int half = Height() / 2;
    m_up->setGeometry(Width() - width - 1, 1, width, half - 1);
    m_down->setGeometry(Width() - width - 1, half, width, Height() - half - 1);
    LineEdit()->setTextMargins(0, 0, width, 0);
}

} // namespace kvtr
