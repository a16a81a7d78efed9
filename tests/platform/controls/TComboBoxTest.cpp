/*
 * Checks that TComboBox keeps ItemIndex, Text and its items in step. SetUp fills three items and
 * shows the form, and the tests change style, items and selection either in code or through the
 * widget's activated signal. In the drop-down list style the text must match an item, while the
 * drop-down style keeps free text. Inserts and deletes move or clear the selection, and only a
 * person's choice fires OnClick followed by OnSelect or, when OnSelect is unset, OnChange.
 */
#include "support/QtApp.h"

#include <platform/controls/TComboBox.h>
#include <platform/forms/TForm.h>
#include <platform/classes/TypInfo.h>

#include <gtest/gtest.h>

#include <QComboBox>

using namespace kvtr;

namespace {

class TComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Combo = new TComboBox(Form);
        Combo->SetParent(Form);
        Combo->Items()->SetText("Alpha\r\nBeta\r\nGamma\r\n");
        Form->Show();
    }
    void TearDown() override { FreeAndNil(Form); }

    TForm* Form = nullptr;
    TComboBox* Combo = nullptr;
};

} // namespace

TEST_F(TComboBoxTest, ItemIndexAndTextFollowEachOtherByStyle)
{
    Combo->SetStyle(csDropDownList);
    Combo->SetItemIndex(1);
    EXPECT_EQ(Combo->Text(), "Beta");
    Combo->SetText("gamma"); // chooses the item, without regard to case
    EXPECT_EQ(Combo->ItemIndex(), 2);
    // With no matching item, the selection clears and the text becomes empty.
    Combo->SetText("Delta");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), "");

    Combo->SetStyle(csDropDown);
    Combo->SetItemIndex(0);
    EXPECT_EQ(Combo->Text(), "Alpha");
    Combo->SetText("Delta"); // an edit keeps any text
    EXPECT_EQ(Combo->Text(), "Delta");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    // An out-of-range index clears the selection instead of throwing.
    Combo->SetItemIndex(7);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(GetOrdProp(Combo, "ItemIndex"), -1);
    EXPECT_EQ(GetEnumProp(Combo, "Style"), "csDropDown");
    EXPECT_STREQ(PropertyTypeName(Combo, "Items"), "TStrings");
}

TEST_F(TComboBoxTest, ItemIndexFollowsInsertedAndDeletedItems)
{
    Combo->SetItemIndex(1);
    Combo->Items()->Insert(0, "First");
    // Inserting above the selection moves it from 1 to 2, deleting index 0 moves it back to 1, and
    // deleting the selected item itself clears it.
    EXPECT_EQ(Combo->ItemIndex(), 2);
    Combo->Items()->Delete(0);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    Combo->Items()->Delete(1);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    Combo->SetItemIndex(0);
    // Clearing inside an update still drops the selection, and the widget ends with only the one
    // added item.
    Combo->Items()->BeginUpdate();
    Combo->Items()->Clear();
    Combo->Items()->Add("Only");
    Combo->Items()->EndUpdate();
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox*>(Combo->Widget())->count(), 1);
}

TEST_F(TComboBoxTest, PersonChoosingRunsClickThenSelectOrChange)
{
    std::string log;
    Combo->SetOnClick(TNotifyEvent([&](TObject*) { log += "click "; }));
    Combo->SetOnChange(TNotifyEvent([&](TObject*) { log += "change "; }));
    Combo->SetItemIndex(0); // code runs nothing
    // Emitting activated acts as a person choosing index 2; with no OnSelect set, OnChange follows
    // OnClick.
    static_cast<QComboBox*>(Combo->Widget())->activated(2);
    EXPECT_EQ(log, "click change ");
    EXPECT_EQ(Combo->Text(), "Gamma");
    log.clear();
    Combo->SetOnSelect(TNotifyEvent([&](TObject*) { log += "select "; }));
    // Once OnSelect is set, it runs in place of OnChange.
    static_cast<QComboBox*>(Combo->Widget())->activated(1);
    EXPECT_EQ(log, "click select ");
    EXPECT_EQ(Combo->ItemIndex(), 1);
}
