/*
 * Builds a large test form from the platform's standard controls: a top panel with a title label
 * and toolbar, a bottom panel with OK and Cancel buttons, and a page control whose four tab sheets
 * are each filled by one builder function. Every control goes through Make, which gives it the
 * form as owner and then sets its parent and bounds, so the form owns everything while the parent
 * decides where it shows. ControlCountOf walks a container's ControlList recursively and counts
 * each descendant.
 */
#include "support/ExampleForm.h"

#include <platform/runtime/SysUtils.h>
#include <platform/controls/TBitBtn.h>
#include <platform/controls/TButton.h>
#include <platform/controls/TCheckBox.h>
#include <platform/controls/TComboBox.h>
#include <platform/controls/TEdit.h>
#include <platform/controls/TGroupBox.h>
#include <platform/graphics/TImageList.h>
#include <platform/controls/TLabel.h>
#include <platform/controls/TListView.h>
#include <platform/controls/TMaskEdit.h>
#include <platform/controls/TMemo.h>
#include <platform/controls/TPageControl.h>
#include <platform/controls/TPanel.h>
#include <platform/forms/TPopupMenu.h>
#include <platform/controls/TRadioButton.h>
#include <platform/controls/TSpeedButton.h>
#include <platform/controls/TSpinEdit.h>
#include <platform/controls/TSplitter.h>
#include <platform/controls/TStringGrid.h>
#include <platform/controls/TTabSheet.h>
#include <platform/controls/TToolBar.h>
#include <platform/controls/TToolButton.h>

namespace kvtr::test {

namespace {

// Owner and parent are set separately: the owner is always the form, while the parent is the
// container the control sits in, and the bounds are relative to that parent.
template <typename T>
T* Make(TForm* form, TWinControl* parent, int left, int top, int width, int height)
{
    T* control = new T(form);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

TLabel* MakeLabel(TForm* form, TWinControl* parent, int left, int top, const AnsiString& caption)
{
    // Every label gets the same fixed 60x17 box. Only the position and the caption vary.
    auto* label = Make<TLabel>(form, parent, left, top, 60, 17);
    label->SetCaption(caption);
    return label;
}

void BuildConditionPage(TForm* form, TWinControl* page)
{
    auto* box = Make<TGroupBox>(form, page, 6, 4, 370, 250);
    box->SetCaption("报表条件");
    const char* captions[] = {"料号起", "料号止", "品名", "规格", "仓库", "部门", "客户", "供应商"};
    // Rows are 27 pixels apart. Each label sits 2 pixels below its edit so the texts line up. For
    // example, i = 7 puts the edit at top 209, and its bottom at 230 stays inside the 250-high
    // box.
    for (int i = 0; i < 8; ++i) {
        MakeLabel(form, box, 10, 22 + i * 27, captions[i]);
        auto* edit = Make<TEdit>(form, box, 80, 20 + i * 27, 100, 21);
        // Each edit gets the text "A1000" through "A1007".
        edit->SetText("A" + IntToStr(1000 + i));
    }
    const char* masks[] = {"生效日期", "截止日期", "打印日期", "开始日期"};
    // Only rows 0 to 3 of the second column are used here. The spin edits below continue the same
    // column from row 4.
    for (int i = 0; i < 4; ++i) {
        MakeLabel(form, box, 190, 22 + i * 27, masks[i]);
        auto* edit = Make<TMaskEdit>(form, box, 260, 20 + i * 27, 100, 21);
        edit->SetEditMask("9999/99/99;1; ");
        edit->SetText("2004/05/" + IntToStr(10 + i));
    }
    // 130 and 128 equal 22 + 4 * 27 and 20 + 4 * 27, so spin i takes row i + 4 of the second
    // column.
    for (int i = 0; i < 3; ++i) {
        MakeLabel(form, box, 190, 130 + i * 27, "数量" + IntToStr(i + 1));
        auto* spin = Make<TSpinEdit>(form, box, 260, 128 + i * 27, 100, 21);
        spin->SetMaxValue(99);
        spin->SetValue(i + 1);
    }

    auto* choices = Make<TGroupBox>(form, page, 382, 4, 200, 250);
    choices->SetCaption("选项");
    const char* combos[] = {"标准批量", "单一数量", "实际成本", "标准成本"};
    for (int i = 0; i < 4; ++i) {
        auto* combo = Make<TComboBox>(form, choices, 10, 20 + i * 27, 180, 21);
        // Even indexes get csDropDown and odd indexes get csDropDownList, so both styles appear
        // twice.
        combo->SetStyle(i % 2 ? csDropDownList : csDropDown);
        // All four combos share the same item list. Combo i then selects item i, so its shown text
        // matches its hint from combos[i].
        combo->Items()->SetText("标准批量\r\n单一数量\r\n实际成本\r\n标准成本\r\n");
        combo->SetItemIndex(i);
        combo->SetHint(combos[i]);
    }
    for (int i = 0; i < 6; ++i) {
        // Check boxes are 19 pixels apart from 130, so the last one ends at 130 + 5 * 19 + 17 =
        // 242, inside the box.
        auto* check = Make<TCheckBox>(form, choices, 10, 130 + i * 19, 180, 17);
        check->SetCaption("包含子件" + IntToStr(i + 1));
        check->SetChecked(i % 2 == 0);
    }

    auto* radios = Make<TGroupBox>(form, page, 588, 4, 180, 250);
    radios->SetCaption("产生时间");
    const char* when[] = {"立即", "排队", "定时", "周期"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = Make<TRadioButton>(form, radios, 10, 22 + i * 22, 150, 17);
        radio->SetCaption(when[i]);
        // Only the first of these four radios is checked. The inner panel is a separate parent, so
        // its own radios keep a separate checked one (i == 1).
        radio->SetChecked(i == 0);
    }
    auto* inner = Make<TPanel>(form, radios, 8, 120, 164, 120);
    inner->SetBevelOuter(bvLowered);
    for (int i = 0; i < 3; ++i) {
        auto* radio = Make<TRadioButton>(form, inner, 8, 8 + i * 22, 140, 17);
        radio->SetCaption("输出" + IntToStr(i + 1));
        radio->SetChecked(i == 1);
    }
    for (int i = 0; i < 3; ++i) {
        auto* button = Make<TSpeedButton>(form, inner, 8 + i * 26, 80, 23, 22);
        // The three speed buttons share GroupIndex 1, so at most one is down; the first starts
        // pressed.
        button->SetGroupIndex(1);
        button->SetCaption(IntToStr(i + 1));
        button->SetDown(i == 0);
    }
}

void BuildListPage(TForm* form, TWinControl* page)
{
    // The list takes the page's left edge at full height. The splitter at x = 300 follows it.
    auto* list = Make<TListView>(form, page, 0, 0, 300, 250);
    list->SetAlign(alLeft);
    list->SetViewStyle(vsReport);
    list->SetMultiSelect(true);
    for (const char* caption : {"料号", "品名", "数量"})
        list->Columns()->Add()->SetCaption(caption);
    // The 200 additions are bracketed by BeginUpdate and EndUpdate.
    list->Items()->BeginUpdate();
    for (int i = 0; i < 200; ++i) {
        TListItem* item = list->Items()->Add();
        item->SetCaption("A" + IntToStr(1000 + i));
        item->SubItems()->Add("螺丝" + IntToStr(i));
        item->SubItems()->Add(IntToStr(i * 3));
    }
    list->Items()->EndUpdate();
    Make<TSplitter>(form, page, 300, 0, 3, 250);
    auto* grid = Make<TStringGrid>(form, page, 310, 4, 300, 140);
    // The loop uses the grid's own ColCount and RowCount. Row 0 gets the header text plus the
    // column number; other cells get c * r, so cell (2, 3) reads "6".
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r)
            grid->SetCells(c, r, r == 0 ? "栏" + IntToStr(c) : IntToStr(c * r));
    auto* memo = Make<TMemo>(form, page, 310, 150, 300, 100);
    memo->Lines()->SetText("备注第一行\r\n备注第二行\r\n");
}

void BuildButtonPage(TForm* form, TWinControl* page)
{
    for (int i = 0; i < 12; ++i) {
        // Twelve buttons in two rows of six. For example, i = 7 gives column 1 and row 1, at left
        // 68 and top 38. Odd indexes are flat.
        auto* button = Make<TSpeedButton>(form, page, 8 + (i % 6) * 60, 8 + (i / 6) * 30, 56, 25);
        button->SetCaption("按钮" + IntToStr(i + 1));
        button->SetFlat(i % 2 == 1);
    }
    for (int i = 0; i < 8; ++i) {
        // Eight buttons in two rows of four, at tops 80 and 112.
        auto* button = Make<TButton>(form, page, 8 + (i % 4) * 90, 80 + (i / 4) * 32, 85, 25);
        button->SetCaption("动作" + IntToStr(i + 1));
    }
    const TBitBtnKind kinds[] = {bkOK, bkCancel, bkYes, bkNo, bkHelp, bkRetry};
    // Six kinds in two rows of three, at tops 150 and 182, each button with its own kind.
    for (int i = 0; i < 6; ++i)
        Make<TBitBtn>(form, page, 8 + (i % 3) * 90, 150 + (i / 3) * 32, 85, 25)->SetKind(kinds[i]);
    for (int i = 0; i < 6; ++i) {
        // A second column at x = 400 with six label and edit pairs, laid out like the condition
        // rows.
        MakeLabel(form, page, 400, 10 + i * 27, "备注" + IntToStr(i + 1));
        Make<TEdit>(form, page, 460, 8 + i * 27, 120, 21)->SetText("说明");
    }
}

void BuildNotesPage(TForm* form, TWinControl* page)
{
    for (int i = 0; i < 14; ++i) {
        // Fourteen pairs in two columns of seven. For example, i = 9 gives column 1 and row 2, so
        // the label is at (308, 70) and the edit at (380, 68).
        const int column = i / 7;
        const int row = i % 7;
        MakeLabel(form, page, 8 + column * 300, 10 + row * 30, "签核" + IntToStr(i + 1));
        Make<TEdit>(form, page, 80 + column * 300, 8 + row * 30, 200, 21)->SetText("主管" + IntToStr(i + 1));
    }
}

} // namespace

TForm* BuildExampleForm(TComponent* owner)
{
    // The owner may be null, which is the header's default.
    TForm* form = CreateComponent<TForm>(owner);
    form->SetCaption("物料成本报表条件");
    // The GB2312 charset matches the GB-byte captions used throughout.
    form->Font()->SetCharset(GB2312_CHARSET);
    form->Font()->SetHeight(-12);
    form->SetBounds(0, 0, 800, 420);
    // The client area is set to 800x420 after the outer bounds; the panels and page control below
    // are sized against that client area.
    form->SetClientWidth(800);
    form->SetClientHeight(420);

    auto* top = Make<TPanel>(form, form, 0, 0, 800, 36);
    top->SetAlign(alTop);
    top->SetBevelOuter(bvNone);
    // The title takes ExampleTitleRect, from (8, 6) with size 240x24. AutoSize is switched off
    // right after, so the label keeps that rectangle instead of fitting its caption.
    auto* title = Make<TLabel>(form, top, ExampleTitleRect.Left, ExampleTitleRect.Top, ExampleTitleRect.Width(), ExampleTitleRect.Height());
    title->SetAutoSize(false);
    title->Font()->SetHeight(-20);
    title->Font()->SetStyle(TFontStyles{fsBold});
    title->SetCaption("物料成本报表");
    // Built by hand rather than with Make: alignment is cleared to alNone before parent and bounds
    // are set, placing the toolbar at x = 400 beside the title.
    auto* tools = new TToolBar(form);
    tools->SetAlign(alNone);
    tools->SetParent(top);
    tools->SetBounds(400, 4, 390, 28);
    tools->SetShowCaptions(true);
    tools->SetButtonWidth(60);
    for (int i = 0; i < 6; ++i) {
        auto* button = new TToolButton(form);
        // Index 2 becomes a "-" separator. The others read 工具1, 工具2, 工具4, 工具5 and 工具6, because the
        // number comes from i + 1.
        button->SetCaption(i == 2 ? "-" : "工具" + IntToStr(i + 1));
        if (i == 2)
            button->SetStyle(tbsSeparator);
        button->SetParent(tools);
    }

    // The bottom panel's own caption serves as a left-justified status text next to the two
    // buttons.
    auto* bottom = Make<TPanel>(form, form, 0, 380, 800, 40);
    bottom->SetAlign(alBottom);
    bottom->SetCaption("就绪");
    bottom->SetAlignment(taLeftJustify);
    auto* ok = Make<TButton>(form, bottom, 620, 8, 80, 25);
    ok->SetCaption("确定");
    // OK ends a modal showing with mrOk and answers Enter as the default button; Cancel answers
    // Esc with mrCancel.
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = Make<TButton>(form, bottom, 710, 8, 80, 25);
    cancel->SetCaption("取消");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);

    auto* pages = Make<TPageControl>(form, form, 0, 36, 800, 344);
    // Client alignment fills what the top and bottom panels leave: 420 - 36 - 40 = 344, the height
    // given here.
    pages->SetAlign(alClient);
    const char* pageCaptions[] = {"条件", "明细", "按钮", "签核"};
    std::vector<TTabSheet*> sheets;
    for (const char* caption : pageCaptions) {
        // Each sheet is owned by the form and joins the page control through SetPageControl. The
        // vector keeps their order for the builders below.
        auto* sheet = new TTabSheet(form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
        sheets.push_back(sheet);
    }
    BuildConditionPage(form, sheets[0]);
    BuildListPage(form, sheets[1]);
    BuildButtonPage(form, sheets[2]);
    BuildNotesPage(form, sheets[3]);
    // The first sheet is made active explicitly after all pages are filled.
    pages->SetActivePage(sheets[0]);

    auto* menu = new TPopupMenu(form);
    for (const char* caption : {"复制", "粘贴", "-", "全选"}) {
        // Items are owned by the form and added to the menu in order; the "-" caption is a plain
        // item caption.
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        menu->Items()->Add(item);
    }
    form->SetPopupMenu(menu);
    return form;
}

// The container itself is not counted. Each child counts once, plus its own descendants when it is
// windowed. For example, a panel holding three radio buttons adds 4.
int ControlCountOf(const TWinControl* container)
{
    int count = 0;
    for (TControl* control : container->ControlList()) {
        ++count;
        if (auto* win = dynamic_cast<TWinControl*>(control))
            count += ControlCountOf(win);
    }
    return count;
}

} // namespace kvtr::test
