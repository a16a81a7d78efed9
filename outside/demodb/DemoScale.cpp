#include "demodb/DemoScale.h"

#include "demodb/DemoDatabase.h"
#include "demodb/SqlTransaction.h"

#include <kvtr/Exception.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kvtr::demodb {
namespace {

// SplitMix64. Each item draws from a generator seeded by its own tier and number, so its rows
// never depend on which other items a run makes, nor in which order it makes them.
class Random {
public:
    explicit Random(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// 0 .. n-1.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    /// low .. high, both included.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    double Real(double low, double high) { return low + (high - low) * static_cast<double>(Next() % 100001) / 100000.0; }
    /// 1 .. bound, low numbers more often (the smaller of two draws): the first items of a pool
    /// are the plant's standard assemblies, used by many products.
    int Popular(int bound)
    {
        const int first = Below(bound);
        const int second = Below(bound);
        return 1 + std::min(first, second);
    }

private:
    uint64_t m_state;
};

constexpr uint64_t ScaleSeed = 0x4B56545235384453ULL;

// Chinese texts are UTF-8 literals: the database holds UTF-8 whatever the execution character
// set of the program is.
using Utf8 = const char8_t*;

std::string Text(Utf8 text)
{
    return reinterpret_cast<const char*>(text);
}

// The kinds of generated items, from the top of a bill down.
enum class Tier { Main, Assembly, Module, Machined, Component, Material, Packing };

struct TierInfo {
    const char* prefix;
    const char* source;      // P purchased, S sub-assembly, M finished product
    double lossBase;         // loss rate of a line using an item of this tier: lossBase + k * 0.005
    int lossSteps;
};

const TierInfo& InfoOf(Tier tier)
{
    static const TierInfo tiers[] = {
        {"5901", "M", 0, 1},     {"3901", "S", 0, 2},     {"3902", "S", 0, 2},     {"3903", "S", 0, 3},
        {"1901", "P", 0, 7},     {"1902", "P", 0.02, 13}, {"1903", "P", 0.01, 9},
    };
    return tiers[static_cast<int>(tier)];
}

constexpr Tier AllTiers[] = {Tier::Main, Tier::Assembly, Tier::Module, Tier::Machined, Tier::Component, Tier::Material, Tier::Packing};

bool IsBought(Tier tier)
{
    return tier == Tier::Component || tier == Tier::Material || tier == Tier::Packing;
}

std::string Code(Tier tier, int n)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s-%05d", InfoOf(tier).prefix, n);
    return buffer;
}

// A family of bought items: its prices per unit and how much of it one unit of a user takes.
struct PartFamily {
    Utf8 name;
    const char* english;
    std::vector<const char*> sizes;
    const char* unit;
    double lowPrice, highPrice;
    double lowQuantity, highQuantity;
    Utf8 classification;
};

const std::vector<PartFamily>& FamiliesOf(Tier tier)
{
    static const std::vector<PartFamily> components = {
        {u8"深沟球轴承", "Deep groove ball bearing", {"6201", "6202", "6204", "6205", "6206", "6304", "6308"}, "PCS", 8, 60, 1, 2, u8"轴承"},
        {u8"圆锥滚子轴承", "Tapered roller bearing", {"30204", "30206", "32008"}, "PCS", 25, 120, 1, 2, u8"轴承"},
        {u8"六角螺栓", "Hex bolt", {"M6x20", "M8x25", "M10x30", "M12x40", "M16x50"}, "PCS", 0.2, 2.5, 4, 16, u8"紧固件"},
        {u8"内六角螺钉", "Socket head cap screw", {"M4x12", "M5x16", "M6x25", "M8x30"}, "PCS", 0.1, 1.2, 4, 24, u8"紧固件"},
        {u8"六角螺母", "Hex nut", {"M6", "M8", "M10", "M12"}, "PCS", 0.05, 0.6, 4, 16, u8"紧固件"},
        {u8"平垫圈", "Flat washer", {"M6", "M8", "M10", "M12"}, "PCS", 0.05, 0.3, 4, 16, u8"紧固件"},
        {u8"弹簧垫圈", "Spring washer", {"M6", "M8", "M10"}, "PCS", 0.05, 0.2, 4, 16, u8"紧固件"},
        {u8"孔用卡簧", "Internal circlip", {"R32", "R47", "R62"}, "PCS", 0.1, 0.8, 1, 4, u8"紧固件"},
        {u8"平键", "Parallel key", {"5x5x20", "6x6x25", "8x7x32"}, "PCS", 0.3, 2, 1, 2, u8"传动件"},
        {u8"O型圈", "O-ring", {"20x2", "35x2.5", "50x3", "80x3.5"}, "PCS", 0.3, 3, 1, 4, u8"密封件"},
        {u8"骨架油封", "Oil seal", {"TC 25x40x7", "TC 35x52x8", "TC 45x62x8"}, "PCS", 3, 15, 1, 2, u8"密封件"},
        {u8"斜齿轮", "Helical gear", {"m1.5 z32", "m2 z40", "m2.5 z48", "m3 z56"}, "PCS", 40, 220, 1, 3, u8"传动件"},
        {u8"同步带", "Timing belt", {"HTD 5M-450", "HTD 8M-800"}, "PCS", 15, 80, 1, 1, u8"传动件"},
        {u8"电源线", "Power cord", {"1.5m", "2.0m", "3.0m"}, "PCS", 8, 25, 1, 1, u8"电子料"},
        {u8"控制电路板", "Control board", {"CB-01", "CB-02", "CB-03", "CB-05"}, "PCS", 90, 350, 1, 1, u8"电子料"},
        {u8"电解电容", "Electrolytic capacitor", {"470uF/50V", "1000uF/35V", "2200uF/25V"}, "PCS", 0.8, 4, 2, 8, u8"电子料"},
        {u8"接线端子", "Terminal block", {"4P", "6P", "8P", "12P"}, "PCS", 2, 9, 1, 3, u8"电子料"},
        {u8"继电器", "Relay", {"24VDC 10A", "220VAC 16A"}, "PCS", 6, 28, 1, 2, u8"电子料"},
        {u8"接近开关", "Proximity switch", {"M12 NPN", "M18 PNP"}, "PCS", 18, 65, 1, 2, u8"电子料"},
        {u8"电缆接头", "Cable gland", {"PG9", "PG11", "PG16"}, "PCS", 0.8, 4, 1, 4, u8"电子料"},
    };
    static const std::vector<PartFamily> materials = {
        {u8"圆钢", "Round steel bar", {"45# D30", "45# D50", "40Cr D40", "40Cr D60"}, "KG", 4.5, 9, 0.3, 6, u8"原材料"},
        {u8"冷轧钢板", "Cold-rolled steel sheet", {"1.2t", "2.0t", "3.2t"}, "KG", 4, 7, 0.2, 4, u8"原材料"},
        {u8"铝合金棒", "Aluminium alloy bar", {"6061 D40", "6061 D80", "7075 D50"}, "KG", 22, 48, 0.2, 3, u8"原材料"},
        {u8"漆包铜线", "Enamelled copper wire", {"0.5mm", "0.8mm", "1.2mm"}, "KG", 60, 95, 0.1, 2.5, u8"原材料"},
        {u8"硅钢片", "Silicon steel lamination", {"50W470", "35W300"}, "KG", 6, 14, 0.5, 5, u8"原材料"},
        {u8"黄铜棒", "Brass bar", {"H59 D20", "H62 D30"}, "KG", 45, 70, 0.1, 1.5, u8"原材料"},
        {u8"尼龙粒子", "Nylon granules", {"PA66", "PA6-GF30"}, "KG", 18, 35, 0.05, 1, u8"原材料"},
    };
    // Packing and consumables stay out of the standard cost, as in the seed.
    static const std::vector<PartFamily> packing = {
        {u8"产品标签", "Product label", {"50x30", "80x40"}, "PCS", 0.05, 0.4, 1, 2, u8"包材"},
        {u8"包装纸箱", "Carton", {"40x30x25", "60x40x35", "80x60x50"}, "PCS", 5, 18, 1, 1, u8"包材"},
        {u8"说明书", "Instruction manual", {"A5 16P", "A4 8P"}, "PCS", 0.5, 2.5, 1, 1, u8"包材"},
        {u8"木托盘", "Wooden pallet", {"1200x1000"}, "PCS", 45, 90, 0.05, 0.25, u8"包材"},
        {u8"润滑脂", "Grease", {"EP2", "EP0"}, "KG", 40, 90, 0.02, 0.3, u8"辅料"},
        {u8"防锈油", "Rust-preventive oil", {"RP-1"}, "KG", 18, 35, 0.01, 0.1, u8"辅料"},
    };
    return tier == Tier::Material ? materials : tier == Tier::Packing ? packing : components;
}

// A kind of made item: its name, English name and model letters.
struct MadeKind {
    Utf8 name;
    const char* english;
    const char* model;
};

const std::vector<MadeKind>& KindsOf(Tier tier)
{
    static const std::vector<MadeKind> products = {
        {u8"行星减速机", "planetary reducer", "PR"}, {u8"伺服马达", "servo motor", "SM"},
        {u8"直流无刷马达", "brushless DC motor", "BL"}, {u8"蜗轮减速机", "worm gear reducer", "WG"},
        {u8"齿轮马达", "gear motor", "GM"},          {u8"电动滚筒", "motorised drum", "MD"},
        {u8"液压泵站", "hydraulic power unit", "HP"}, {u8"离心风机", "centrifugal fan", "CF"},
        {u8"空气压缩机", "air compressor", "AC"},     {u8"数控转台", "CNC rotary table", "RT"},
        {u8"电动推杆", "linear actuator", "LA"},      {u8"搅拌机", "mixer", "MX"},
    };
    static const std::vector<MadeKind> assemblies = {
        {u8"齿轮箱", "Gearbox", "GB"},   {u8"马达定子", "Stator", "ST"},    {u8"马达转子", "Rotor", "RO"},
        {u8"控制器", "Controller", "CT"}, {u8"输出轴", "Output shaft", "OS"}, {u8"端盖", "End cover", "EC"},
        {u8"制动器", "Brake", "BR"},      {u8"编码器", "Encoder", "EN"},      {u8"散热器", "Heat sink", "HS"},
        {u8"泵体", "Pump body", "PB"},    {u8"叶轮", "Impeller", "IM"},       {u8"底座", "Base frame", "BF"},
        {u8"离合器", "Clutch", "CL"},     {u8"线束", "Wiring harness", "WH"},
    };
    static const std::vector<MadeKind> modules = {
        {u8"轴承座", "Bearing block", "BB"}, {u8"齿轮轴", "Gear shaft", "GS"},     {u8"定子铁芯", "Stator core", "SC"},
        {u8"线圈绕组", "Coil winding", "CW"}, {u8"驱动电路板", "Driver board", "DB"}, {u8"接线盒", "Terminal box", "TB"},
        {u8"密封盖", "Seal cover", "SV"},    {u8"联轴器", "Coupling", "CP"},       {u8"风扇罩", "Fan cover", "FC"},
        {u8"刹车盘", "Brake disc", "BD"},    {u8"传感器", "Sensor", "SN"},
    };
    static const std::vector<MadeKind> machined = {
        {u8"轴套", "Shaft sleeve", "SL"}, {u8"法兰盘", "Flange", "FL"},     {u8"齿坯", "Gear blank", "GK"},
        {u8"端板", "End plate", "EP"},    {u8"支架", "Bracket", "BK"},      {u8"垫块", "Spacer block", "SP"},
        {u8"衬套", "Bushing", "BU"},      {u8"压盖", "Gland", "GL"},        {u8"连接板", "Connecting plate", "CN"},
    };
    switch (tier) {
    case Tier::Main:
        return products;
    case Tier::Assembly:
        return assemblies;
    case Tier::Module:
        return modules;
    default:
        return machined;
    }
}

struct Qualifier {
    Utf8 name;
    const char* english;
};

const Qualifier ProductSeries[] = {
    {u8"精密", "Precision"}, {u8"重载", "Heavy-duty"}, {u8"高速", "High-speed"},    {u8"紧凑型", "Compact"},
    {u8"防爆", "Explosion-proof"}, {u8"静音", "Low-noise"}, {u8"智能", "Smart"}, {u8"节能", "Energy-saving"},
};

// What a made item's bill takes from a lower tier: between low and high distinct items, among
// the first base + n / divisor items of that tier (n: the number of the item that uses them).
// Later items reach further into the pools, so the pools grow with the number of main items
// while their first items stay shared by many.
struct Share {
    Tier tier;
    int low, high;
    int base, divisor;
};

const std::vector<Share>& SharesOf(Tier tier)
{
    static const std::vector<Share> main = {
        {Tier::Assembly, 2, 4, 40, 8},    {Tier::Module, 0, 2, 30, 20}, {Tier::Machined, 0, 1, 20, 50},
        {Tier::Component, 3, 6, 120, 25}, {Tier::Packing, 1, 2, 12, 1000},
    };
    static const std::vector<Share> assembly = {
        {Tier::Module, 1, 3, 30, 3}, {Tier::Machined, 0, 2, 20, 8}, {Tier::Component, 4, 7, 120, 3}, {Tier::Material, 0, 1, 20, 100},
    };
    static const std::vector<Share> module = {
        {Tier::Machined, 0, 2, 20, 3}, {Tier::Material, 0, 1, 20, 40}, {Tier::Component, 4, 7, 120, 2},
    };
    static const std::vector<Share> machined = {{Tier::Material, 1, 1, 20, 20}, {Tier::Component, 0, 1, 120, 4}};
    switch (tier) {
    case Tier::Main:
        return main;
    case Tier::Assembly:
        return assembly;
    case Tier::Module:
        return module;
    default:
        return machined;
    }
}

// Standard batches of made items, and the share of their standard cost that is not material.
struct MadeRules {
    const char* unit;
    std::vector<double> batches;
    double lowAdded, highAdded;
};

const MadeRules& RulesOf(Tier tier)
{
    static const MadeRules main{"SET", {1, 10, 20, 50}, 1.10, 1.25};
    static const MadeRules assembly{"PCS", {1, 10, 50}, 1.08, 1.20};
    static const MadeRules machined{"PCS", {100, 200, 500}, 1.30, 1.80};
    return tier == Tier::Main ? main : tier == Tier::Machined ? machined : assembly;
}

// Costs are rolled up through the bills in force on this day, as the seed's are.
constexpr const char* CostDate = "20250101";
const char* const LineStarts[] = {"20200101", "20210301", "20220701", "20230115"};
// About one line in eight was replaced at the start of 2024; one in twenty is to be replaced
// at the start of 2029.
constexpr const char* ReplacedUntil = "20231231";
constexpr const char* ReplacedFrom = "20240101";
constexpr const char* PlannedUntil = "20281231";
constexpr const char* PlannedFrom = "20290101";

double Round(double value, double unit)
{
    return std::round(value / unit) * unit;
}

struct Line {
    std::string component;
    double quantity = 0; // per standard batch of the item
    double loss = 0;
    std::string from, until;
    bool inStandardCost = true; // as the component's own flag
};

struct Item {
    Tier tier = Tier::Main;
    std::string code, name, size, unit, english, classification;
    double price = 0, cost = 0, batch = 1;
    double labour = 0, overhead = 0; // per unit, made items only
    bool inStandardCost = true;
    std::vector<Line> bill;
    // Of bought items: how much of it one unit of a user takes.
    double lowQuantity = 1, highQuantity = 1;
};

// The generated items a growth needs, made on demand: an item is made with every item its
// bill uses, so components are always made before the items that use them.
class Catalogue {
public:
    const Item& Ensure(Tier tier, int n);
    /// Every item made, components before their users.
    const std::vector<const Item*>& Made() const { return m_order; }

private:
    Item MakeBought(Tier tier, int n) const;
    Item MakeMade(Tier tier, int n);
    void AddShare(Item& item, const Share& share, int n, Random& random, std::vector<std::string>& used);
    void AddLine(Item& item, const Item& component, const char* from, const char* until, Random& random);
    void RollUp(Item& item, Random& random) const;

    std::unordered_map<std::string, Item> m_items; // nodes stay where they are as the map grows
    std::vector<const Item*> m_order;
};

const Item& Catalogue::Ensure(Tier tier, int n)
{
    const std::string code = Code(tier, n);
    if (const auto it = m_items.find(code); it != m_items.end())
        return it->second;
    Item item = IsBought(tier) ? MakeBought(tier, n) : MakeMade(tier, n);
    const Item& kept = m_items.emplace(code, std::move(item)).first->second;
    m_order.push_back(&kept);
    return kept;
}

Item Catalogue::MakeBought(Tier tier, int n) const
{
    Random random(ScaleSeed ^ (static_cast<uint64_t>(tier) << 40) ^ static_cast<uint64_t>(n));
    const std::vector<PartFamily>& families = FamiliesOf(tier);
    const PartFamily& f = families[random.Below(static_cast<int>(families.size()))];
    const std::string size = f.sizes[random.Below(static_cast<int>(f.sizes.size()))];
    Item item;
    item.tier = tier;
    item.code = Code(tier, n);
    item.name = Text(f.name);
    item.size = size;
    item.unit = f.unit;
    item.english = std::string(f.english) + " " + size;
    item.classification = Text(f.classification);
    item.price = std::max(0.01, Round(random.Real(f.lowPrice, f.highPrice), 0.01));
    item.cost = Round(item.price * 1.03, 0.0001); // freight and handling
    item.inStandardCost = tier != Tier::Packing;
    item.lowQuantity = f.lowQuantity;
    item.highQuantity = f.highQuantity;
    return item;
}

// A finished product: a series and a product ("节能电动推杆"), with a frame size and a variant.
void NameProduct(Item& item, const MadeKind& kind, Random& random)
{
    const Qualifier& series = ProductSeries[random.Below(static_cast<int>(std::size(ProductSeries)))];
    // One draw per statement: the order in which arguments are worked out is not fixed.
    const int frame = 40 + 10 * random.Below(20);
    const char variant = static_cast<char>('A' + random.Below(6));
    const int revision = random.Between(1, 9);
    char size[32];
    std::snprintf(size, sizeof size, "%s-%03d-%c%d", kind.model, frame, variant, revision);
    item.name = Text(series.name) + Text(kind.name);
    item.size = size;
    item.english = std::string(series.english) + " " + kind.english + " " + size;
    item.classification = Text(u8"成品");
}

// A made part below the products: "编码器组件", "联轴器分总成", or a machined "法兰盘".
void NamePart(Item& item, const MadeKind& kind, Random& random)
{
    static const Qualifier suffixes[] = {{u8"组件", "assembly"}, {u8"总成", "unit"}};
    static const Qualifier subSuffixes[] = {{u8"组件", "sub-assembly"}, {u8"分总成", "sub-unit"}};
    const Qualifier* suffix = item.tier == Tier::Assembly ? &suffixes[random.Below(2)]
                              : item.tier == Tier::Module ? &subSuffixes[random.Below(2)]
                                                          : nullptr;
    const int number = item.tier == Tier::Machined ? 20 + 5 * random.Below(37) : random.Between(100, 999);
    item.size = std::string(kind.model) + "-" + std::to_string(number);
    item.name = Text(kind.name) + (suffix ? Text(suffix->name) : std::string());
    item.english = std::string(kind.english) + (suffix ? std::string(" ") + suffix->english : std::string()) + " " + item.size;
    item.classification = item.tier == Tier::Machined ? Text(u8"加工件") : Text(u8"半成品");
}

Item Catalogue::MakeMade(Tier tier, int n)
{
    Random random(ScaleSeed ^ (static_cast<uint64_t>(tier) << 40) ^ static_cast<uint64_t>(n));
    const std::vector<MadeKind>& kinds = KindsOf(tier);
    const MadeKind& kind = kinds[random.Below(static_cast<int>(kinds.size()))];
    const MadeRules& rules = RulesOf(tier);
    Item item;
    item.tier = tier;
    item.code = Code(tier, n);
    item.unit = rules.unit;
    item.batch = rules.batches[random.Below(static_cast<int>(rules.batches.size()))];
    if (tier == Tier::Main)
        NameProduct(item, kind, random);
    else
        NamePart(item, kind, random);
    std::vector<std::string> used;
    for (const Share& share : SharesOf(tier))
        AddShare(item, share, n, random, used);
    RollUp(item, random);
    return item;
}

// Adds the lines of one share of the bill; a line may be replaced in the past or the future by
// another item of the same tier, which then has a line of its own from the change on.
void Catalogue::AddShare(Item& item, const Share& share, int n, Random& random, std::vector<std::string>& used)
{
    const int bound = share.base + n / share.divisor;
    const int count = std::min(random.Between(share.low, share.high), bound / 2);
    auto pickUnused = [&]() -> const Item& {
        int pick = random.Popular(bound);
        // A taken item gives way to the next one along. One is always free: a share draws at
        // most two items per line, for at most half as many lines as the pool holds.
        while (std::find(used.begin(), used.end(), Code(share.tier, pick)) != used.end())
            pick = pick % bound + 1;
        used.push_back(Code(share.tier, pick));
        return Ensure(share.tier, pick);
    };
    for (int k = 0; k < count; ++k) {
        const Item& component = pickUnused();
        const char* start = LineStarts[random.Below(static_cast<int>(std::size(LineStarts)))];
        const int change = random.Below(40);
        if (change < 5) {
            AddLine(item, component, start, ReplacedUntil, random);
            AddLine(item, pickUnused(), ReplacedFrom, "", random);
        } else if (change < 7) {
            AddLine(item, component, start, PlannedUntil, random);
            AddLine(item, pickUnused(), PlannedFrom, "", random);
        } else {
            AddLine(item, component, start, "", random);
        }
    }
}

void Catalogue::AddLine(Item& item, const Item& component, const char* from, const char* until, Random& random)
{
    double perUnit = 1;
    if (IsBought(component.tier)) {
        // Whole pieces, but fractions of kilograms and of a pallet.
        if (component.unit == "PCS" && component.lowQuantity >= 1)
            perUnit = random.Between(static_cast<int>(component.lowQuantity), static_cast<int>(component.highQuantity));
        else
            perUnit = Round(random.Real(component.lowQuantity, component.highQuantity), 0.01);
    } else {
        perUnit = component.tier == Tier::Assembly ? random.Between(1, 2) : random.Between(1, 4);
    }
    const TierInfo& info = InfoOf(component.tier);
    Line line{component.code, Round(perUnit * item.batch, 0.001), Round(info.lossBase + 0.005 * random.Below(info.lossSteps), 0.001),
              from, until, component.inStandardCost};
    item.bill.push_back(std::move(line));
}

// The standard cost of a made item: the material of its bill in force on CostDate, loss
// included, plus labour (three fifths of the rest) and overhead.
void Catalogue::RollUp(Item& item, Random& random) const
{
    double material = 0;
    for (const Line& line : item.bill) {
        const bool inForce = line.from <= CostDate && (line.until.empty() || CostDate <= line.until);
        if (!inForce || !line.inStandardCost)
            continue;
        const Item& component = m_items.at(line.component);
        material += line.quantity / item.batch * (1 + line.loss) * component.cost;
    }
    const MadeRules& rules = RulesOf(item.tier);
    item.cost = Round(material * random.Real(rules.lowAdded, rules.highAdded), 0.0001);
    item.price = Round(item.cost * 1.2, 0.01);
    const double added = std::max(0.0, item.cost - Round(material, 0.0001));
    item.labour = Round(added * 0.6, 0.0001);
    item.overhead = Round(added - item.labour, 0.0001);
}

// The codes of the generated items the database holds already.
std::unordered_set<std::string> GeneratedCodes(const DemoDatabase& db)
{
    std::string prefixes;
    for (Tier tier : AllTiers)
        prefixes += std::string(prefixes.empty() ? "" : ", ") + "'" + InfoOf(tier).prefix + "-'";
    SqlStatement select = db.Prepare("SELECT MI001 FROM BOMMI WHERE substr(MI001, 1, 5) IN (" + prefixes + ")");
    std::unordered_set<std::string> codes;
    while (select.Step())
        codes.insert(select.Text(0));
    return codes;
}

void CountItem(ScaleSummary& summary, Tier tier)
{
    if (tier == Tier::Main)
        ++summary.MainItems;
    else if (IsBought(tier))
        ++summary.BoughtParts;
    else
        ++summary.SubAssemblies;
}

// Inserts the made items the database lacks, all items first: the bill lines refer to them.
ScaleSummary Insert(const DemoDatabase& db, const std::vector<const Item*>& made, const std::unordered_set<std::string>& present)
{
    std::vector<const Item*> missing;
    for (const Item* item : made)
        if (!present.count(item->code))
            missing.push_back(item);
    ScaleSummary summary;
    SqlStatement insertItem = db.Prepare("INSERT INTO BOMMI (MI001, MI002, MI003, MI004, MI005, MI006, MI007, MI008, MI009, MI010, MI011, MI012, MI013) "
                                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    for (const Item* i : missing) {
        insertItem.Bind(1, i->code).Bind(2, i->name).Bind(3, i->size).Bind(4, i->unit).Bind(5, InfoOf(i->tier).source);
        insertItem.Bind(6, i->price).Bind(7, i->cost).Bind(8, i->batch).Bind(9, i->inStandardCost ? "Y" : "N");
        insertItem.Bind(10, i->english).Bind(11, i->classification).Bind(12, i->labour).Bind(13, i->overhead).Run();
        insertItem.Reset();
        CountItem(summary, i->tier);
    }
    SqlStatement insertLine = db.Prepare("INSERT INTO BOMMD (MD001, MD002, MD003, MD004, MD005, MD006, MD007, MD008) "
                                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const Item* i : missing) {
        int sequence = 0;
        for (const Line& l : i->bill) {
            insertLine.Bind(1, i->code).Bind(2, sequence += 10).Bind(3, l.component).Bind(4, l.quantity);
            insertLine.Bind(5, l.loss).Bind(6, l.from).Bind(7, l.until).Bind(8, l.inStandardCost ? "Y" : "N").Run();
            insertLine.Reset();
            ++summary.BillLines;
        }
    }
    return summary;
}

} // namespace

std::string ScaleMainCode(int n)
{
    return Code(Tier::Main, n);
}

ScaleSummary GrowDemoData(const std::string& databasePath, int mainItems)
{
    if (mainItems < 0 || mainItems > ScaleMaxMainItems)
        throw Exception("the number of main items must be from 0 to " + std::to_string(ScaleMaxMainItems) + ", not "
                        + std::to_string(mainItems));
    DemoDatabase db(databasePath);
    // The write lock is taken before the codes are read, so that two growths of one file at once
    // never both add the same item.
    SqlTransaction transaction(db.Handle());
    const std::unordered_set<std::string> present = GeneratedCodes(db);
    Catalogue catalogue;
    for (int n = 1; n <= mainItems; ++n)
        if (!present.count(ScaleMainCode(n)))
            catalogue.Ensure(Tier::Main, n);
    const ScaleSummary summary = Insert(db, catalogue.Made(), present);
    transaction.Commit();
    return summary;
}

} // namespace kvtr::demodb
