/*
 * Tests TMaskEdit: how Text and EditText differ by the mask's fields, how typing fills places, how
 * a mouse click places the cursor, backspace, switching masks, validation, and access by property
 * name. The fixture makes a form with one mask edit. Type() shows the form, activates the edit,
 * settles events and simulates each character, so tests that only set text never show the form.
 */
#include "support/QtApp.h"

#include <platform/forms/Keys.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TMaskEdit.h>
#include <platform/classes/TypInfo.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace kvtr;

namespace {

class TMaskEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Edit = new TMaskEdit(Form);
        Edit->SetParent(Form);
    }
    void TearDown() override { FreeAndNil(Form); }

    void Type(const char* text)
    {
        Form->Show();
        Form->SetActiveControl(Edit);
        QApplication::processEvents();
        for (const char* c = text; *c; ++c)
            Form->SimulateChar(*c);
    }

    TForm* Form = nullptr;
    TMaskEdit* Edit = nullptr;
};

} // namespace

TEST_F(TMaskEditTest, TextKeepsLiteralsAndShowsBlanksAsSpaces)
{
    struct Case {
        const char* mask;
        const char* setText;
        const char* text;
        const char* editText;
    };
    // A mask has three ';'-separated fields. A middle 1 keeps literals in Text and a 0 drops them;
    // the last field is the blank character that EditText shows, while Text shows blanks as
    // spaces. With '!', given characters fill the last places, so "7" reads "__7". SetText does
    // not upper-case despite '>'.
    const Case cases[] = {
        {"9999/99/99;1; ", "", "    /  /  ", "    /  /  "},
        {"9999/99/99;1;_", "", "    /  /  ", "____/__/__"},
        {"9999/99/99;1;_", "2004/03/01", "2004/03/01", "2004/03/01"},
        {"9999/99/99;1;_", "2004/03", "2004/03/  ", "2004/03/__"},
        {"9999/99/99;0;_", "20040301", "20040301", "2004/03/01"},
        {"9999/99/99;0;_", "2004", "2004", "2004/__/__"},
        {"!999;0;_", "7", "7", "__7"},
        {">LL-00;1;_", "ab-12", "ab-12", "ab-12"},
    };
    for (const Case& c : cases) {
        Edit->SetEditMask(c.mask);
        Edit->SetText(c.setText);
        EXPECT_TRUE(Edit->IsMasked());
        EXPECT_EQ(Edit->Text(), c.text) << c.mask << " / " << c.setText;
        EXPECT_EQ(Edit->EditText(), c.editText) << c.mask << " / " << c.setText;
    }
}

TEST_F(TMaskEditTest, TypingFillsPlacesSkipsLiteralsAndRefusesWrongCharacters)
{
    Edit->SetEditMask(">LL-00;1;_");
    int changes = 0;
    Edit->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    Type("a1b-x23");
    // "1" and "x" do not fit their places; "-" is no place at all; letters go upper case.
    EXPECT_EQ(Edit->EditText(), "AB-23");
    EXPECT_EQ(Edit->Text(), "AB-23");
    // Four characters are accepted (A, B, 2 and 3), and each one runs OnChange once.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(Edit->Modified());
}

TEST_F(TMaskEditTest, AClickPastWhatWasTypedLetsTypingGoOnFromThere)
{
    // Real mouse and key events, as a person clicks into the blank part of a date field and types.
    struct Case { const char* before; int clickAt; const char* typed; const char* text; };
    const Case cases[] = {
        {"", 290, "20261130", "2026/11/30"},      // right of the blanks: typing starts at the first place
        {"2026", 290, "1130", "2026/11/30"},      // goes on after the year
        {"2026/11/30", 290, "9", "2026/11/30"},   // a full field is left as it is
        {"2026/11/30", 2, "1", "1026/11/30"},     // a click inside what was typed stays where it was
    };
    Edit->SetEditMask("9999/99/99;1; ");
    // A 300-pixel width puts x=290 to the right of the text. The blank character here is a space.
    Edit->SetWidth(300);
    Form->Show();
    QApplication::processEvents();
    auto* line = qobject_cast<QLineEdit*>(Edit->Widget());
    ASSERT_NE(line, nullptr);
    for (const Case& c : cases) {
        Edit->SetText(c.before);
        // QTest sends real mouse and key events to the QLineEdit, so the cursor is placed by the
        // edit's own click handling.
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(c.clickAt, line->height() / 2));
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit->Text(), c.text) << c.before << " + " << c.typed;
    }
}

TEST_F(TMaskEditTest, BackspaceBlanksThePlaceBeforeTheCursor)
{
    Edit->SetEditMask("9999/99/99;1; ");
    Type("200403");
    EXPECT_EQ(Edit->Text(), "2004/03/  ");
    // After "200403", the cursor sits after the month's second digit. Backspace blanks that place
    // and keeps the literal, giving "2004/0 /  ".
    Form->SimulateKey(VK_BACK);
    EXPECT_EQ(Edit->Text(), "2004/0 /  ");
}

TEST_F(TMaskEditTest, ChangingTheMaskKeepsWhatWasTyped)
{
    Edit->SetText("20040301");
    // Text set without a mask fills the new mask's places in order. Clearing the mask then leaves
    // only the typed characters, without literals.
    Edit->SetEditMask("9999/99/99;1;_");
    EXPECT_EQ(Edit->Text(), "2004/03/01");
    Edit->SetEditMask("");
    EXPECT_FALSE(Edit->IsMasked());
    EXPECT_EQ(Edit->Text(), "20040301");
}

TEST_F(TMaskEditTest, ValidateEditRaisesWhenARequiredPlaceIsEmpty)
{
    Edit->SetEditMask("00/00;1;_");
    // "12/3" leaves the last '0' place empty, so ValidateEdit throws EDBEditError; "12/34" fills
    // every place.
    Edit->SetText("12/3");
    EXPECT_THROW(Edit->ValidateEdit(), EDBEditError);
    Edit->SetText("12/34");
    EXPECT_NO_THROW(Edit->ValidateEdit());
}

TEST_F(TMaskEditTest, MaskAndTextAreReachableByName)
{
    // The mask and text are reachable through the TypInfo string-property calls, and EditMask
    // reports the type name TEditMask.
    SetStrProp(Edit, "EditMask", "9999/99/99;1; ");
    SetStrProp(Edit, "Text", "2004/05/06");
    EXPECT_EQ(GetStrProp(Edit, "Text"), "2004/05/06");
    EXPECT_STREQ(PropertyTypeName(Edit, "EditMask"), "TEditMask");
}
