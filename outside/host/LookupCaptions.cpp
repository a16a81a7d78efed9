/*
 * Names the lookup window's master-data queries and their columns in the chosen language, from a
 * fixed table keyed by table name and query code, falling back to plain codes and column numbers.
 */
#include "host/LookupCaptions.h"

#include <cstring>

namespace kvtr::host {

namespace {

// Per language: the query's title, then its columns' captions, separated by "|".
struct QueryEntry {
    // Table and Code together pick the entry; each language text holds the title, then the column
    // captions in order.
    const char* Table;
    const char* Code;
    const char16_t* Chs;
    const char16_t* Cht;
    const char16_t* Eng;
};

constexpr QueryEntry Queries[] = {
    {"BOMMI", "01", u"品号资料|品号|品名|规格|单位|来源|标准进价|标准成本",
     u"品號資料|品號|品名|規格|單位|來源|標準進價|標準成本",
     u"Items|Item number|Name|Specification|Unit|Source|Standard purchase price|Standard cost"},
    {"CMSMS", "01", u"页脚及签核|编号|第一行|第二行|第三行|标题", u"頁腳及簽核|編號|第一行|第二行|第三行|標題",
     u"Footers and sign-ins|Number|Line 1|Line 2|Line 3|Title"},
    {"VXRMA", "04", u"用户|用户代号|姓名|手机|电子邮件", u"使用者|使用者代號|姓名|手機|電子郵件",
     u"Users|User|Name|Mobile|E-mail"},
    {"CMSMA", "02", u"网页报表站点|站点地址|说明", u"網頁報表站台|站台位址|說明", u"Web report sites|Address|Description"},
    {"GENES", "01", u"条件方案|方案名称|建立日期", u"條件方案|方案名稱|建立日期", u"Condition schemes|Scheme|Created"},
    {"ADMMB", "01", u"报表程序|简体名称|繁体名称|模块|关闭直接查询|记录执行|系统|程序|英文名称",
     u"報表程式|簡體名稱|繁體名稱|模組|關閉直接查詢|記錄執行|系統|程式|英文名稱",
     u"Report programs|Simplified name|Traditional name|Module|Direct query off|Logged|System|Program|English name"},
};

const char16_t* TextOf(const QueryEntry& entry, demodb::Language language)
{
    switch (language) {
    case demodb::Language::Cht: return entry.Cht;
    case demodb::Language::Eng: return entry.Eng;
    // Any language other than Traditional or English reads the Simplified text.
    default: return entry.Chs;
    }
}

} // namespace

LookupCaptions LookupCaptionsOf(demodb::Language language, const std::string& table, const std::string& code,
                                int columnCount)
{
    QStringList known;
    for (const QueryEntry& entry : Queries)
        if (table == entry.Table && code == entry.Code)
            known = QString::fromUtf16(TextOf(entry, language)).split(u'|');
    LookupCaptions captions;
    // takeFirst removes the title, so known then holds only column captions; an unknown query, say
    // BOMMI with code 02, is titled "BOMMI 02".
    captions.Title = known.isEmpty() ? QString::fromStdString(table + " " + code) : known.takeFirst();
    for (int c = 0; c < columnCount; ++c)
        captions.Columns.push_back(c < known.size() ? known[c] : QString::number(c + 1));
    return captions;
}

} // namespace kvtr::host
