#include "generator/ReportTexts.h"

#include <array>

namespace kvtr::generator {
namespace {

struct Entry {
    const char16_t* chs;
    const char16_t* cht;
    const char16_t* eng;
};

// In the order of ReportText.
constexpr std::array<Entry, 41> Entries = {{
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
    {u"页", u"頁", u"Page"},
    {u"页脚", u"頁腳", u"Footer"},
    {u"签核", u"簽核", u"Sign-in"},
    {u"成本构成", u"成本構成", u"Cost split"},
    {u"最大的五个元件", u"最大的五個元件", u"Five largest components"},
    {u"工作编号", u"工作編號", u"Job"},
}};

} // namespace

QString Text(ReportText text, demodb::Language language)
{
    const Entry& entry = Entries.at(static_cast<std::size_t>(text));
    const char16_t* chosen = language == demodb::Language::Eng ? entry.eng : language == demodb::Language::Cht ? entry.cht : entry.chs;
    return QString::fromUtf16(chosen);
}

} // namespace kvtr::generator
