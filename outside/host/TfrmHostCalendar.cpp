/*
 * Implements the host's date-picker dialog. It is a TForm with its own month buttons and heading
 * label laid over a Qt calendar whose built-in navigation bar is hidden. SetDate and
 * SetRepublicEra prepare the dialog before it is shown, and Date reads the selected day afterwards
 * as yyyyMMdd. Each page change refreshes the heading through ShowHeading. PlaceFor computes a
 * position below or above a field that stays on the screen.
 */
#include "host/TfrmHostCalendar.h"

#include "host/HostText.h"
#include "host/HostWords.h"

#include "platform/controls/TButton.h"
#include "platform/controls/TLabel.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLocale>
#include <QRect>

#include <algorithm>
#include <cstdio>

namespace kvtr::host {

const PropertyTable& TfrmHostCalendar::Published()
{
    // The table adds no properties of its own, so the form publishes what TForm publishes under
    // its own class name.
    static const PropertyTable table = PropertyTable::Derive("TfrmHostCalendar", TForm::Published(), {});
    return table;
}

namespace {

QLocale LocaleOf(demodb::Language language)
{
    switch (language) {
    case demodb::Language::Cht: return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    case demodb::Language::Eng: return QLocale(QLocale::English, QLocale::UnitedStates);
    // Any language other than Cht and Eng falls back to the simplified-script locale.
    default: return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    }
}

} // namespace

TfrmHostCalendar::TfrmHostCalendar(TComponent* owner, demodb::Language language)
    : TForm(owner)
    , m_language(language)
{
    SetName("frmHostCalendar");
    SetCaption(HostAnsiText(language, HostWord::CalendarTitle));
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetClientWidth(300);
    SetClientHeight(270);
    btnPrev = Make<TButton>(this, this, "btnPrev", 8, 8, 30, 24);
    btnPrev->SetCaption("<");
    btnPrev->SetOnClick(TNotifyEvent(this, &TfrmHostCalendar::btnPrevClick));
    lblMonth = Make<TLabel>(this, this, "lblMonth", 100, 12, 120, 17);
    btnNext = Make<TButton>(this, this, "btnNext", 262, 8, 30, 24);
    btnNext->SetCaption(">");
    btnNext->SetOnClick(TNotifyEvent(this, &TfrmHostCalendar::btnNextClick));

    m_calendar = new QCalendarWidget(Widget());
    m_calendar->setLocale(LocaleOf(language));
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The built-in bar is hidden; btnPrev, btnNext and lblMonth take its place, and the
    // currentPageChanged signal keeps the label in step.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGeometry(8, 38, 284, 190);
    QObject::connect(m_calendar, &QCalendarWidget::currentPageChanged, [this](int, int) { ShowHeading(); });
    // Activating a day, for example by double-click or Enter, closes the dialog as OK without
    // pressing btnOk.
    QObject::connect(m_calendar, &QCalendarWidget::activated, [this](QDate) { SetModalResult(mrOk); });

    btnToday = Make<TButton>(this, this, "btnToday", 8, 238, 70, 26);
    btnToday->SetCaption(HostAnsiText(language, HostWord::Today));
    btnToday->SetOnClick(TNotifyEvent(this, &TfrmHostCalendar::btnTodayClick));
    btnOk = Make<TButton>(this, this, "btnOk", 132, 238, 76, 26);
    btnOk->SetCaption(HostAnsiText(language, HostWord::Ok));
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnCancel = Make<TButton>(this, this, "btnCancel", 216, 238, 76, 26);
    btnCancel->SetCaption(HostAnsiText(language, HostWord::Cancel));
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    // Called again here because the calendar and label now both exist to show the initial page.
    ShowHeading();
}

void TfrmHostCalendar::SetDate(const std::string& digits)
{
    QDate date = QDate::fromString(QString::fromStdString(digits), QStringLiteral("yyyyMMdd"));
    // A string of any other length, or an impossible day such as month 13, falls back to today,
    // and an empty string does too.
    if (digits.size() != 8 || !date.isValid())
        date = QDate::currentDate();
    m_calendar->setSelectedDate(date);
    // Turning the page to the date matters, because selecting it alone may leave another month
    // shown.
    m_calendar->setCurrentPage(date.year(), date.month());
    ShowHeading();
}

std::string TfrmHostCalendar::Date() const
{
    // The selected day is answered, not the page shown, so paging with the arrows alone does not
    // change the result.
    return m_calendar->selectedDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
}

void TfrmHostCalendar::SetRepublicEra(bool republicEra)
{
    m_republicEra = republicEra;
    ShowHeading();
}

std::string TfrmHostCalendar::Heading() const
{
    char month[8];
    // Month 1 to 12 formats as "01" to "12", which fits the buffer.
    std::snprintf(month, sizeof month, "%02d", m_calendar->monthShown());
    if (m_language == demodb::Language::Eng) {
        const QString name = QLocale(QLocale::English).standaloneMonthName(m_calendar->monthShown());
        const int year = m_calendar->yearShown();
        // A Republic-era year is the shown year minus 1911, so a page in year 2000 reads "ROC 89".
        return (name + (m_republicEra ? QStringLiteral(" ROC %1").arg(year - 1911) : QStringLiteral(" %1").arg(year))).toStdString();
    }
    // In Republic-era mode the Cht language gets the traditional-script heading and every other
    // non-English language gets the simplified one.
    if (m_republicEra && m_language == demodb::Language::Cht)
        return reinterpret_cast<const char*>(u8"民國") + std::to_string(m_calendar->yearShown() - 1911)
               + reinterpret_cast<const char*>(u8"年") + month + reinterpret_cast<const char*>(u8"月");
    if (m_republicEra)
        return reinterpret_cast<const char*>(u8"民国") + std::to_string(m_calendar->yearShown() - 1911)
               + reinterpret_cast<const char*>(u8"年") + month + reinterpret_cast<const char*>(u8"月");
    return std::to_string(m_calendar->yearShown()) + reinterpret_cast<const char*>(u8"年") + month
           + reinterpret_cast<const char*>(u8"月");
}

void TfrmHostCalendar::ShowHeading()
{
    // Guards calls made before the label exists.
    if (lblMonth)
        lblMonth->SetCaption(Utf8ToAnsi(Heading()));
}

void TfrmHostCalendar::btnPrevClick(TObject*)
{
    m_calendar->showPreviousMonth();
}

void TfrmHostCalendar::btnNextClick(TObject*)
{
    m_calendar->showNextMonth();
}

void TfrmHostCalendar::btnTodayClick(TObject*)
{
    // An empty string fails the length check in SetDate, which selects today and turns the page to
    // it.
    SetDate({});
}

QPoint TfrmHostCalendar::PlaceFor(const QRect& field, const QSize& size, const QRect& screen)
{
    // The first choice is two pixels below the field; QRect's bottom() is the last row inside the
    // rectangle.
    int top = field.bottom() + 2;
    // The dialog moves above the field only when it would overrun the screen below and fits above.
    // For example, with a screen of rows 0..1079, a 300-high dialog and a field spanning rows
    // 880..900, it goes to row 578.
    if (top + size.height() > screen.bottom() && field.top() - 2 - size.height() >= screen.top())
        top = field.top() - 2 - size.height();
    // The upper limit is the last left edge that keeps the width on screen; max keeps the clamp
    // range valid when the dialog is wider than the screen.
    const int left = std::clamp(field.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    return {left, std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()))};
}

void TfrmHostCalendar::PlaceBeside(const QRect& field, const QRect& screen)
{
    // The frame adds to the client area; a title bar of some 30 pixels is allowed for.
    const QPoint at = PlaceFor(field, QSize(Width(), Height() + 30), screen);
    // Switching away from screen centring lets the Left and Top set next take effect.
    SetPosition(poDesigned);
    SetLeft(at.x());
    SetTop(at.y());
}

} // namespace kvtr::host
