#include "generator/CostRollUp.h"

#include <algorithm>
#include <cmath>

namespace kvtr::generator {

CostRollUp::CostRollUp(const BomData& data, CostOptions options)
    : m_data(data)
    , m_options(std::move(options))
{
}

const BomItem& CostRollUp::ItemOf(const std::string& code, const std::string& parent) const
{
    if (const BomItem* item = m_data.Find(code))
        return *item;
    if (parent.empty())
        Raise(ReportText::ItemNotInMaster, code);
    Raise(ReportText::ComponentNotInMaster, code, QString::fromStdString(parent));
}

void CostRollUp::Raise(ReportText reason, const std::string& item, const QString& detail) const
{
    const QString text = Text(reason, m_options.Language);
    const QString code = QString::fromStdString(item);
    // One pass over both arguments, so a code that looks like "%2" stays as it is.
    throw ECostError((text.contains("%2") ? text.arg(code, detail) : text.arg(code)).toStdString());
}

bool CostRollUp::IsMade(const std::string& code) const
{
    const auto& lines = m_data.LinesOf(code);
    return std::any_of(lines.begin(), lines.end(), [&](const BomLine& line) { return line.EffectiveOn(m_options.Date); });
}

std::vector<const BomLine*> CostRollUp::LinesInForce(const std::string& code) const
{
    std::vector<const BomLine*> lines;
    for (const BomLine& line : m_data.LinesOf(code))
        if (line.EffectiveOn(m_options.Date) && (line.InStandardCost || !m_options.IncludedOnly))
            lines.push_back(&line);
    return lines;
}

double CostRollUp::StandardBatch(const BomItem& item) const
{
    if (std::isnan(item.Batch))
        Raise(ReportText::BatchNotANumber, item.Code);
    if (!(item.Batch > 0))
        Raise(ReportText::BatchNotPositive, item.Code, QString::number(item.Batch));
    return item.Batch;
}

double CostRollUp::QuantityPerUnit(const BomLine& line) const
{
    const double quantity = line.Quantity / StandardBatch(ItemOf(line.Parent, {}));
    return m_options.ApplyLoss ? quantity * (1 + line.LossRate) : quantity;
}

const UnitCost& CostRollUp::Of(const std::string& code)
{
    if (const auto done = m_costs.find(code); done != m_costs.end())
        return done->second;
    if (m_busy.count(code))
        ThrowCycle(code);
    const BomItem& item = ItemOf(code, m_path.empty() ? std::string() : m_path.back());
    m_busy.insert(code);
    m_path.push_back(code);
    UnitCost cost;
    try {
        cost = IsMade(code) ? MadeCost(item) : BoughtCost(item);
    } catch (...) {
        m_busy.erase(code);
        m_path.pop_back();
        throw;
    }
    m_busy.erase(code);
    m_path.pop_back();
    return m_costs.emplace(code, cost).first->second;
}

UnitCost CostRollUp::BoughtCost(const BomItem& item) const
{
    const bool purchase = m_options.Basis == CostBasis::PurchasePrice;
    const double price = purchase ? item.PurchasePrice : item.StandardCost;
    if (price < 0)
        Raise(purchase ? ReportText::NegativePurchasePrice : ReportText::NegativeStandardCost, item.Code, QString::number(price));
    if (!(price > 0))
        Raise(purchase ? ReportText::NoPurchasePrice : ReportText::NoStandardCost, item.Code);
    return UnitCost{price, 0, 0};
}

UnitCost CostRollUp::MadeCost(const BomItem& item)
{
    UnitCost cost{0, item.Labour, item.Overhead};
    StandardBatch(item); // checked even when no line counts: the report shows the item per batch
    for (const BomLine* line : LinesInForce(item.Code)) {
        const UnitCost& component = Of(line->Component);
        const double quantity = QuantityPerUnit(*line);
        cost.Material += quantity * component.Material;
        cost.Labour += quantity * component.Labour;
        cost.Overhead += quantity * component.Overhead;
    }
    return cost;
}

void CostRollUp::ThrowCycle(const std::string& code) const
{
    const auto from = std::find(m_path.begin(), m_path.end(), code);
    std::string chain;
    for (auto it = from; it != m_path.end(); ++it)
        chain += *it + " > ";
    Raise(ReportText::BillContainsItself, code, QString::fromStdString(chain + code));
}

} // namespace kvtr::generator
