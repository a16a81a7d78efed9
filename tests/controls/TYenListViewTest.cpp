#include "ControlsTestSupport.h"

#include <controls/TYenListView.h>

#include <platform/graphics/TCanvas.h>
#include <platform/controls/TEdit.h>
#include <platform/runtime/CodePage.h>

#include <QAbstractItemView>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <random>
#include <string>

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

/// The default locale (which a new list's collation takes) for the guard's lifetime.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_saved;
};

/// The C locale collates by code point; another locale by its own rules.
const QLocale CollationLocales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};

/// How a pair of lists is prepared before the same rows go into both.
struct ListSetup {
    bool Sorted = true;
    TCheckDuplicate Mode = cd_None;
    /// Clicks on the header of column 2 (two: by column 2, descending).
    int SortClicks = 0;
};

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

    /// Two lists that hold before (added before the setup, so equal neighbours may remain) take
    /// added: one row by row, the other in one AddRows. Both must end alike.
    void ExpectAtOnceEqualsOneByOne(const Rows& before, const Rows& added, const ListSetup& setup, const std::string& label)
    {
        TYenListView* one = NewList();
        TYenListView* all = NewList();
        for (TYenListView* list : {one, all}) {
            list->AddRows(before);
            list->SetKeepSorted(setup.Sorted);
            for (int i = 0; i < setup.SortClicks; ++i)
                list->ColumnHeaderClicked(2);
            list->SetDuplicateCheck(setup.Mode);
        }
        for (const auto& row : added)
            one->AddRow(row);
        EXPECT_EQ(all->AddRows(added), static_cast<int>(std::count_if(added.begin(), added.end(), [](const auto& row) { return !row.empty(); }))) << label;
        ASSERT_EQ(Contents(all), Contents(one)) << label;
        EXPECT_EQ(all->Columns()->Count(), one->Columns()->Count()) << label;
        for (int c = 0; c < one->Columns()->Count(); ++c)
            EXPECT_EQ(all->Columns()->Items(c)->WidthType(), one->Columns()->Items(c)->WidthType()) << label;
        one->Free();
        all->Free();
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
// one gives, in every mode and collation, also when neighbours were equal before the first row.
TEST_F(TYenListViewTest, AddingManyRowsAtOnceEqualsAddingThemOneByOne)
{
    std::mt19937 random(7);
    // Case pairs in ASCII, texts sharing long beginnings, then case pairs in full width and
    // Greek, and Chinese; every fifth round takes ASCII texts only.
    const char* const texts[] = {"a", "A", "b", "B", "c", "", "ab", "ITEM-10", "ITEM-100", "item-1001", "ITEM-10000001", "ITEM-10000002",
                                 "ａ", "Ａ", "Ω", "ω", "中", "中文"};
    const std::size_t asciiTexts = 12;
    bool asciiOnly = false;
    auto text = [&] { return AnsiString(texts[random() % (asciiOnly ? asciiTexts : std::size(texts))]); };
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
    for (const QLocale& locale : CollationLocales) {
        DefaultLocale guard(locale);
        for (int round = 0; round < 60; ++round) {
            asciiOnly = round % 5 == 0;
            const ListSetup setup{round % 3 != 0, static_cast<TCheckDuplicate>(round % 3 == 1 ? cd_CheckCase : round % 2 ? cd_CaseInsensitive : cd_None), round % 4 == 0 ? 2 : 0};
            const Rows before = rows(6);
            ExpectAtOnceEqualsOneByOne(before, rows(25), setup, locale.name().toStdString() + " round " + std::to_string(round));
        }
    }
}

// A lookup answer of hundreds of rows with many distinct texts of different lengths, sorted by
// a chain of three columns in both directions.
TEST_F(TYenListViewTest, ManyDistinctTextsAtOnceEqualAddingThemOneByOne)
{
    std::mt19937 random(3);
    const char* const prefixes[] = {"ITEM-", "item-", "品名", "ＩＴＥＭ", "", "x"};
    auto code = [&] { return AnsiString(prefixes[random() % std::size(prefixes)]) + std::to_string(random() % 300); };
    Rows added;
    for (int i = 0; i < 600; ++i)
        added.push_back({code(), std::to_string(random() % 7), random() % 5 ? code() : AnsiString()});
    for (const QLocale& locale : CollationLocales) {
        DefaultLocale guard(locale);
        for (const TCheckDuplicate mode : {cd_None, cd_CaseInsensitive})
            for (const int clicks : {0, 1, 2})
                ExpectAtOnceEqualsOneByOne({{"ITEM-1", "0"}, {"item-1", "0"}}, added, ListSetup{true, mode, clicks},
                                           locale.name().toStdString() + " mode " + std::to_string(mode) + " clicks " + std::to_string(clicks));
    }
}

// With UTF-8 as the machine's code page the texts may hold characters beyond U+FFFF: in the C
// locale they sort after every other character, as their code points say.
TEST_F(TYenListViewTest, CharactersBeyondTheBasicPlaneSortByCodePointInTheCLocale)
{
    struct Utf8CodePage {
        Utf8CodePage() { SetAnsiCodePage(CP_UTF8); }
        ~Utf8CodePage() { SetAnsiCodePage(saved); }
        int saved = AnsiCodePage();
    } utf8;
    {
        DefaultLocale guard(QLocale::c());
        const AnsiString supplementary = "\xF0\xA0\x80\x80"; // U+20000
        const AnsiString fullWidthA = "\xEF\xBC\xA1";       // U+FF21
        const AnsiString privateUse = "\xEE\x80\x80";       // U+E000
        const AnsiString han = "\xE4\xB8\xAD";              // U+4E2D
        const Rows added = {{supplementary}, {fullWidthA}, {"z"}, {privateUse}, {han}, {supplementary + "a"}};
        TYenListView* list = NewList();
        list->SetKeepSorted(true);
        list->AddRows(added);
        EXPECT_EQ(Captions(list), (std::vector<AnsiString>{"z", han, privateUse, fullWidthA, supplementary, supplementary + "a"}));
        list->Free();
        ExpectAtOnceEqualsOneByOne({}, added, ListSetup{true, cd_CaseInsensitive, 0}, "UTF-8");
    }
}

// Turning the check on over long runs of equal captions empties most places; rows added then
// must still meet their neighbours across them, on either side.
TEST_F(TYenListViewTest, NeighboursFarApartAfterAMassRemovalStillMeet)
{
    auto run = [](const char* caption, const char* column1, int count) { return Rows(static_cast<std::size_t>(count), {caption, column1}); };
    auto join = [](std::initializer_list<Rows> parts) {
        Rows rows;
        for (const Rows& part : parts)
            rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    };
    struct Case {
        Rows before;
        Rows added;
        TCheckDuplicate mode;
    };
    const Case cases[] = {
        // "b" at the head of its run meets a "b" added far behind it.
        {join({run("b", "0", 4500), run("d", "0", 4500)}), {{"d", "x"}, {"c"}, {"a"}, {"b", "z"}, {"e"}, {"c"}, {"B"}}, cd_CheckCase},
        {join({run("b", "0", 4500), run("d", "0", 4500)}), {{"d", "x"}, {"c"}, {"a"}, {"b", "z"}, {"e"}, {"c"}, {"B"}}, cd_CaseInsensitive},
        // "B" added just after the head of the "b" run meets the "B" kept far behind the run.
        {join({run("b", "1", 1), run("b", "5", 4499), run("B", "9", 1)}), {{"a"}, {"B", "2"}}, cd_CheckCase},
    };
    for (const Case& c : cases)
        ExpectAtOnceEqualsOneByOne(c.before, c.added, ListSetup{true, c.mode, 0}, "mode " + std::to_string(c.mode) + " " + c.added.back()[0]);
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
