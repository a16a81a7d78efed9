/*
 * Exercises a report-style TListView: sorting by callback and through OnCompare, the order of
 * selection events, in-place caption editing, bulk loading and header clicks. The tests check both
 * the item collection and the Qt view that shows it. The fixture builds two columns, Code and Qty,
 * holding B/10, C/2 and A/33 in that order. Captions() joins the captions in list order, so one
 * string states the whole order.
 */
#include "support/QtApp.h"

#include <platform/runtime/SysUtils.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TListView.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace kvtr;

namespace {

class TListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        List = new TListView(Form);
        List->SetParent(Form);
        List->SetBounds(0, 0, 380, 280);
        List->SetViewStyle(vsReport);
        List->Columns()->Add()->SetCaption("Code");
        List->Columns()->Add()->SetCaption("Qty");
        // The starting order is "BCA".
        for (auto [code, qty] : {std::pair{"B", "10"}, {"C", "2"}, {"A", "33"}}) {
            TListItem* item = List->Items()->Add();
            item->SetCaption(code);
            item->SubItems()->Add(qty);
        }
        Form->Show();
    }
    void TearDown() override { FreeAndNil(Form); }

    std::string Captions() const
    {
        std::string s;
        for (int i = 0; i < List->Items()->Count(); ++i)
            s += List->Items()->Item(i)->Caption();
        return s;
    }

    TForm* Form = nullptr;
    TListView* List = nullptr;
};

// Compares the first subitem as integers. For example, C (2) against B (10) gives -8, so C comes
// first ascending. A nonzero data argument negates the result, which gives descending order.
int ByQuantity(TListItem* a, TListItem* b, std::intptr_t descending)
{
    const int d = StrToInt(a->SubItems()->Get(0)) - StrToInt(b->SubItems()->Get(0));
    return descending ? -d : d;
}

} // namespace

TEST_F(TListViewTest, CustomSortOrdersByTheCallbackAndKeepsSelection)
{
    List->Items()->Item(0)->SetSelected(true); // "B"
    // Ascending by quantity gives C(2), B(10), A(33). The selected B moves to index 1, and both
    // ItemIndex and the item's own Index follow it.
    ASSERT_TRUE(List->CustomSort(ByQuantity, 0));
    EXPECT_EQ(Captions(), "CBA");
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(List->Items()->Item(1)->Index(), 1);
    // Data 1 reverses the order to A(33), B(10), C(2).
    List->CustomSort(ByQuantity, 1);
    EXPECT_EQ(Captions(), "ABC");
    // The view shows the new order.
    QAbstractItemView* view = List->View();
    // Row 0 column 1 of the model now holds A's "33", and row 1 (B) is still selected in the view.
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), QStringLiteral("33"));
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, {}));
}

TEST_F(TListViewTest, SortTypeKeepsTheListInOrderThroughOnCompare)
{
    int calls = 0;
    // The handler negates CompareStr, so text sorting gives descending order, and every later
    // change is sorted through it.
    List->SetOnCompare(TLVCompareEvent([&](TObject*, TListItem* a, TListItem* b, std::intptr_t, int& result) {
        ++calls;
        result = -CompareStr(a->Caption(), b->Caption());
    }));
    List->SetSortType(stText);
    EXPECT_EQ(Captions(), "CBA");
    // After adding "D", the order is D C B A. Item 2 is "B"; renamed to "AA", it falls between "C"
    // and "A", which gives "DCAAA".
    List->Items()->Add()->SetCaption("D");
    List->Items()->Item(2)->SetCaption("AA"); // "B" renamed moves to its place
    EXPECT_EQ(Captions(), "DCAAA");
    EXPECT_GT(calls, 0);
}

TEST_F(TListViewTest, SelectionRunsChangingChangeAndSelectItemAndMayBeRefused)
{
    std::string log;
    bool allow = true;
    List->SetOnChanging(TLVChangingEvent([&](TObject*, TListItem* item, TItemChange, bool& ok) { log += "changing" + item->Caption() + " "; ok = allow; }));
    List->SetOnChange(TLVChangeEvent([&](TObject*, TListItem* item, TItemChange) { log += "change" + item->Caption() + " "; }));
    List->SetOnSelectItem(TLVSelectItemEvent([&](TObject*, TListItem* item, bool on) { log += (on ? "on" : "off") + item->Caption() + " "; }));
    // For one item, the events run as OnChanging, then OnChange, then OnSelectItem.
    List->SetItemIndex(0);
    EXPECT_EQ(log, "changingB changeB onB ");
    log.clear();
    // A person's click on another row (single selection): the old row goes off first.
    List->View()->selectionModel()->select(List->View()->model()->index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(log, "changingB changeB offB changingA changeA onA ");
    EXPECT_EQ(List->Selected()->Caption(), "A");
    EXPECT_EQ(List->SelCount(), 1);
    // While OnChanging refuses, selecting another item leaves A as the selection.
    allow = false;
    List->Items()->Item(1)->SetSelected(true);
    EXPECT_EQ(List->Selected()->Caption(), "A");
}

TEST_F(TListViewTest, InPlaceEditPassesTheTextThroughOnEdited)
{
    // OnEdited gets the text by reference and may rewrite it; here it upper-cases it.
    List->SetOnEdited(TLVEditedEvent([](TObject*, TListItem*, AnsiString& text) { text = UpperCase(text); }));
    TListItem* item = List->Items()->Item(1);
    ASSERT_TRUE(item->EditCaption());
    // EditCaption opens a QLineEdit inside the view, found here by type.
    auto* editor = List->View()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("new"));
    // Committing sends "new" through OnEdited, so the caption becomes "NEW" and editing ends.
    List->EndEditing(true);
    EXPECT_EQ(item->Caption(), "NEW");
    EXPECT_FALSE(List->IsEditing());

    // Editing can be refused in two ways: by OnEditing setting allow to false, or by ReadOnly.
    List->SetOnEditing(TLVEditingEvent([](TObject*, TListItem*, bool& allow) { allow = false; }));
    EXPECT_FALSE(item->EditCaption());
    List->SetOnEditing(nullptr);
    List->SetReadOnly(true);
    EXPECT_FALSE(item->EditCaption());
}

TEST_F(TListViewTest, AHundredThousandRowsInOneUpdate)
{
    // Loading happens inside BeginUpdate, and the sort type is set before EndUpdate. The captions
    // run from "100000" down to "1", and no OnCompare is set, so the text sort puts "1" then "10",
    // in string order and not by number.
    List->Items()->BeginUpdate();
    List->Items()->Clear();
    for (int i = 0; i < 100000; ++i) {
        TListItem* item = List->Items()->Add();
        item->SetCaption(IntToStr(100000 - i));
        item->SubItems()->Add("x");
    }
    List->SetSortType(stText);
    List->Items()->EndUpdate();
    EXPECT_EQ(List->View()->model()->rowCount({}), 100000);
    EXPECT_EQ(List->Items()->Item(0)->Caption(), "1");
    EXPECT_EQ(List->Items()->Item(1)->Caption(), "10");
    // Clearing the list empties the view's model too.
    List->Clear();
    EXPECT_EQ(List->View()->model()->rowCount({}), 0);
}

TEST_F(TListViewTest, ColumnClickReportsTheColumn)
{
    TListColumn* clicked = nullptr;
    List->SetOnColumnClick(TLVColumnClickEvent([&](TObject*, TListColumn* column) { clicked = column; }));
    auto* tree = List->View();
    // Emitting the header's sectionClicked stands for a click on section 1, which is reported as
    // column 1.
    emit static_cast<QHeaderView*>(tree->findChild<QHeaderView*>())->sectionClicked(1);
    EXPECT_EQ(clicked, List->Columns()->Items(1));
}
