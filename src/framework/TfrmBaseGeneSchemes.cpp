// TfrmBaseGene: the scheme list's view styles and its details columns.

#include "framework/TfrmBaseGene.h"

#include "platform/controls/TListColumn.h"
#include "platform/controls/TListColumns.h"
#include "platform/controls/TListView.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TToolButton.h"

namespace kvtr {

void TfrmBaseGene::SetListStyle(TMenuItem* item)
{
    const TViewStyle styles[] = {vsIcon, vsSmallIcon, vsList, vsReport};
    const TMenuItem* items[] = {N7, N8, N9, N10};
    for (int i = 0; i < 4; ++i) {
        if (items[i] != item)
            continue;
        lstCondition->BeginUpdate();
        lstCondition->SetViewStyle(styles[i]);
        lstCondition->EndUpdate();
        item->SetChecked(true);
    }
}

void TfrmBaseGene::N7Click(TObject*)
{
    SetListStyle(N7);
}

void TfrmBaseGene::N8Click(TObject*)
{
    SetListStyle(N8);
}

void TfrmBaseGene::N9Click(TObject*)
{
    SetListStyle(N9);
}

void TfrmBaseGene::N10Click(TObject*)
{
    SetListStyle(N10);
}

void TfrmBaseGene::ToolButton1Click(TObject*)
{
    // Each click moves on to the next style; choosing from the menu leaves the count alone.
    ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
    TMenuItem* const items[] = {N7, N8, N9, N10};
    items[ToolButton1->Tag()]->Click();
}

void TfrmBaseGene::CreateSchemeColumns()
{
    if (lstCondition->Columns()->Count() > 0)
        return;
    TListColumn* name = lstCondition->Columns()->Add();
    name->SetCaption(LangText("TfrmBaseGene", "sProjectName", "方案名称"));
    name->SetWidth(-2);
    name->SetAlignment(taRightJustify);
    TListColumn* created = lstCondition->Columns()->Add();
    created->SetCaption(LangText("TfrmBaseGene", "sCreateTime", "创建时间"));
    created->SetWidth(-2);
    created->SetAlignment(taLeftJustify);
}

} // namespace kvtr
