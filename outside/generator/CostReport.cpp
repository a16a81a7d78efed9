#include "generator/CostReport.h"

#include "translator/TraditionalText.h"

#include <QStringList>

#include <algorithm>
#include <map>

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

// Walks the bill below one parent: a row per line, sub-assemblies followed by their own lines.
// Bought components add their amounts to shares.
void Explode(CostRollUp& rollUp, const std::string& parent, double parentQuantity, int level, MainItemSection& section,
             std::map<std::string, double>& shares)
{
    for (const BomLine* line : rollUp.LinesInForce(parent)) {
        const BomItem* item = rollUp.Data().Find(line->Component);
        const UnitCost& unit = rollUp.Of(line->Component);
        ReportLine row;
        row.Level = level;
        row.Code = FromUtf8(item->Code);
        row.Name = FromUtf8(item->Name);
        row.Model = FromUtf8(item->Model);
        row.Unit = FromUtf8(item->Unit);
        row.Quantity = parentQuantity * rollUp.QuantityPerUnit(*line);
        row.LossRate = line->LossRate;
        row.UnitCost = unit.Total();
        row.Amount = row.Quantity * row.UnitCost;
        row.Included = line->InStandardCost;
        row.Made = rollUp.IsMade(line->Component);
        section.Lines.push_back(row);
        if (row.Made)
            Explode(rollUp, line->Component, row.Quantity, level + 1, section, shares);
        else
            shares[item->Code] += row.Amount;
    }
}

std::vector<ComponentShare> Largest(const BomData& data, const std::map<std::string, double>& shares)
{
    std::vector<ComponentShare> all;
    for (const auto& [code, amount] : shares)
        all.push_back({FromUtf8(code), FromUtf8(data.Find(code)->Name), amount});
    const std::size_t count = std::min<std::size_t>(5, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count), all.end(),
                      [](const ComponentShare& a, const ComponentShare& b) { return a.Amount > b.Amount; });
    all.resize(count);
    return all;
}

MainItemSection Section(CostRollUp& rollUp, const std::string& code, QuantityBasis quantities)
{
    const UnitCost& unit = rollUp.Of(code);
    const BomItem& item = *rollUp.Data().Find(code);
    MainItemSection section;
    section.Code = FromUtf8(item.Code);
    section.Name = FromUtf8(item.Name);
    section.Model = FromUtf8(item.Model);
    section.Unit = FromUtf8(item.Unit);
    section.Quantity = quantities == QuantityBasis::StandardBatch ? rollUp.StandardBatch(item) : 1;
    section.Cost = {unit.Material * section.Quantity, unit.Labour * section.Quantity, unit.Overhead * section.Quantity};
    std::map<std::string, double> shares;
    Explode(rollUp, code, section.Quantity, 1, section, shares);
    section.Largest = Largest(rollUp.Data(), shares);
    return section;
}

// The master data's texts of the report (its main items, component rows, largest components and
// failed items) in Traditional characters.
void ToTraditional(CostReport& report)
{
    TraditionalText traditional;
    for (MainItemSection& section : report.Sections) {
        for (QString* text : {&section.Name, &section.Model, &section.Unit})
            *text = traditional(*text);
        for (ReportLine& line : section.Lines)
            for (QString* text : {&line.Name, &line.Model, &line.Unit})
                *text = traditional(*text);
        for (ComponentShare& share : section.Largest)
            share.Name = traditional(share.Name);
    }
    for (FailedItem& failed : report.Failures)
        failed.Name = traditional(failed.Name);
}

} // namespace

int CostReport::RowCount() const
{
    int rows = 0;
    for (const MainItemSection& section : Sections)
        rows += static_cast<int>(section.Lines.size());
    return rows;
}

QByteArray CostReport::SummaryText() const
{
    QByteArray text = QByteArray::number(RowCount()) + " rows, " + QByteArray::number(static_cast<qsizetype>(Sections.size()))
        + " main items";
    if (!Failures.empty())
        text += ", " + QByteArray::number(static_cast<qsizetype>(Failures.size())) + " main items failed";
    return text + "\n" + GeneratorVersion + "\n";
}

CostReport BuildCostReport(const BomData& data, const ReportConditions& conditions, const ReportContext& context)
{
    CostReport report;
    report.Language = context.Language;
    report.Company = context.Company;
    report.JobId = context.JobId;
    report.User = context.User;
    report.PrintDate = FormatDate(conditions.PrintDate.empty() ? context.Today : conditions.PrintDate, conditions.DateType);
    report.Conditions = ConditionRows(conditions, context);
    report.PagePerItem = conditions.PagePerItem;
    report.Footer = conditions.Footer;
    report.SignIn = conditions.SignIn;

    CostOptions options = conditions.RollUpOptions(context.Today);
    options.Language = context.Language;
    CostRollUp rollUp(data, options);
    for (const std::string& code : conditions.Items.Select(data.ItemsWithBill())) {
        try {
            report.Sections.push_back(Section(rollUp, code, conditions.Quantities));
        } catch (const ECostError& e) {
            if (context.OnFailedItem == FailedItems::StopReport)
                throw;
            const BomItem* item = data.Find(code); // a bill's parent may be missing from the item master
            report.Failures.push_back({FromUtf8(code), item ? FromUtf8(item->Name) : QString(), FromUtf8(e.what())});
        }
    }
    if (context.Language == demodb::Language::Cht)
        ToTraditional(report);
    return report;
}

} // namespace kvtr::generator
