/*
 * Turns bill data and report conditions into the report's data: heading rows, one section per main
 * item with its exploded bill, and a list of failures. CostReportStream's constructor builds the
 * head and costs every selected main item once, so failures are known before any section exists.
 * ForEachSection then builds each section on demand from the kept roll-up, exploding the bill per
 * path, or per level when the path rows exceed the limit, while summing bought components into the
 * five largest shares. With the Traditional Chinese language, master texts are converted;
 * BuildCostReport gathers all sections into one CostReport.
 */
#include "generator/CostReport.h"

#include "translator/TraditionalText.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace kvtr::generator {
namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString YesNo(bool value, demodb::Language language)
{
    return Text(value ? ReportText::Yes : ReportText::No, language);
}

std::vector<std::pair<QString, QString>> ConditionRows(const ReportConditions& c, const ReportContext& context)
{
    const auto lang = context.Language;
    QString items;
    if (c.Items.SelectionKind == ItemSelection::Kind::Range) {
        items = Text(ReportText::Range, lang) + ": " + FromUtf8(c.Items.Begin) + " ~ " + FromUtf8(c.Items.Final);
    } else {
        QStringList codes;
        for (const std::string& code : c.Items.Codes)
            codes << FromUtf8(code);
        items = Text(ReportText::List, lang) + ": " + codes.join(", ");
    }
    // An empty effective date means today and is shown as "Today (date)".
    const QString date = c.EffectiveDate.empty()
        ? Text(ReportText::Today, lang) + " (" + FormatDate(context.Today, c.DateType) + ")"
        : FormatDate(c.EffectiveDate, c.DateType);
    const bool batch = c.Quantities == QuantityBasis::StandardBatch;
    const bool purchase = c.Basis == CostBasis::PurchasePrice;
    return {
        {Text(ReportText::MainItems, lang), items},
        {Text(ReportText::EffectiveDate, lang), date},
        {Text(ReportText::Presentation, lang), Text(batch ? ReportText::StandardBatch : ReportText::SingleUnit, lang)},
        {Text(ReportText::ApplyLoss, lang), YesNo(c.ApplyLoss, lang)},
        {Text(ReportText::IncludedOnly, lang), YesNo(c.IncludedOnly, lang)},
        {Text(ReportText::PagePerItem, lang), YesNo(c.PagePerItem, lang)},
        {Text(ReportText::CostBasis, lang), Text(purchase ? ReportText::PurchasePrice : ReportText::StandardCost, lang)},
    };
}

// One row of the exploded bill: the line's component at a quantity of its parent.
ReportLine Row(CostRollUp& rollUp, const BomLine& line, double parentQuantity, int level)
{
    const BomItem* item = rollUp.Data().Find(line.Component);
    const CostedItem& costed = rollUp.Costed(line.Component);
    ReportLine row;
    row.Level = level;
    row.Code = FromUtf8(item->Code);
    row.Name = FromUtf8(item->Name);
    row.Model = FromUtf8(item->Model);
    row.Unit = FromUtf8(item->Unit);
    // The row's quantity is the parent's quantity times the line's quantity per unit, and its
    // amount that times the component's total unit cost; e.g. parent 2, 3 per unit, cost 1.5 give
    // 6 and 9.
    row.Quantity = parentQuantity * rollUp.QuantityPerUnit(line);
    row.LossRate = line.LossRate;
    row.UnitCost = costed.Cost.Total();
    row.Amount = row.Quantity * row.UnitCost;
    row.Included = line.InStandardCost;
    row.Made = costed.Made;
    return row;
}

// A row per line and path: each sub-assembly followed by the rows of its own bill. Bought
// components add their amounts to shares. Walked with a stack of bills, so any depth will do.
void ExplodePerPath(CostRollUp& rollUp, const std::string& code, MainItemSection& section, std::map<std::string, double>& shares)
{
    struct Bill {
        std::vector<const BomLine*> Lines;
        std::size_t Next = 0;
        double Quantity = 0;
        int Level = 1;
    };
    std::vector<Bill> stack;
    // The main item's own bill starts at level 1 with the section's quantity.
    stack.push_back({rollUp.LinesInForce(code), 0, section.Quantity, 1});
    while (!stack.empty()) {
        Bill& bill = stack.back();
        if (bill.Next == bill.Lines.size()) {
            stack.pop_back();
            continue;
        }
        // Next advances before a child bill is pushed, so when that child is popped the parent
        // resumes at its following line; this depth-first walk lists each sub-assembly right
        // before its own rows.
        const BomLine& line = *bill.Lines[bill.Next++];
        const int level = bill.Level;
        section.Lines.push_back(Row(rollUp, line, bill.Quantity, level));
        const ReportLine& row = section.Lines.back();
        // A made component's bill is exploded at that row's quantity; a bought one adds its amount
        // to its code's share, summed over all paths.
        if (row.Made)
            stack.push_back({rollUp.LinesInForce(line.Component), 0, row.Quantity, level + 1}); // bill is not used after this
        else
            shares[line.Component] += row.Amount;
    }
}

// A row per component and level (and, where both occur, per inclusion in the standard cost),
// summing its uses on that level; in the order the components first occur on their level.
// Each level is made from the one above it, so the work follows the rows listed, not the paths.
void ExplodePerLevel(CostRollUp& rollUp, const std::string& code, MainItemSection& section, std::map<std::string, double>& shares)
{
    struct Use {
        ReportLine Row;
        const std::string* Component = nullptr;
        double WeightedLoss = 0; // quantity times loss rate, summed
    };
    std::vector<std::pair<const std::string*, double>> parents{{&code, section.Quantity}};
    for (int level = 1; !parents.empty(); ++level) {
        std::vector<Use> uses;
        std::unordered_map<std::string, std::size_t> index;
        for (const auto& [parent, quantity] : parents) {
            for (const BomLine* line : rollUp.LinesInForce(*parent)) {
                ReportLine row = Row(rollUp, *line, quantity, level);
                // The key joins the component code with its inclusion flag, so included and
                // excluded uses of one component stay separate rows.
                const auto [at, fresh] = index.emplace(line->Component + (line->InStandardCost ? "\nY" : "\nN"), uses.size());
                if (fresh) {
                    // A first use keeps its row, so rows stay in the order components first occur
                    // on the level.
                    uses.push_back({row, &line->Component, row.Quantity * row.LossRate});
                    continue;
                }
                Use& use = uses[at->second];
                use.Row.Quantity += row.Quantity;
                use.Row.Amount += row.Amount;
                use.WeightedLoss += row.Quantity * row.LossRate;
            }
        }
        parents.clear();
        for (Use& use : uses) {
            // The loss rate becomes the quantity-weighted mean; e.g. 4 units at 0.02 and 1 at 0.07
            // give 0.15 / 5 = 0.03. A zero quantity keeps the first use's rate.
            if (use.Row.Quantity != 0)
                use.Row.LossRate = use.WeightedLoss / use.Row.Quantity;
            if (use.Row.Made)
                parents.emplace_back(use.Component, use.Row.Quantity);
            else
                shares[*use.Component] += use.Row.Amount;
            section.Lines.push_back(std::move(use.Row));
        }
    }
}

std::vector<ComponentShare> Largest(const BomData& data, const std::map<std::string, double>& shares)
{
    std::vector<ComponentShare> all;
    for (const auto& [code, amount] : shares)
        all.push_back({FromUtf8(code), FromUtf8(data.Find(code)->Name), amount});
    // Only the five largest amounts are sorted into place, descending; the rest are dropped.
    const std::size_t count = std::min<std::size_t>(5, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count), all.end(),
                      [](const ComponentShare& a, const ComponentShare& b) { return a.Amount > b.Amount; });
    all.resize(count);
    return all;
}

// The main item's own lines of the report. Raises ECostError when it cannot be costed.
MainItemSection SectionHead(CostRollUp& rollUp, const std::string& code, QuantityBasis quantities)
{
    const UnitCost& unit = rollUp.Of(code);
    const BomItem& item = *rollUp.Data().Find(code);
    MainItemSection section;
    section.Code = FromUtf8(item.Code);
    section.Name = FromUtf8(item.Name);
    section.Model = FromUtf8(item.Model);
    section.Unit = FromUtf8(item.Unit);
    // With the standard batch basis the section's costs are the unit costs scaled by the roll-up's
    // batch quantity.
    section.Quantity = quantities == QuantityBasis::StandardBatch ? rollUp.StandardBatch(item) : 1;
    section.Cost = {unit.Material * section.Quantity, unit.Labour * section.Quantity, unit.Overhead * section.Quantity};
    return section;
}

MainItemSection Section(CostRollUp& rollUp, const std::string& code, QuantityBasis quantities, std::uint64_t maxRows)
{
    MainItemSection section = SectionHead(rollUp, code, quantities);
    std::map<std::string, double> shares;
    // The row count a per-path listing would produce decides the layout; setting RowLimit marks
    // the section as listed per level.
    if (rollUp.Costed(code).PathRows > maxRows) {
        section.RowLimit = maxRows;
        ExplodePerLevel(rollUp, code, section, shares);
    } else {
        ExplodePerPath(rollUp, code, section, shares);
    }
    section.Largest = Largest(rollUp.Data(), shares);
    return section;
}

// The master data's texts of a section (its main item, component rows and largest components)
// in Traditional characters.
void ToTraditional(MainItemSection& section, TraditionalText& traditional)
{
    for (QString* text : {&section.Name, &section.Model, &section.Unit})
        *text = traditional(*text);
    for (ReportLine& line : section.Lines)
        for (QString* text : {&line.Name, &line.Model, &line.Unit})
            *text = traditional(*text);
    for (ComponentShare& share : section.Largest)
        share.Name = traditional(share.Name);
}

} // namespace

int CostReport::RowCount() const
{
    int rows = 0;
    for (const MainItemSection& section : Sections)
        rows += static_cast<int>(section.Lines.size());
    return rows;
}

QByteArray ReportSummary(std::int64_t rows, int mainItems, int failed)
{
    // e.g. "120 rows, 3 main items, 1 main items failed", then the version, each ending in a
    // newline.
    QByteArray text = QByteArray::number(rows) + " rows, " + QByteArray::number(mainItems) + " main items";
    if (failed > 0)
        text += ", " + QByteArray::number(failed) + " main items failed";
    return text + "\n" + GeneratorVersion + "\n";
}

QByteArray CostReport::SummaryText() const
{
    return ReportSummary(RowCount(), static_cast<int>(Sections.size()), static_cast<int>(Failures.size()));
}

QString PerLevelNote(const MainItemSection& section, demodb::Language language)
{
    return Text(ReportText::PerLevelNote, language).arg(section.RowLimit);
}

CostReportStream::CostReportStream(const BomData& data, const ReportConditions& conditions, const ReportContext& context)
    : m_rollUp(data, [&] {
        CostOptions options = conditions.RollUpOptions(context.Today);
        options.Language = context.Language;
        return options;
    }())
    , m_quantities(conditions.Quantities)
    , m_maxRows(context.MaxRows)
{
    m_head.Language = context.Language;
    m_head.Company = context.Company;
    m_head.JobId = context.JobId;
    m_head.User = context.User;
    // An empty print date prints today's date.
    m_head.PrintDate = FormatDate(conditions.PrintDate.empty() ? context.Today : conditions.PrintDate, conditions.DateType);
    m_head.Conditions = ConditionRows(conditions, context);
    m_head.PagePerItem = conditions.PagePerItem;
    m_head.Footer = conditions.Footer;
    m_head.SignIn = conditions.SignIn;
    if (context.Language == demodb::Language::Cht)
        m_traditional = std::make_unique<TraditionalText>();

    // SectionHead is called only to cost the item and discard the result; an item that raises
    // ECostError is not added to m_codes.
    for (const std::string& code : conditions.Items.Select(data.ItemsWithBill())) {
        try {
            SectionHead(m_rollUp, code, m_quantities);
            m_codes.push_back(code);
        } catch (const ECostError& e) {
            // With StopReport the error leaves the constructor and no report is made.
            if (context.OnFailedItem == FailedItems::StopReport)
                throw;
            const BomItem* item = data.Find(code); // a bill's parent may be missing from the item master
            FailedItem failed{FromUtf8(code), item ? FromUtf8(item->Name) : QString(), FromUtf8(e.what())};
            // The failed item's master name is converted like the sections' texts.
            if (m_traditional)
                failed.Name = (*m_traditional)(failed.Name);
            m_head.Failures.push_back(std::move(failed));
        }
    }
}

CostReportStream::~CostReportStream() = default;

void CostReportStream::ForEachSection(const std::function<void(const MainItemSection& section, int index)>& visit)
{
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        // Each pass explodes the bill again, and the section is destroyed after visit returns.
        MainItemSection section = Section(m_rollUp, m_codes[i], m_quantities, m_maxRows);
        if (m_traditional)
            ToTraditional(section, *m_traditional);
        visit(section, static_cast<int>(i));
    }
}

CostReport BuildCostReport(const BomData& data, const ReportConditions& conditions, const ReportContext& context)
{
    CostReportStream stream(data, conditions, context);
    CostReport report = stream.Head();
    report.Sections.reserve(static_cast<std::size_t>(stream.MainItems()));
    // Each section is copied, since the stream's own section does not outlive visit.
    stream.ForEachSection([&](const MainItemSection& section, int) { report.Sections.push_back(section); });
    return report;
}

} // namespace kvtr::generator
