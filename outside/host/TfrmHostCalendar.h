#pragma once
// The host's date picker: a month calendar whose heading shows the Gregorian year, or the
// year of the Republic era (the Gregorian year minus 1911) when asked.

#include "demodb/DemoDatabase.h"

#include "platform/forms/TForm.h"

#include <string>

class QCalendarWidget;
class QPoint;
class QRect;
class QSize;

namespace kvtr {
class TButton;
class TLabel;
} // namespace kvtr

namespace kvtr::host {

class TfrmHostCalendar : public TForm {
    KVTR_PUBLISHED
public:
    /// A picker whose texts, weekday and month names are in language.
    explicit TfrmHostCalendar(TComponent* owner, demodb::Language language = demodb::Language::Chs);

    /// Starts at an eight-digit date YYYYMMDD; any other text starts at today.
    void SetDate(const std::string& digits);
    /// The chosen date as YYYYMMDD.
    std::string Date() const;
    void SetRepublicEra(bool republicEra);
    bool RepublicEra() const { return m_republicEra; }
    /// Opens below the date field at field (screen coordinates), above it when the screen has no
    /// room below, never past the screen's edges.
    void PlaceBeside(const QRect& field, const QRect& screen);
    /// Where a window of size opens for a field on a screen, by that rule.
    static QPoint PlaceFor(const QRect& field, const QSize& size, const QRect& screen);

    /// The heading of the month shown ("2024年05月", or "民国113年05月"; "May 2024" in English), UTF-8.
    std::string Heading() const;

    TLabel* lblMonth = nullptr;
    TButton* btnPrev = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnToday = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;

private:
    void ShowHeading();
    void btnPrevClick(TObject* sender);
    void btnNextClick(TObject* sender);
    void btnTodayClick(TObject* sender);

    QCalendarWidget* m_calendar = nullptr;
    demodb::Language m_language;
    bool m_republicEra = false;
};

} // namespace kvtr::host
