#include "generator/CostRollUp.h"

#include <algorithm>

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
        throw ECostError("the item " + code + " is not in the item master");
    throw ECostError("the component " + code + " on the bill of " + parent + " is not in the item master");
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

double CostRollUp::QuantityPerUnit(const BomLine& line) const
{
    const BomItem* parent = m_data.Find(line.Parent);
    const double batch = parent && parent->Batch > 0 ? parent->Batch : 1;
    const double quantity = line.Quantity / batch;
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
    if (!(price > 0))
        throw ECostError("the item " + item.Code + " has no " + (purchase ? "standard purchase price" : "standard cost"));
    return UnitCost{price, 0, 0};
}

UnitCost CostRollUp::MadeCost(const BomItem& item)
{
    UnitCost cost{0, item.Labour, item.Overhead};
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
    throw ECostError("the bill of materials of " + code + " contains the item itself: " + chain + code);
}

} // namespace kvtr::generator
