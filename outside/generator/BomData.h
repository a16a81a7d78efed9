#pragma once
// Items and bills of materials as the cost report reads them.

#include <string>
#include <unordered_map>
#include <vector>

namespace kvtr::demodb {
class DemoDatabase;
}

namespace kvtr::generator {

/// One item of the item master. Costs are per unit of the item.
struct BomItem {
    std::string Code;
    std::string Name;          ///< UTF-8
    std::string Model;          ///< size or model, UTF-8
    std::string Unit;
    double PurchasePrice = 0;  ///< standard purchase price
    double StandardCost = 0;
    double Batch = 1;          ///< standard batch quantity; NaN when the stored value is not a number
    double Labour = 0;         ///< standard labour per unit (made items)
    double Overhead = 0;       ///< standard overhead per unit (made items)
};

/// One line of a bill: a component of a parent item.
struct BomLine {
    std::string Parent;
    int Sequence = 0;
    std::string Component;
    double Quantity = 0;       ///< per standard batch of the parent
    double LossRate = 0;       ///< 0.02 = 2 %
    std::string From;          ///< YYYYMMDD
    std::string Until;         ///< YYYYMMDD, empty = open
    bool InStandardCost = true;

    /// True when the line is in force on date (YYYYMMDD).
    bool EffectiveOn(const std::string& date) const { return From <= date && (Until.empty() || date <= Until); }
};

/// The item master and every bill line, held in memory.
class BomData {
public:
    /// Reads BOMMI and BOMMD of the demo database.
    static BomData Load(const demodb::DemoDatabase& db);

    void AddItem(BomItem item);
    /// Lines of a parent are kept in sequence order.
    void AddLine(BomLine line);

    const BomItem* Find(const std::string& code) const;
    /// Every line of the parent's bill, whatever its dates; empty for a bought item.
    const std::vector<BomLine>& LinesOf(const std::string& parent) const;
    /// Codes of the items that have a bill, in code order.
    std::vector<std::string> ItemsWithBill() const;
    std::size_t LineCount() const { return m_lineCount; }

private:
    std::unordered_map<std::string, BomItem> m_items;
    std::unordered_map<std::string, std::vector<BomLine>> m_lines;
    std::size_t m_lineCount = 0;
};

} // namespace kvtr::generator
