/*
 * Checks that checking a TRadioButton unchecks the other radio buttons with the same parent, and
 * only those. OnClick runs only when a button becomes checked, and only the checked button is a
 * tab stop. Two buttons sit on the form and a third on a panel, which shows that grouping follows
 * the parent.
 */
#include "support/QtApp.h"

#include <platform/forms/TForm.h>
#include <platform/controls/TPanel.h>
#include <platform/controls/TRadioButton.h>

#include <gtest/gtest.h>

#include <QRadioButton>

using namespace kvtr;

TEST(TRadioButtonTest, CheckingOneUnchecksItsSiblingsOnly)
{
    test::EnsureApplication();
    test::InstallScriptedDriver();
    TForm* form = CreateComponent<TForm>(nullptr);
    auto make = [form](TWinControl* parent) {
        auto* radio = new TRadioButton(form);
        radio->SetParent(parent);
        return radio;
    };
    TRadioButton* a = make(form);
    TRadioButton* b = make(form);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    TRadioButton* other = make(panel);
    int clicks = 0;
    a->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
    form->Show();

    // The panel's button is checked first, so later changes on the form must leave it checked.
    other->SetChecked(true);
    a->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(a->TabStop());
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(a->TabStop());
    EXPECT_TRUE(other->Checked()) << "a button of another parent is left alone";
    EXPECT_EQ(clicks, 1) << "unchecking runs no click";

    // A person's click checks the button and goes through the same path.
    static_cast<QRadioButton*>(a->Widget())->click();
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    EXPECT_EQ(clicks, 2);
    static_cast<QRadioButton*>(a->Widget())->click();
    EXPECT_TRUE(a->Checked()) << "clicking a checked button leaves it checked";
    EXPECT_EQ(clicks, 2);
    form->Free();
}
