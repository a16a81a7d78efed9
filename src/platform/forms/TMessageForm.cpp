/*
 * Builds a message dialog form. The constructor creates one button per requested kind, in enum
 * order, picks the buttons for Return and Escape, and sizes the form with LayOut. The text and
 * icon labels exist only after CreateWidget, so PlaceText does nothing before then and runs again
 * from InitWidget. Text is wrapped by WrapText to at most half the primary screen's width, or
 * estimated from its character count when no widget application runs. Return and Escape reach the
 * buttons through DispatchDialogKey, and marked letters through the preview handler FormKeyDown.
 */
#include "platform/forms/TMessageForm.h"

#include "platform/forms/Keys.h"
#include "platform/forms/TMessageButton.h"
#include "platform/graphics/TextWrap.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace kvtr {

namespace {

// Layout spacing in pixels; margins are applied in multiples of Margin.
constexpr int Margin = 8;
constexpr int IconSize = 32;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 8;
constexpr int MinTextWidth = 360;

// The button Return presses and the one Escape presses, as the original picks them.
TMsgDlgBtn DefaultOf(TMsgDlgButtons buttons)
{
    // With OK and Yes both absent the default is Retry even when Retry is not among the buttons.
    // The constructor then finds no match and leaves no default button.
    if (buttons.Contains(mbOK))
        return mbOK;
    if (buttons.Contains(mbYes))
        return mbYes;
    return mbRetry;
}

TMsgDlgBtn CancelOf(TMsgDlgButtons buttons)
{
    // Likewise, a set holding only Yes yields OK here, which is absent, so the dialog gets no
    // Escape button.
    if (buttons.Contains(mbCancel))
        return mbCancel;
    if (buttons.Contains(mbNo))
        return mbNo;
    return mbOK;
}

QStyle::StandardPixmap IconOf(TMsgDlgType type)
{
    // Warning, error and information each have their own icon, and every other type shows the
    // question icon. mtCustom gets no icon at all because CreateWidget skips it.
    switch (type) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
    }
}

} // namespace

const PropertyTable& TMessageForm::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TMessageForm", TForm::Published(), {});
    return table;
}

TMessageForm::TMessageForm(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons)
    : TForm(nullptr)
    , m_message(text)
    , m_type(type)
{
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poScreenCenter);
    SetCaption(MsgDlgCaption(type));
    // An empty set still gets an OK button, so the dialog can be answered.
    if (buttons.Empty())
        buttons = TMsgDlgButtons{mbOK};
    const TMsgDlgBtn defaultButton = DefaultOf(buttons);
    const TMsgDlgBtn cancelButton = CancelOf(buttons);
    // Buttons are made in enumeration order from mbYes to mbHelp, and that order is their
    // left-to-right order.
    for (int b = mbYes; b <= mbHelp; ++b) {
        const auto kind = static_cast<TMsgDlgBtn>(b);
        if (!buttons.Contains(kind))
            continue;
        auto* button = new TMessageButton(this);
        button->SetName(MsgDlgButtonName(kind));
        button->SetCaption(MsgDlgButtonCaption(kind));
        button->SetModalResult(MsgDlgButtonResult(kind));
        button->SetParent(this);
        if (kind == defaultButton) {
            button->SetDefault(true);
            m_default = button;
        }
        if (kind == cancelButton)
            m_cancel = button;
        m_buttons.push_back(button);
    }
    // Gives the default button the initial focus.
    if (m_default)
        SetActiveControl(m_default);
    // Key preview lets FormKeyDown see letters before the focused button does.
    SetKeyPreview(true);
    SetOnKeyDown(TKeyEvent(this, &TMessageForm::FormKeyDown));
    // Runs before any widget exists, so it sizes the form and buttons but places no text yet.
    LayOut();
}

void TMessageForm::SetDefaultButton(TMsgDlgBtn button)
{
    const AnsiString name = MsgDlgButtonName(button);
    // Buttons are matched by the name MsgDlgButtonName gave them at construction, so a renamed
    // button is not found here.
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [&](TMessageButton* b) { return b->Name() == name; });
    if (found == m_buttons.end() || *found == m_default)
        return;
    if (m_default)
        m_default->SetDefault(false);
    m_default = *found;
    m_default->SetDefault(true);
    SetActiveControl(m_default);
}

int TMessageForm::MaxTextWidth()
{
    // As wide as half the screen, as the original dialog allows, and never narrower than 360.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 360 when there is no primary screen. A 1920-wide screen gives 960, and a
    // 600-wide one still gives 360.
    return std::max(MinTextWidth, screen ? screen->availableGeometry().width() / 2 : MinTextWidth);
}

QString TMessageForm::ShownText() const
{
    // Without a widget application there are no font metrics, so the text is shown unwrapped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return ToScreenText(m_message);
    return WrapText(ToScreenText(m_message), QFontMetrics(Font()->ToQFont()), MaxTextWidth()).join(QLatin1Char('\n'));
}

void TMessageForm::LayOut()
{
    // Text size by the form's font when Qt can measure it, else by an average character size.
    int textWidth = 0;
    int textHeight = 0;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const QFontMetrics metrics(Font()->ToQFont());
        // The 100000-high box lets the height grow freely, so only the width limits the measure.
        const QRect r = metrics.boundingRect(QRect(0, 0, MaxTextWidth(), 100000), 0, ShownText());
        textWidth = r.width();
        textHeight = r.height();
    } else {
        // Estimate: 6 pixels per character, capped at 360 wide, and 13 pixels per line for each
        // 360 pixels' worth. A 100-character message gives width 360 and height 13 * (1 + 600 /
        // 360) = 26.
        textWidth = std::min<int>(MinTextWidth, static_cast<int>(m_message.size()) * 6);
        textHeight = 13 * (1 + static_cast<int>(m_message.size()) * 6 / MinTextWidth);
    }
    const bool hasIcon = m_type != mtCustom;
    const int textLeft = Margin * 2 + (hasIcon ? IconSize + Margin * 2 : 0);
    // Three buttons take 3 * (75 + 8) - 8 = 241 pixels.
    const int buttonsWidth = static_cast<int>(m_buttons.size()) * (ButtonWidth + ButtonSpacing) - ButtonSpacing;
    // The form takes the wider of the icon-and-text row and the button row, each with its margins.
    const int clientWidth = std::max(textLeft + textWidth + Margin * 2, buttonsWidth + Margin * 4);
    const int textBottom = Margin * 2 + std::max(textHeight, hasIcon ? IconSize : 0);
    const int buttonTop = textBottom + Margin * 3;
    SetClientWidth(clientWidth);
    SetClientHeight(buttonTop + ButtonHeight + Margin * 2);
    // Centres the button row within the client width.
    int x = (clientWidth - buttonsWidth) / 2;
    for (TMessageButton* button : m_buttons) {
        button->SetBounds(x, buttonTop, ButtonWidth, ButtonHeight);
        x += ButtonWidth + ButtonSpacing;
    }
    PlaceText();
}

void TMessageForm::PlaceText()
{
    if (!m_text)
        return;
    // Tests whether the icon label exists, where LayOut tests the dialog type; the two agree
    // because CreateWidget makes the icon for every type but mtCustom.
    const int textLeft = Margin * 2 + (m_icon ? IconSize + Margin * 2 : 0);
    m_text->setText(ShownText());
    // The label height runs down to 40 pixels above the first button's top, and never falls below
    // the icon height.
    m_text->setGeometry(textLeft, Margin * 2, std::max(0, ClientWidth() - textLeft - Margin * 2),
                        std::max(IconSize, m_buttons.empty() ? 0 : m_buttons.front()->Top() - Margin * 5));
}

void TMessageForm::FontChanged()
{
    TForm::FontChanged();
    // A box given another font (the interface's) is measured again, so its text fits.
    LayOut();
}

QWidget* TMessageForm::CreateWidget()
{
    QWidget* widget = TForm::CreateWidget();
    m_text = new QLabel(widget);
    // The lines are broken by WrapText: Qt would break Chinese text between any two characters.
    m_text->setWordWrap(false);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setObjectName("Message");
    if (m_type != mtCustom) {
        m_icon = new QLabel(widget);
        m_icon->setObjectName("Image");
        m_icon->setPixmap(widget->style()->standardIcon(IconOf(m_type)).pixmap(IconSize, IconSize));
        m_icon->setGeometry(Margin * 2, Margin * 2, IconSize, IconSize);
    }
    return widget;
}

void TMessageForm::InitWidget()
{
    TForm::InitWidget();
    PlaceText();
}

void TMessageForm::FormKeyDown(TObject*, Word& key, TShiftState shift)
{
    // Only plain letters count. Ctrl with a letter is left to other handlers, and A..Z key codes
    // are compared as uppercase characters.
    if (key < 'A' || key > 'Z' || shift.Contains(ssCtrl))
        return;
    // A button's marked letter answers the box, with or without Alt: there is nothing to type into.
    for (TMessageButton* button : m_buttons) {
        const AnsiString caption = button->Caption();
        // Only the first '&' counts, so "&Yes" answers Y. A caption ending in '&' has no marked
        // letter.
        const auto mark = caption.find('&');
        if (mark != AnsiString::npos && mark + 1 < caption.size()
            && std::toupper(static_cast<unsigned char>(caption[mark + 1])) == static_cast<int>(key)) {
            // The key is consumed before the click, which may close the form.
            key = 0;
            button->Click();
            return;
        }
    }
}

bool TMessageForm::DispatchDialogKey(Word key, TShiftState shift)
{
    TMessageButton* target = nullptr;
    if (key == VK_RETURN) {
        // Return presses the focused message button, so after tabbing to No it answers No.
        // Otherwise it presses the default button.
        target = dynamic_cast<TMessageButton*>(ActiveControl());
        if (!target)
            target = m_default;
    } else if (key == VK_ESCAPE) {
        // Escape has no target when the dialog lacks Cancel, No and OK, and then falls through to
        // the form.
        target = m_cancel;
    }
    if (!target)
        return TForm::DispatchDialogKey(key, shift);
    target->Click();
    return true;
}

} // namespace kvtr
