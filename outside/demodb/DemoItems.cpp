/*
 * Builds a fixed demo catalogue and writes it to BOMMI and BOMMD. Purchased parts come from a
 * table of part families, sub-assemblies are made of parts, and finished products are made of
 * sub-assemblies and parts. SeedDemoItems makes the items first, then their bill lines. It then
 * copies each component's standard-cost flag onto its lines, rolls costs up from parts to
 * sub-assemblies to products, and inserts items before lines. Every value comes from one seeded
 * generator in a fixed order of draws, so adding, removing or reordering any draw changes all
 * later output.
 */
#include "demodb/DemoItems.h"

#include "demodb/SqlStatement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kvtr::demodb {
namespace {

// xorshift64*: fixed output on every platform (the standard distributions are not).
class Random {
public:
    explicit Random(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t Next()
    {
        // A state of zero would stay zero forever; the seed used here is nonzero.
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 2685821657736338717ULL;
    }
    // n must be positive: zero would divide by zero in the modulo.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Gives low up to just below high in 100000 steps; e.g. Between(1.05, 1.15) is 1.05 + 0.1 * k
    // / 100000 with k from 0 to 99999.
    double Between(double low, double high) { return low + (high - low) * static_cast<double>(Next() % 100000) / 100000.0; }

private:
    uint64_t m_state;
};

// Chinese texts are UTF-8 literals: the database holds UTF-8 whatever the
// execution character set of the program is.
using Utf8 = const char8_t*;

std::string Text(Utf8 text)
{
    // The std::string copies the UTF-8 bytes up to the terminating NUL.
    return reinterpret_cast<const char*>(text);
}

struct Family {
    Utf8 name;
    const char* english;
    std::vector<const char*> sizes;
    const char* unit;
    double lowPrice;
    double highPrice;
    Utf8 classification;
    bool inStandardCost;
};

const std::vector<Family>& PartFamilies()
{
    // Built once, on the first call.
    static const std::vector<Family> families = {
        {u8"深沟球轴承", "Deep groove ball bearing", {"6201", "6202", "6204", "6205", "6304"}, "PCS", 8, 60, u8"轴承", true},
        {u8"六角螺栓", "Hex bolt", {"M6x20", "M8x25", "M10x30", "M12x40"}, "PCS", 0.2, 2, u8"紧固件", true},
        {u8"平垫圈", "Flat washer", {"M6", "M8", "M10", "M12"}, "PCS", 0.05, 0.3, u8"紧固件", true},
        {u8"O型圈", "O-ring", {"20x2", "35x2.5", "50x3"}, "PCS", 0.3, 3, u8"密封件", true},
        {u8"油封", "Oil seal", {"TC 25x40x7", "TC 35x52x8"}, "PCS", 3, 15, u8"密封件", true},
        {u8"斜齿轮", "Helical gear", {"m1.5 z32", "m2 z40", "m2.5 z48"}, "PCS", 40, 220, u8"传动件", true},
        {u8"传动轴", "Drive shaft", {"D20x180", "D25x220", "D30x260"}, "PCS", 35, 160, u8"传动件", true},
        {u8"铝合金外壳", "Aluminium housing", {"AH-60", "AH-90", "AH-120"}, "PCS", 120, 480, u8"结构件", true},
        {u8"冷轧钢板", "Cold-rolled steel sheet", {"1.2t", "2.0t", "3.2t"}, "KG", 1.5, 4, u8"原材料", true},
        {u8"漆包铜线", "Enamelled copper wire", {"0.5mm", "0.8mm", "1.2mm"}, "KG", 25, 60, u8"原材料", true},
        {u8"硅钢片", "Silicon steel lamination", {"50W470", "35W300"}, "KG", 6, 14, u8"原材料", true},
        {u8"电源线", "Power cord", {"1.5m", "2.0m"}, "PCS", 8, 25, u8"电子料", true},
        {u8"控制电路板", "Control board", {"CB-01", "CB-02", "CB-03"}, "PCS", 90, 350, u8"电子料", true},
        {u8"电解电容", "Electrolytic capacitor", {"470uF/50V", "1000uF/35V"}, "PCS", 0.8, 4, u8"电子料", true},
        {u8"接线端子", "Terminal block", {"4P", "6P", "8P"}, "PCS", 2, 9, u8"电子料", true},
        {u8"产品标签", "Product label", {"50x30", "80x40"}, "PCS", 0.05, 0.4, u8"包材", false},
        {u8"包装纸箱", "Carton", {"40x30x25", "60x40x35"}, "PCS", 5, 18, u8"包材", false},
        {u8"润滑脂", "Grease", {"EP2"}, "KG", 40, 90, u8"辅料", false},
    };
    return families;
}

struct Assembly {
    Utf8 name;
    const char* english;
    const char* model;
};

const std::vector<Assembly> SubAssemblies = {
    {u8"齿轮箱组件", "Gearbox assembly", "GB"},       {u8"马达定子组件", "Stator assembly", "ST"},
    {u8"马达转子组件", "Rotor assembly", "RT"},        {u8"控制器组件", "Controller assembly", "CT"},
    {u8"输出轴组件", "Output shaft assembly", "OS"},   {u8"端盖组件", "End cover assembly", "EC"},
    {u8"线束组件", "Wiring harness", "WH"},
};

const std::vector<Assembly> Products = {
    {u8"精密行星减速机", "Precision planetary reducer", "PR"}, {u8"伺服马达", "Servo motor", "SM"},
    {u8"直流无刷马达", "Brushless DC motor", "BL"},           {u8"蜗轮减速机", "Worm gear reducer", "WG"},
    {u8"齿轮马达", "Gear motor", "GM"},
};

struct Item {
    std::string code, name, size, unit, source, english, classification;
    double price = 0, cost = 0, batch = 1;
    bool inStandardCost = true;
    double labour = 0, overhead = 0; // per unit, made items only
};

struct Line {
    std::string parent, child, from, until;
    double quantity = 0, loss = 0;
    bool inStandardCost = true; // as the component's own flag
};

std::string Code(const char* prefix, int n)
{
    char buffer[32];
    // Code("1101", 7) gives "1101-0007"; numbers above 9999 simply take more digits.
    std::snprintf(buffer, sizeof buffer, "%s-%04d", prefix, n);
    return buffer;
}

// Round(3.14159, 0.01) gives 3.14; the result is a double, so it may not be exactly the decimal.
double Round(double value, double unit) { return std::round(value / unit) * unit; }

std::string RandomStart(Random& random)
{
    static const char* starts[] = {"20200101", "20210301", "20220701", "20230115"};
    return starts[random.Below(4)];
}

void AddComponents(Random& random, const Item& parent, const std::vector<Item>& pool, int count, std::vector<Line>& lines)
{
    std::vector<int> used;
    // Draws distinct pool members until count are taken, so count must not exceed the pool size or
    // the loop never ends; the callers ask at most 8 of 200 parts and 4 of 70 sub-assemblies.
    while (static_cast<int>(used.size()) < count) {
        const int pick = random.Below(static_cast<int>(pool.size()));
        if (std::find(used.begin(), used.end(), pick) != used.end())
            continue;
        used.push_back(pick);
        const Item& child = pool[pick];
        // The loss rate is 0 to 0.05 in steps of 0.005, and the line is open-ended until a
        // replacement closes it.
        Line line{parent.code, child.code, RandomStart(random), "", 0, Round(random.Below(11) * 0.005, 0.001)};
        // Kilogram components take 0.10 to 2.99 kg per unit; piece components take 1 to 6 whole
        // pieces.
        const double perUnit = child.unit == "KG" ? Round(random.Between(0.1, 3.0), 0.01) : 1 + random.Below(6);
        // Quantities are per standard batch: 3 pieces per unit on a product with batch 10 gives
        // 30.
        line.quantity = perUnit * parent.batch;
        // About one line in seven was replaced by another component at the start of 2024.
        if (random.Below(7) == 0 && pool.size() > 1) {
            // The old line is stored closed at the end of 2023. The replacement keeps its quantity
            // and loss and starts in 2024.
            line.until = "20231231";
            lines.push_back(line);
            int other = random.Below(static_cast<int>(pool.size()));
            if (other == pick)
                other = (pick + 1) % static_cast<int>(pool.size());
            line.child = pool[other].code;
            line.from = "20240101";
            line.until = "";
        }
        lines.push_back(line);
    }
}

void RollUpCost(Item& item, const std::vector<Line>& lines, const std::map<std::string, Item*>& byCode, Random& random)
{
    double material = 0;
    for (const Line& line : lines) {
        // Only open-ended lines count, which are the lines in force on and after 2024-01-01, so
        // closed lines drop out.
        if (line.parent != item.code || !line.until.empty())
            continue;
        // at() cannot miss here because every child code was entered in byCode.
        const Item* child = byCode.at(line.child);
        if (child->inStandardCost)
            material += line.quantity / item.batch * (1 + line.loss) * child->cost;
    }
    // The standard cost is 5 to 15 percent above material, and the price is 20 percent above the
    // standard cost.
    item.cost = Round(material * random.Between(1.05, 1.15), 0.0001); // labour and overhead on top
    item.price = Round(item.cost * 1.2, 0.01);
    // What the standard cost adds to the material is labour (three fifths) and overhead.
    const double added = std::max(0.0, item.cost - Round(material, 0.0001));
    item.labour = Round(added * 0.6, 0.0001);
    item.overhead = Round(added - item.labour, 0.0001);
}

void Insert(sqlite3* db, const std::vector<Item>& items, const std::vector<Line>& lines)
{
    SqlStatement item(db, "INSERT INTO BOMMI (MI001, MI002, MI003, MI004, MI005, MI006, MI007, MI008, MI009, MI010, MI011, MI012, MI013) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    for (const Item& i : items) {
        item.Bind(1, i.code).Bind(2, i.name).Bind(3, i.size).Bind(4, i.unit).Bind(5, i.source);
        item.Bind(6, i.price).Bind(7, i.cost).Bind(8, i.batch).Bind(9, i.inStandardCost ? "Y" : "N");
        item.Bind(10, i.english).Bind(11, i.classification).Bind(12, i.labour).Bind(13, i.overhead).Run();
        // Reset lets the same prepared statement run again with new bindings.
        item.Reset();
    }
    SqlStatement line(db, "INSERT INTO BOMMD (MD001, MD002, MD003, MD004, MD005, MD006, MD007, MD008) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    std::map<std::string, int> sequence;
    for (const Line& l : lines) {
        // Sequence numbers run 10, 20, 30 per parent in the order of the lines vector, so a
        // replaced line and its successor take adjacent numbers.
        line.Bind(1, l.parent).Bind(2, 10 * ++sequence[l.parent]).Bind(3, l.child).Bind(4, l.quantity);
        line.Bind(5, l.loss).Bind(6, l.from).Bind(7, l.until).Bind(8, l.inStandardCost ? "Y" : "N").Run();
        line.Reset();
    }
}

} // namespace

void SeedDemoItems(sqlite3* db)
{
    // A fixed seed makes every demo database hold identical items.
    Random random(20240515);
    std::vector<Item> parts, subs, products;
    for (int n = 1; n <= DemoPartCount; ++n) {
        const Family& f = PartFamilies()[random.Below(static_cast<int>(PartFamilies().size()))];
        const std::string size = f.sizes[random.Below(static_cast<int>(f.sizes.size()))];
        // Parts have source "P", sub-assemblies "S" and products "M", and codes are numbered from
        // 1 within each prefix.
        Item part{Code("1101", n), Text(f.name), size, f.unit, "P", std::string(f.english) + " " + size, Text(f.classification)};
        part.price = Round(random.Between(f.lowPrice, f.highPrice), 0.01);
        // Cost adds 3 percent to the purchase price.
        part.cost = Round(part.price * 1.03, 0.0001); // freight and handling
        part.inStandardCost = f.inStandardCost;
        parts.push_back(part);
    }
    for (int n = 1; n <= DemoSubAssemblyCount; ++n) {
        const Assembly& a = SubAssemblies[random.Below(static_cast<int>(SubAssemblies.size()))];
        const std::string size = std::string(a.model) + "-" + std::to_string(100 + random.Below(900));
        subs.push_back(Item{Code("3201", n), Text(a.name), size, "PCS", "S", std::string(a.english) + " " + size, Text(u8"半成品")});
    }
    for (int n = 1; n <= DemoFinishedCount; ++n) {
        const Assembly& a = Products[random.Below(static_cast<int>(Products.size()))];
        const std::string size = std::string(a.model) + "-" + std::to_string(40 + 10 * random.Below(12));
        Item product{Code("5101", n), Text(a.name), size, "SET", "M", std::string(a.english) + " " + size, Text(u8"成品")};
        static const double batches[] = {1, 10, 20};
        // Only products get a batch above 1; parts and sub-assemblies keep the default of 1.
        product.batch = batches[random.Below(3)];
        products.push_back(product);
    }

    std::vector<Line> lines;
    for (const Item& sub : subs)
        AddComponents(random, sub, parts, 3 + random.Below(6), lines);
    for (const Item& product : products) {
        AddComponents(random, product, subs, 2 + random.Below(3), lines);
        AddComponents(random, product, parts, 3 + random.Below(4), lines);
    }

    std::map<std::string, Item*> byCode;
    // The pointers stay valid because none of the three vectors changes size after this point. The
    // roll-ups write costs through them into parts, subs and products.
    for (auto* list : {&parts, &subs, &products})
        for (Item& i : *list)
            byCode[i.code] = &i;
    for (Line& line : lines)
        line.inStandardCost = byCode.at(line.child)->inStandardCost;
    // Sub-assemblies must be costed before products, because a product's material reads its
    // sub-assemblies' costs.
    for (Item& sub : subs)
        RollUpCost(sub, lines, byCode, random);
    for (Item& product : products)
        RollUpCost(product, lines, byCode, random);

    // Items are copied only after costing so that the copies carry the rolled-up values. They are
    // inserted before the lines that refer to them.
    std::vector<Item> all = parts;
    all.insert(all.end(), subs.begin(), subs.end());
    all.insert(all.end(), products.begin(), products.end());
    Insert(db, all, lines);
}

} // namespace kvtr::demodb
