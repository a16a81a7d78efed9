#pragma once
// The cost report as data: what every writer (HTML, CSV, PDF) prints.

#include "generator/ReportConditions.h"
#include "generator/ReportTexts.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace kvtr::generator {

/// Which generator made a report: written into its summary and its page, so a person (and an
/// update check) can tell the library that made it.
inline constexpr const char* GeneratorVersion = "KVTR58S 7.1.0";


/// One row of a main item's exploded bill.
struct ReportLine {
    int Level = 1;                 ///< 1 for the main item's own components
    QString Code, Name, Model, Unit;
    double Quantity = 0;           ///< per the main item's quantity, loss included when asked
    double LossRate = 0;
    double UnitCost = 0;           ///< total cost of one unit of the component
    double Amount = 0;             ///< Quantity x UnitCost
    bool Included = true;          ///< the line is in the standard cost
    bool Made = false;             ///< the component has a bill of its own on the date
};

/// A bought component and what all its uses in one main item cost.
struct ComponentShare {
    QString Code, Name;
    double Amount = 0;
};

struct MainItemSection {
    QString Code, Name, Model, Unit;
    double Quantity = 1;           ///< the standard batch or one unit
    UnitCost Cost;                 ///< for Quantity units
    std::vector<ReportLine> Lines;
    std::vector<ComponentShare> Largest; ///< at most five, largest first
};

/// A main item the report could not cost, and why (in the report's language).
struct FailedItem {
    QString Item;                  ///< its code
    QString Name;
    QString Reason;
};

struct CostReport {
    demodb::Language Language = demodb::Language::Chs;
    QString Company;
    QString JobId;
    QString User;
    QString PrintDate;             ///< as the date type shows it
    std::vector<std::pair<QString, QString>> Conditions; ///< caption, value as printed
    bool PagePerItem = false;
    NoteBlock Footer;
    NoteBlock SignIn;
    std::vector<MainItemSection> Sections;
    /// The selected main items that could not be costed, in selection order; only a report
    /// made with FailedItems::ListInReport has any.
    std::vector<FailedItem> Failures;

    QString Title() const { return Text(ReportText::Title, Language); }
    /// Component rows of all main items.
    int RowCount() const;
    /// The text of report.txt: "<rows> rows, <main items> main items", then
    /// ", <n> main items failed" when some failed, and the generator's version on a line of its own.
    QByteArray SummaryText() const;
};

/// What a main item that cannot be costed does to the report.
enum class FailedItems {
    StopReport,                    ///< the report is not made; the item's reason is raised
    ListInReport,                  ///< the other main items are reported, the item is listed with its reason
};

/// Who and where a report is made for.
struct ReportContext {
    QString Company;
    QString JobId;
    QString User;
    demodb::Language Language = demodb::Language::Chs;
    std::string Today;             ///< YYYYMMDD: the empty effective and print dates
    FailedItems OnFailedItem = FailedItems::StopReport;
};

/// Builds the report: selects the main items among the items with a bill, explodes each bill
/// on the effective date and rolls the costs up. No matching item gives a report without
/// sections. A main item whose bill cannot be costed raises ECostError with its reason, or with
/// FailedItems::ListInReport goes into Failures while the others are reported.
CostReport BuildCostReport(const BomData& data, const ReportConditions& conditions, const ReportContext& context);

} // namespace kvtr::generator
