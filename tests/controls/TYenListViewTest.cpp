#include "ControlsTestSupport.h"

#include <controls/TYenListView.h>

#include <platform/graphics/TCanvas.h>
#include <platform/controls/TEdit.h>

#include <QAbstractItemView>
#include <QMouseEvent>

#include <random>

using namespace kvtr;

namespace {

using Rows = std::vector<TYenListView::Row>;

Rows Contents(const TYenListView* list)
{
    Rows rows;
    for (int i = 0; i < list->Items()->Count(); ++i)
        rows.push_back(TYenListView::RowTexts(list->Items()->Item(i)));
    return rows;
}

std::vector<AnsiString> Captions(const TYenListView* list)
{
    std::vector<AnsiString> captions;
    for (int i = 0; i < list->Items()->Count(); ++i)
        captions.push_back(list->Items()->Item(i)->Caption());
    return captions;
}

} // namespace

class TYenListViewTest : public test::ControlsTest {
protected:
    TYenListView* NewList()
    {
        auto* list = new TYenListView(Form);
        list->SetParent(Form);
        list->SetViewStyle(vsReport);
        list->SetBounds(10, 10, 300, 200);
        return list;
    }
};

TEST_F(TYenListViewTest, AddedRowsCreateDataColumnsAndArePadded)
{
    TYenListView* list = NewList();
    EXPECT_FALSE(list->AddRow({}));
    ASSERT_TRUE(list->AddRow({"A01", "Bolt"}));
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->Columns()->Items(0)->Caption(), "Data1");
    EXPECT_EQ(list->Columns()->Items(1)->Caption(), "Data2");
    ASSERT_TRUE(list->AddRow({"A02"}));
    EXPECT_EQ(Contents(list), (Rows{{"A01", "Bolt"}, {"A02", ""}}));
    // A longer row pads the rows before it, and adds the third column.
    ASSERT_TRUE(list->AddRow({"A03", "Nut", "M6"}));
    EXPECT_EQ(Contents(list), (Rows{{"A01", "Bolt", ""}, {"A02", "", ""}, {"A03", "Nut", "M6"}}));
    EXPECT_EQ(list->Columns()->Items(2)->Caption(), "Data3");
}

TEST_F(TYenListViewTest, NeighbouringDuplicatesGoByCaseModeAfterEachRow)
{
    for (const TCheckDuplicate mode : {cd_CaseInsensitive, cd_CheckCase}) {
        TYenListView* list = NewList();
        list->SetKeepSorted(true);
        list->SetDuplicateCheck(mode);
        list->AddRow({"ABC", "first"});
        list->AddRow({"abc", "second"});
        list->AddRow({"ABC", "third"});
        if (mode == cd_CaseInsensitive)
            EXPECT_EQ(Contents(list), (Rows{{"ABC", "first"}})) << "case-insensitive";
        else
            // abc sorts between the two ABC rows (ties go by column 1), so no neighbours are equal.
            EXPECT_EQ(Captions(list), (std::vector<AnsiString>{"ABC", "abc", "ABC"})) << "case-sensitive";
        list->Free();
    }
}

TEST_F(TYenListViewTest, RemovalKeepsTheFirstOfEveryRunWhenTurnedOnLater)
{
    TYenListView* list = NewList();
    for (const char* caption : {"b", "a", "b", "b", "a"})
        list->AddRow({caption});
    EXPECT_EQ(list->Items()->Count(), 5);
    list->SetKeepSorted(true);
    list->SetDuplicateCheck(cd_CheckCase);
    list->RemoveDuplicates();
    EXPECT_EQ(Captions(list), (std::vector<AnsiString>{"a", "b"}));
}

TEST_F(TYenListViewTest, HeaderClicksSortByColumnTwoDescendingWithTheTieBreakChain)
{
    TYenListView* list = NewList();
    list->SetKeepSorted(true);
    // Column 2 ties between the first three rows are broken by the caption, then by column 1.
    list->AddRows({{"b", "x", "5"}, {"a", "y", "5"}, {"a", "z", "5"}, {"c", "x", "9"}, {"d", "x", "1"}});
    EXPECT_EQ(Captions(list), (std::vector<AnsiString>{"a", "a", "b", "c", "d"}));

    list->ColumnHeaderClicked(2);
    EXPECT_FALSE(list->SortDescending());
    EXPECT_EQ(Contents(list), (Rows{{"d", "x", "1"}, {"a", "y", "5"}, {"a", "z", "5"}, {"b", "x", "5"}, {"c", "x", "9"}}));
    list->ColumnHeaderClicked(2);
    EXPECT_EQ(list->SortColumn(), 2);
    EXPECT_TRUE(list->SortDescending());
    EXPECT_EQ(Contents(list), (Rows{{"c", "x", "9"}, {"b", "x", "5"}, {"a", "z", "5"}, {"a", "y", "5"}, {"d", "x", "1"}}));
    // Rows added now go to their place in that order; case does not count in the comparison.
    list->AddRow({"B", "y", "5"});
    EXPECT_EQ(Captions(list), (std::vector<AnsiString>{"c", "B", "b", "a", "a", "d"}));
    // Another column starts ascending again.
    list->ColumnHeaderClicked(0);
    EXPECT_FALSE(list->SortDescending());
    EXPECT_EQ(Captions(list).front(), "a");
}

TEST_F(TYenListViewTest, ColumnsFitTheirLongestTextInBytes)
{
    TYenListView* list = NewList();
    list->AddRow({"AB", "品号"}); // two GB characters: four bytes
    list->AddRow({"ABCDE", ""});
    TCanvas canvas;
    canvas.Font()->Assign(list->Font());
    const int w = canvas.TextWidth("W");
    EXPECT_EQ(list->Columns()->Items(0)->WidthType(), 5 * w);
    EXPECT_EQ(list->Columns()->Items(1)->WidthType(), 5 * w); // "Data2" is longer than the texts
    list->Columns()->Items(1)->SetCaption("X");
    list->AddRow({"C", "品号品"});
    EXPECT_EQ(list->Columns()->Items(1)->WidthType(), 6 * w);

    list->SetColumnsAutoSize(false);
    list->AddRow({"a much longer caption"});
    EXPECT_EQ(list->Columns()->Items(0)->WidthType(), 5 * w);
}

// Filling from one lookup merges all rows at once; the result must be what adding them one by
// one gives, in every mode, also when neighbours were equal before the first row.
TEST_F(TYenListViewTest, AddingManyRowsAtOnceEqualsAddingThemOneByOne)
{
    std::mt19937 random(7);
    const char* const texts[] = {"a", "A", "b", "B", "c", "", "ab"};
    auto text = [&] { return AnsiString(texts[random() % std::size(texts)]); };
    auto rows = [&](int count) {
        Rows out;
        for (int i = 0; i < count; ++i) {
            TYenListView::Row row{text()};
            for (int c = static_cast<int>(random() % 4); c > 0; --c)
                row.push_back(text());
            out.push_back(row);
        }
        return out;
    };
    for (int round = 0; round < 60; ++round) {
        const bool sorted = round % 3 != 0;
        const auto mode = static_cast<TCheckDuplicate>(round % 3 == 1 ? cd_CheckCase : round % 2 ? cd_CaseInsensitive : cd_None);
        const Rows before = rows(6);
        const Rows added = rows(25);
        TYenListView* one = NewList();
        TYenListView* all = NewList();
        for (TYenListView* list : {one, all}) {
            for (const auto& row : before)
                list->AddRow(row); // no removal yet: equal neighbours may remain
            list->SetKeepSorted(sorted);
            if (round % 4 == 0) {
                list->ColumnHeaderClicked(2);
                list->ColumnHeaderClicked(2);
            }
            list->SetDuplicateCheck(mode);
        }
        for (const auto& row : added)
            one->AddRow(row);
        EXPECT_EQ(all->AddRows(added), static_cast<int>(added.size()));
        ASSERT_EQ(Contents(all), Contents(one)) << "round " << round;
        EXPECT_EQ(all->Columns()->Count(), one->Columns()->Count());
        for (int c = 0; c < one->Columns()->Count(); ++c)
            EXPECT_EQ(all->Columns()->Items(c)->WidthType(), one->Columns()->Items(c)->WidthType());
        one->Free();
        all->Free();
    }
}

// A row that sorts between two equal captions after the later one was removed: only replaying
// the rows in order gives the right list.
TEST_F(TYenListViewTest, ManyRowsAtOnceFollowTheHistoryOfRemovals)
{
    TYenListView* list = NewList();
    list->SetKeepSorted(true);
    list->SetDuplicateCheck(cd_CheckCase);
    list->AddRows({{"ABC", "1"}, {"ABC", "3"}, {"abc", "2"}});
    EXPECT_EQ(Contents(list), (Rows{{"ABC", "1"}, {"abc", "2"}}));
}

TEST_F(TYenListViewTest, APressIsIgnoredWhileAnotherControlKeepsTheFocus)
{
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 220, 100, 21);
    TYenListView* list = NewList();
    list->Columns()->Add();
    list->AddRow({"A01"});
    int presses = 0;
    list->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; }));
    bool refuse = true;
    edit->SetOnExit(TNotifyEvent([&](TObject*) {
        if (refuse)
            edit->SetFocus();
    }));
    ShowForm();
    edit->SetFocus();

    QAbstractItemView* view = list->View();
    ASSERT_NE(view, nullptr);
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    auto press = [&] {
        QMouseEvent down(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &up);
    };
    press();
    list->Perform(WM_LBUTTONDOWN, 0, MakeLParam(5, 5));
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(list->SelCount(), 0);
    EXPECT_EQ(presses, 0);

    refuse = false;
    press();
    EXPECT_TRUE(list->Focused());
    EXPECT_EQ(list->SelCount(), 1);
}
