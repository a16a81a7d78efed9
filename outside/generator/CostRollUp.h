#pragma once
// Multi-level cost roll-up of bills of materials: material, labour and overhead per unit.

#include "generator/BomData.h"
#include "generator/ReportTexts.h"

#include <kvtr/Exception.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kvtr::generator {

/// A bill that cannot be costed: a cycle, a component missing from the item master, a bought
/// item without the price the report is based on or with a negative one, a made item whose
/// standard batch is not a number greater than 0. The message names the items, in the language
/// of the roll-up's options, UTF-8.
KVTR_DECLARE_EXCEPTION(ECostError, Exception)

/// Which price a bought item is costed at.
enum class CostBasis { PurchasePrice = 1, StandardCost = 2 };

/// The choices that change a roll-up.
struct CostOptions {
    std::string Date;               ///< components in force on this day, YYYYMMDD
    bool ApplyLoss = false;         ///< quantities grow by the lines' loss rates
    bool IncludedOnly = true;       ///< lines outside the standard cost are left out
    CostBasis Basis = CostBasis::PurchasePrice;
    demodb::Language Language = demodb::Language::Chs; ///< of the reasons it raises
};

struct UnitCost {
    double Material = 0;
    double Labour = 0;
    double Overhead = 0;
    double Total() const { return Material + Labour + Overhead; }
};

/// What the roll-up knows of an item once it is costed.
struct CostedItem {
    UnitCost Cost;                 ///< of one unit
    bool Made = false;             ///< it has bill lines in force on the date
    /// Rows of its bill exploded to the last level, one per path through it; stops growing at
    /// the largest number it can hold (a bill where sub-assemblies share sub-assemblies can
    /// have more paths than that).
    std::uint64_t PathRows = 0;
};

/// Rolls costs up level by level: a bought item (no bill in force on the date) costs its price
/// on the chosen basis, all of it material; a made item costs its own labour and overhead plus,
/// for every line of its bill, the component's cost times the quantity per unit. Each item's
/// cost is worked out once and kept for this date and these options, so costing any number of
/// main items takes time in proportion to the bill lines they reach, however often a
/// sub-assembly is shared. The bill is walked with a stack of its own, not by recursion, so a
/// bill of any depth is costed.
class CostRollUp {
public:
    CostRollUp(const BomData& data, CostOptions options);

    /// Cost of one unit of the item. Raises ECostError for an unknown item, a cycle in its
    /// bill, a bought item reached without a price or with a negative one, or a made item
    /// without a usable standard batch.
    const UnitCost& Of(const std::string& code) { return Costed(code).Cost; }
    /// The item's cost, whether it is made and how many rows its bill has exploded per path.
    /// Raises as Of.
    const CostedItem& Costed(const std::string& code);

    /// True when the item has bill lines in force on the date (whatever the other options).
    bool IsMade(const std::string& code) const;
    /// The lines of the item's bill that count with these options, in sequence order.
    std::vector<const BomLine*> LinesInForce(const std::string& code) const;
    /// Quantity of the line's component per unit of its parent, loss included when asked.
    /// Raises ECostError as StandardBatch does for the parent.
    double QuantityPerUnit(const BomLine& line) const;
    /// The item's standard batch, which its bill lines are quantities of. Raises ECostError
    /// when it is zero, negative or not a number: reading such a batch as 1 would make every
    /// line a quantity per unit and the cost many times too high.
    double StandardBatch(const BomItem& item) const;

    const CostOptions& Options() const { return m_options; }
    const BomData& Data() const { return m_data; }

private:
    /// An item being costed: its lines, how far through them, and the sum so far.
    struct Frame {
        const BomItem* Item = nullptr;
        std::vector<const BomLine*> Lines;
        std::size_t Next = 0;
        CostedItem Result;
    };

    const BomItem& ItemOf(const std::string& code, const std::string& parent) const;
    UnitCost BoughtCost(const BomItem& item) const;
    /// Starts costing an item below the one on top of the stack (or a first one).
    void Enter(const std::string& code);
    void AddComponent(Frame& frame, const BomLine& line, const CostedItem& component) const;
    /// Keeps the cost of the item on top of the stack and takes it off.
    const CostedItem& Finish();
    [[noreturn]] void ThrowCycle(const std::string& code) const;
    [[noreturn]] void Raise(ReportText reason, const std::string& item, const QString& detail = {}) const;

    const BomData& m_data;
    CostOptions m_options;
    std::unordered_map<std::string, CostedItem> m_costs;
    std::unordered_set<std::string> m_busy;
    std::vector<Frame> m_stack; // the items being costed, outermost first
};

} // namespace kvtr::generator
