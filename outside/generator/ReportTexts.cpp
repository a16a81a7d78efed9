/*
 * Holds every report text in three languages and returns the one for a requested language. Entries
 * is indexed by the value of a ReportText, so its rows must follow that enumeration's order. Text
 * picks the row, then the column for the language, and returns it as a QString.
 */
#include "generator/ReportTexts.h"

#include <array>

namespace kvtr::generator {
namespace {

// One row holds the same text in simplified Chinese, traditional Chinese and English, each a
// null-terminated UTF-16 string.
struct Entry {
    const char16_t* chs;
    const char16_t* cht;
    const char16_t* eng;
};

// In the order of ReportText.
constexpr std::array<Entry, static_cast<std::size_t>(ReportText::BatchNotANumber) + 1> Entries = {{
    {u"产品结构成本表", u"產品結構成本表", u"Bill of materials cost report"},
    {u"选择条件", u"選擇條件", u"Conditions"},
    {u"主件品号", u"主件品號", u"Main items"},
    {u"区间", u"區間", u"range"},
    {u"多选", u"多選", u"list"},
    {u"选择有效日期", u"選擇有效日期", u"Effective date"},
    {u"当天", u"當天", u"today"},
    {u"呈现方式", u"呈現方式", u"Presentation"},
    {u"标准批量", u"標準批量", u"Standard batch"},
    {u"单一数量", u"單一數量", u"Single quantity"},
    {u"计算损耗率", u"計算損耗率", u"Apply loss rate"},
    {u"仅打印纳入标准成本元件品号", u"僅列印納入標準成本元件品號", u"Only components included in standard cost"},
    {u"不同主件品号分页", u"不同主件品號分頁", u"New page for each main item"},
    {u"正式品号成本计算依据", u"正式品號成本計算依據", u"Cost basis"},
    {u"标准进价", u"標準進價", u"Standard purchase price"},
    {u"标准成本", u"標準成本", u"Standard cost"},
    {u"是", u"是", u"Yes"},
    {u"否", u"否", u"No"},
    {u"主件", u"主件", u"Main item"},
    {u"数量", u"數量", u"Quantity"},
    {u"阶次", u"階次", u"Level"},
    {u"元件品号", u"元件品號", u"Component"},
    {u"品名", u"品名", u"Name"},
    {u"规格", u"規格", u"Specification"},
    {u"单位", u"單位", u"Unit"},
    {u"损耗率", u"損耗率", u"Loss rate"},
    {u"单位成本", u"單位成本", u"Unit cost"},
    {u"金额", u"金額", u"Amount"},
    {u"纳入标准成本", u"納入標準成本", u"In standard cost"},
    {u"材料", u"材料", u"Material"},
    {u"人工", u"人工", u"Labour"},
    {u"制费", u"製費", u"Overhead"},
    {u"合计", u"合計", u"Total"},
    {u"没有符合条件的主件品号。", u"沒有符合條件的主件品號。", u"No main item matches the conditions."},
    {u"打印日期", u"列印日期", u"Print date"},
    {u"第 %1 页 / 共 %2 页", u"第 %1 頁 / 共 %2 頁", u"Page %1 of %2"},
    {u"页脚", u"頁腳", u"Footer"},
    {u"签核", u"簽核", u"Sign-in"},
    {u"成本构成", u"成本構成", u"Cost split"},
    {u"最大的五个元件", u"最大的五個元件", u"Five largest components"},
    {u"工作编号", u"工作編號", u"Job"},
    {u"无法计算成本的主件品号", u"無法計算成本的主件品號", u"Main items that cannot be costed"},
    {u"原因", u"原因", u"Reason"},
    {u"此主件按路径展开超过 %1 行：每阶每个元件只列一行，数量与金额为该阶的合计。",
     u"此主件按路徑展開超過 %1 行：每階每個元件只列一行，數量與金額為該階的合計。",
     u"Exploded path by path this main item has more than %1 rows: each component is listed once per level, "
     u"with the quantities and amounts of that level summed."},
    {u"品号 %1 不在品号信息中", u"品號 %1 不在品號資訊中", u"the item %1 is not in the item master"},
    {u"%2 的产品结构中的元件品号 %1 不在品号信息中", u"%2 的產品結構中的元件品號 %1 不在品號資訊中",
     u"the component %1 on the bill of %2 is not in the item master"},
    {u"%1 的产品结构包含其本身：%2", u"%1 的產品結構包含其本身：%2", u"the bill of materials of %1 contains the item itself: %2"},
    {u"品号 %1 没有标准进价", u"品號 %1 沒有標準進價", u"the item %1 has no standard purchase price"},
    {u"品号 %1 没有标准成本", u"品號 %1 沒有標準成本", u"the item %1 has no standard cost"},
    {u"品号 %1 的标准进价为负数（%2）", u"品號 %1 的標準進價為負數（%2）", u"the standard purchase price of the item %1 is negative (%2)"},
    {u"品号 %1 的标准成本为负数（%2）", u"品號 %1 的標準成本為負數（%2）", u"the standard cost of the item %1 is negative (%2)"},
    {u"品号 %1 的标准批量为 %2，标准批量须大于 0", u"品號 %1 的標準批量為 %2，標準批量須大於 0",
     u"the standard batch of the item %1 is %2; a standard batch must be greater than 0"},
    {u"品号 %1 的标准批量不是数字", u"品號 %1 的標準批量不是數字", u"the standard batch of the item %1 is not a number"},
}};
// The array is sized to hold one row per ReportText up to BatchNotANumber. If the table has too
// few rows, its last row is zero-initialised and this check fails at compile time; too many rows
// fail to initialise at all. A row left out in the middle passes both checks, and every later text
// would then shift by one.
static_assert(Entries.back().eng != nullptr, "every ReportText has its texts");

} // namespace

QString Text(ReportText text, demodb::Language language)
{
    // at throws std::out_of_range for a value outside the table instead of reading past it.
    const Entry& entry = Entries.at(static_cast<std::size_t>(text));
    // English and traditional Chinese are chosen by name, and any other language gets simplified
    // Chinese. Texts containing %1 and %2 come back with those markers unfilled.
    const char16_t* chosen = language == demodb::Language::Eng ? entry.eng : language == demodb::Language::Cht ? entry.cht : entry.chs;
    return QString::fromUtf16(chosen);
}

} // namespace kvtr::generator
