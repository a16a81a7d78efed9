#pragma once
// The cost report as data: what every writer (HTML, CSV, PDF) prints.

#include "generator/ReportConditions.h"
#include "generator/ReportTexts.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvtr {
class TraditionalText;
}

namespace kvtr::generator {

/// Which generator made a report: written into its summary and its page, so a person (and an
/// update check) can tell the library that made it.
inline constexpr const char* GeneratorVersion = "KVTR58S 7.1.0";

/// The most rows a main item's bill is listed with per path when the server settings say
/// nothing else ("[Work Queue] MaxReportRows").
inline constexpr std::uint64_t DefaultMaxReportRows = 10000;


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
    /// The exploded bill: a row per path through it, sub-assemblies followed by their own rows;
    /// or, when RowLimit is set, a row per component and level.
    std::vector<ReportLine> Lines;
    std::vector<ComponentShare> Largest; ///< at most five, largest first
    /// 0 when Lines list the bill per path. Otherwise the limit of rows a main item is listed
    /// with that its bill exploded per path passes: Lines then hold each component once per
    /// level (level 1 first), with the quantities and amounts of all its uses on that level
    /// summed and the loss rate their quantity-weighted mean.
    std::uint64_t RowLimit = 0;

    bool PerLevel() const { return RowLimit > 0; }
};

/// The note under a main item that is listed per level, saying why (in the language).
QString PerLevelNote(const MainItemSection& section, demodb::Language language);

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
    /// The text of report.txt (see ReportSummary).
    QByteArray SummaryText() const;
};

/// The text of report.txt: "<rows> rows, <main items> main items", then ", <n> main items
/// failed" when some failed, and the generator's version on a line of its own.
QByteArray ReportSummary(std::int64_t rows, int mainItems, int failed);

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
    /// A main item whose bill exploded per path has more rows than this is listed per level.
    std::uint64_t MaxRows = DefaultMaxReportRows;
};

/// The report made one main item at a time, for reports of any size: only one main item's
/// rows are held at once. Made, it has costed every selected main item, so the ones that
/// cannot be costed are known before anything is written; each pass over the sections then
/// explodes the main items' bills again, one after another, from the kept costs.
class CostReportStream {
public:
    /// Selects the main items among the items with a bill and rolls their costs up on the
    /// effective date. A main item that cannot be costed raises ECostError with its reason, or
    /// with FailedItems::ListInReport goes into the head's Failures while the others are reported.
    CostReportStream(const BomData& data, const ReportConditions& conditions, const ReportContext& context);
    ~CostReportStream();
    CostReportStream(const CostReportStream&) = delete;
    CostReportStream& operator=(const CostReportStream&) = delete;

    /// Everything of the report but its sections: heading, conditions, notes, failures.
    const CostReport& Head() const { return m_head; }
    /// The main items that are reported.
    int MainItems() const { return static_cast<int>(m_codes.size()); }
    /// Makes the section of each reported main item in report order and hands it to visit
    /// with its index; the section lives until visit returns.
    void ForEachSection(const std::function<void(const MainItemSection& section, int index)>& visit);

private:
    CostRollUp m_rollUp;
    QuantityBasis m_quantities;
    std::uint64_t m_maxRows;
    std::vector<std::string> m_codes;
    CostReport m_head;
    std::unique_ptr<TraditionalText> m_traditional; // master data in Traditional characters
};

/// The whole report in memory: the sections of a CostReportStream (which see) gathered. For
/// reports that are known to be small, and as the reference the streamed writers keep to.
CostReport BuildCostReport(const BomData& data, const ReportConditions& conditions, const ReportContext& context);

} // namespace kvtr::generator
