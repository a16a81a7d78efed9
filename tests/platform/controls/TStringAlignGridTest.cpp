#include "support/QtApp.h"

#include <platform/controls/TStringAlignGrid.h>
#include <platform/forms/Keys.h>
#include <platform/forms/TForm.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace kvtr;

namespace {

// A grid of a text column, an edit button column, a pick list column and a check box column.
class TStringAlignGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 200);
        Grid = new TStringAlignGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 380, 150);
        Grid->SetColCount(4);
        Grid->SetRowCount(3);
        Grid->SetFixedCols(0);
        Grid->SetOptions(TGridOptions{goVertLine, goHorzLine, goEditing});
        Grid->SetColumnKind(1, gckEditButton);
        Grid->SetColumnKind(2, gckPickList);
        Grid->SetPickList(2, {"1.One", "5.Five"});
        Grid->SetColumnKind(3, gckCheckBox);
        Grid->SetCells(3, 1, "Y");
        Grid->SetCells(3, 2, "N");
        Form->Show();
        Table = static_cast<QTableWidget*>(Grid->Widget());
    }
    void TearDown() override { FreeAndNil(Form); }

    // A person's click on the check box of a cell.
    void ClickCheck(int col, int row)
    {
        QStyleOptionViewItem option;
        option.initFrom(Table->viewport());
        option.rect = Table->visualRect(Table->model()->index(row, col));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = Table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Table);
        QTest::mouseClick(Table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }
    template <typename Editor> Editor* OpenEditor(int col, int row)
    {
        // Moving to the cell opens its editor (every edit trigger is on in an editable grid).
        Table->setCurrentCell(row, col);
        return Table->viewport()->findChild<Editor*>();
    }

    TForm* Form = nullptr;
    TStringAlignGrid* Grid = nullptr;
    QTableWidget* Table = nullptr;
};

} // namespace

TEST_F(TStringAlignGridTest, CheckBoxCellsHoldYOrNAndFlipByClickAndSpace)
{
    EXPECT_EQ(Table->item(1, 3)->checkState(), Qt::Checked);
    EXPECT_EQ(Table->item(2, 3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Table->item(1, 3)->text(), ""); // the box shows the value, not the letter

    ClickCheck(3, 2);
    EXPECT_EQ(Grid->Cells(3, 2), "Y");
    ClickCheck(3, 1);
    EXPECT_EQ(Grid->Cells(3, 1), "N");

    Grid->SetRow(2);
    Grid->SetCol(3);
    Grid->SetFocus();
    Form->SimulateKey(VK_SPACE);
    EXPECT_EQ(Grid->Cells(3, 2), "N");
    EXPECT_EQ(Table->item(2, 3)->checkState(), Qt::Unchecked);

    // Space elsewhere, or in a grid that cannot be edited, changes nothing.
    Grid->SetCol(0);
    Form->SimulateKey(VK_SPACE);
    Grid->SetCol(3);
    Grid->SetOptions(TGridOptions{goVertLine, goHorzLine});
    Grid->ToggleCheck(3, 2);
    EXPECT_EQ(Grid->Cells(3, 2), "N");
    EXPECT_EQ(Grid->Cells(0, 2), "");
}

TEST_F(TStringAlignGridTest, PickListColumnOffersItsLinesAndStoresTheChosenOne)
{
    auto* combo = OpenEditor<QComboBox>(2, 1);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "5.Five");
    combo->setCurrentIndex(1);
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's data a moment after Enter
    EXPECT_EQ(Grid->Cells(2, 1), "5.Five");
}

TEST_F(TStringAlignGridTest, EditButtonColumnRunsItsEventAndKeepsTypedText)
{
    int pressed = 0;
    Grid->SetOnEditButtonClick(TNotifyEvent([&pressed](TObject*) { ++pressed; }));
    auto* button = OpenEditor<QToolButton>(1, 2);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    auto* edit = Table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "DS");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid->Cells(1, 2), "DS");
}
