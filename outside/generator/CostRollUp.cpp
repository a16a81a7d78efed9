/*
 * Works out the cost of one unit of bill-of-materials items, split into material, labour and
 * overhead, by walking each bill depth first on an explicit stack of frames. Costed returns any
 * item already in m_costs; otherwise Enter pushes a frame and marks its code busy, AddComponent
 * folds each finished component into the frame above it, and Finish pops a frame into m_costs. A
 * code met again while still busy is a cycle. Every failure goes through Raise, which throws
 * ECostError with the option language's text naming the item.
 */
#include "generator/CostRollUp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kvtr::generator {

CostRollUp::CostRollUp(const BomData& data, CostOptions options)
    : m_data(data)
    , m_options(std::move(options))
{
}

// When the code is missing, the message names the parent whose bill line refers to it, or only the
// code when the parent is empty.
const BomItem& CostRollUp::ItemOf(const std::string& code, const std::string& parent) const
{
    if (const BomItem* item = m_data.Find(code))
        return *item;
    if (parent.empty())
        Raise(ReportText::ItemNotInMaster, code);
    Raise(ReportText::ComponentNotInMaster, code, QString::fromStdString(parent));
}

// The template is picked by reason and language; a template holding %2 gets the detail as a second
// argument, and any other template gets only the code.
void CostRollUp::Raise(ReportText reason, const std::string& item, const QString& detail) const
{
    const QString text = Text(reason, m_options.Language);
    const QString code = QString::fromStdString(item);
    // One pass over both arguments, so a code that looks like "%2" stays as it is.
    throw ECostError((text.contains("%2") ? text.arg(code, detail) : text.arg(code)).toStdString());
}

// Only the date decides this, not IncludedOnly, so a made item whose lines are all excluded still
// costs its own labour and overhead rather than a price.
bool CostRollUp::IsMade(const std::string& code) const
{
    const auto& lines = m_data.LinesOf(code);
    return std::any_of(lines.begin(), lines.end(), [&](const BomLine& line) { return line.EffectiveOn(m_options.Date); });
}

// Lines not in force on the date are dropped, and when IncludedOnly is set so are lines not
// flagged for the standard cost.
std::vector<const BomLine*> CostRollUp::LinesInForce(const std::string& code) const
{
    std::vector<const BomLine*> lines;
    for (const BomLine& line : m_data.LinesOf(code))
        if (line.EffectiveOn(m_options.Date) && (line.InStandardCost || !m_options.IncludedOnly))
            lines.push_back(&line);
    return lines;
}

// NaN is tested first so that it gets its own reason; the second test, written as !(x > 0),
// rejects zero and negatives, e.g. a batch of -5 raises BatchNotPositive with "-5" as the detail.
double CostRollUp::StandardBatch(const BomItem& item) const
{
    if (std::isnan(item.Batch))
        Raise(ReportText::BatchNotANumber, item.Code);
    if (!(item.Batch > 0))
        Raise(ReportText::BatchNotPositive, item.Code, QString::number(item.Batch));
    return item.Batch;
}

// The line's quantity is per standard batch of the parent, so it is divided by that batch: a
// quantity of 20 on a batch of 10 gives 2, or 2.1 with a loss rate of 0.05 when ApplyLoss is set.
double CostRollUp::QuantityPerUnit(const BomLine& line) const
{
    const double quantity = line.Quantity / StandardBatch(ItemOf(line.Parent, {}));
    return m_options.ApplyLoss ? quantity * (1 + line.LossRate) : quantity;
}

const CostedItem& CostRollUp::Costed(const std::string& code)
{
    if (const auto done = m_costs.find(code); done != m_costs.end())
        return done->second;
    try {
        Enter(code);
        // Depth first: a component not costed yet goes on the stack; its parent goes on with
        // its next line once the component is done.
        const CostedItem* result = nullptr;
        // Each turn does one of three things: it finishes the top frame, pushes an uncosted
        // component without advancing Next, or adds an already costed component and advances. A
        // component that was pushed is therefore added on a later turn, once Finish has put it in
        // m_costs.
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.Next == frame.Lines.size()) {
                result = &Finish();
                continue;
            }
            const BomLine& line = *frame.Lines[frame.Next];
            const auto done = m_costs.find(line.Component);
            if (done == m_costs.end()) {
                Enter(line.Component); // frame is not used after this
                continue;
            }
            AddComponent(frame, line, done->second);
            ++frame.Next;
        }
        // The loop ends only after Finish pops the frame pushed first, which is this code's.
        // References into an unordered_map survive later insertions, so result stays valid.
        return *result;
    } catch (...) {
        // Items that were being costed are left uncosted: asked again, they raise again.
        m_stack.clear();
        // Without this, a code left busy would make the next Costed call report a cycle that is
        // not there.
        m_busy.clear();
        throw;
    }
}

void CostRollUp::Enter(const std::string& code)
{
    if (m_busy.count(code))
        ThrowCycle(code);
    const BomItem& item = ItemOf(code, m_stack.empty() ? std::string() : m_stack.back().Item->Code);
    Frame frame;
    frame.Item = &item;
    frame.Result.Made = IsMade(code);
    // A made item checks its batch before any line and starts with its own labour and overhead and
    // no material; a bought item gets its whole price as material and no lines, so it finishes on
    // the next turn.
    if (frame.Result.Made) {
        StandardBatch(item); // checked even when no line counts: the report shows the item per batch
        frame.Result.Cost = UnitCost{0, item.Labour, item.Overhead};
        frame.Lines = LinesInForce(code);
    } else {
        frame.Result.Cost = BoughtCost(item);
    }
    m_busy.insert(code);
    m_stack.push_back(std::move(frame));
}

// Each cost part of the component is scaled by the quantity per unit. PathRows adds one row for
// the line plus the path rows of a made component: a total of 5 with a component of 3 rows becomes
// 9, and the total sticks at UINT64_MAX instead of wrapping.
void CostRollUp::AddComponent(Frame& frame, const BomLine& line, const CostedItem& component) const
{
    const double quantity = QuantityPerUnit(line);
    UnitCost& cost = frame.Result.Cost;
    cost.Material += quantity * component.Cost.Material;
    cost.Labour += quantity * component.Cost.Labour;
    cost.Overhead += quantity * component.Cost.Overhead;
    // The line's own row, and below a made component every row of its bill.
    const std::uint64_t rows = component.Made ? component.PathRows : 0;
    std::uint64_t& total = frame.Result.PathRows;
    total = rows >= UINT64_MAX - total ? UINT64_MAX : total + rows + 1;
}

const CostedItem& CostRollUp::Finish()
{
    // The frame is moved out before the pop, which would otherwise destroy it.
    Frame frame = std::move(m_stack.back());
    m_stack.pop_back();
    m_busy.erase(frame.Item->Code);
    return m_costs.emplace(frame.Item->Code, frame.Result).first->second;
}

// A negative price raises with its value; zero or NaN fails the > 0 test and raises the
// missing-price reason for the chosen basis.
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

// The chain runs from the first frame holding the repeated code up to the top and then repeats the
// code: with A, B, C on the stack and B reached again, it reads "B > C > B".
void CostRollUp::ThrowCycle(const std::string& code) const
{
    const auto from = std::find_if(m_stack.begin(), m_stack.end(), [&](const Frame& frame) { return frame.Item->Code == code; });
    std::string chain;
    for (auto it = from; it != m_stack.end(); ++it)
        chain += it->Item->Code + " > ";
    Raise(ReportText::BillContainsItself, code, QString::fromStdString(chain + code));
}

} // namespace kvtr::generator
