/*
 * Loads the item master (BOMMI) and the bill lines (BOMMD) from the demo database into memory,
 * then answers lookups on them. Items are held in a hash map by code, and bill lines in a hash map
 * from parent code to a vector kept in sequence order. Load feeds each row to AddItem or AddLine;
 * Find, LinesOf and ItemsWithBill then only read those maps.
 */
#include "generator/BomData.h"

#include "demodb/DemoDatabase.h"

#include <algorithm>
#include <cmath>

namespace kvtr::generator {

BomData BomData::Load(const demodb::DemoDatabase& db)
{
    BomData data;
    demodb::SqlStatement items = db.Prepare("SELECT MI001, MI002, MI003, MI004, MI006, MI007, MI008, MI012, MI013 FROM BOMMI");
    while (items.Step()) {
        // SQLite would read a text batch as 0; NaN keeps "not a number" apart from a stored 0.
        const double batch = items.IsInteger(6) || items.IsReal(6) ? items.Double(6) : std::nan("");
        // The fields follow BomItem's order: Code, Name, Model, Unit, purchase price, standard
        // cost, batch, labour, overhead.
        data.AddItem({items.Text(0), items.Text(1), items.Text(2), items.Text(3), items.Double(4), items.Double(5), batch,
                      items.Double(7), items.Double(8)});
    }
    demodb::SqlStatement lines = db.Prepare("SELECT MD001, MD002, MD003, MD004, MD005, MD006, MD007, MD008 FROM BOMMD "
                                            "ORDER BY MD001, MD002");
    // InStandardCost is false only when MD008 is exactly "N"; any other text, empty included,
    // counts the line in.
    while (lines.Step())
        data.AddLine({lines.Text(0), static_cast<int>(lines.Int(1)), lines.Text(2), lines.Double(3), lines.Double(4),
                      lines.Text(5), lines.Text(6), lines.Text(7) != "N"});
    return data;
}

void BomData::AddItem(BomItem item)
{
    // The code is copied before item is moved, so the key never comes from a moved-from object; a
    // later item with the same code replaces the earlier one.
    std::string code = item.Code;
    m_items.insert_or_assign(std::move(code), std::move(item));
}

void BomData::AddLine(BomLine line)
{
    std::vector<BomLine>& bill = m_lines[line.Parent];
    // upper_bound puts a line after every line of equal sequence, so duplicates keep the order
    // they were added in; e.g. sequences 10, 20, 20 plus a new 20 append it last.
    const auto at = std::upper_bound(bill.begin(), bill.end(), line.Sequence,
                                     [](int sequence, const BomLine& other) { return sequence < other.Sequence; });
    bill.insert(at, std::move(line));
    ++m_lineCount;
}

const BomItem* BomData::Find(const std::string& code) const
{
    const auto it = m_items.find(code);
    return it == m_items.end() ? nullptr : &it->second;
}

const std::vector<BomLine>& BomData::LinesOf(const std::string& parent) const
{
    // A function-local static lets the returned reference outlive the call for a parent without
    // lines.
    static const std::vector<BomLine> none;
    const auto it = m_lines.find(parent);
    return it == m_lines.end() ? none : it->second;
}

std::vector<std::string> BomData::ItemsWithBill() const
{
    std::vector<std::string> codes;
    codes.reserve(m_lines.size());
    for (const auto& [code, lines] : m_lines)
        if (!lines.empty())
            codes.push_back(code);
    // Hash-map order is unspecified, so the codes are sorted here (byte-wise std::string order).
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace kvtr::generator
