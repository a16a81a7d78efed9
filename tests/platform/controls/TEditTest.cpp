/*
 * Tests that TEdit keeps its text as bytes and converts it to and from screen text through the
 * font charset, so the same stored bytes can show different characters. The fixture shows a form
 * with one edit, made the active control so simulated keys reach it. Line() exposes the QLineEdit
 * so a test can act as a person typing. Typed text is limited and selected in bytes, while text
 * set from code is not limited.
 */
#include "support/QtApp.h"

#include <platform/controls/TEdit.h>
#include <platform/forms/TForm.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

using namespace kvtr;

namespace {

class TEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        // Parenting before Show and activating after it, then processing events, lets the show and
        // focus settle before any key is simulated.
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Form->Show();
        Form->SetActiveControl(Edit);
        QApplication::processEvents();
    }
    void TearDown() override { FreeAndNil(Form); }

    // The static cast relies on TEdit being backed by a QLineEdit.
    QLineEdit* Line() const { return static_cast<QLineEdit*>(Edit->Widget()); }

    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
};

} // namespace

TEST_F(TEditTest, SameBytesShowGbOrBig5CharactersByTheFontCharset)
{
    // "确定" in GB bytes: under charset 136 the same two byte pairs decode as Big5.
    const AnsiString bytes = "确定";
    Edit->SetText(bytes);
    Edit->Font()->SetCharset(GB2312_CHARSET);
    EXPECT_EQ(Line()->text(), QString::fromUtf16(u"确定"));
    // Only the display follows the charset: Text() still returns the original bytes, and
    // FromScreenText maps the Big5 rendering back to those same bytes.
    Edit->Font()->SetCharset(CHINESEBIG5_CHARSET);
    const QString big5 = Line()->text();
    EXPECT_NE(big5, QString::fromUtf16(u"确定"));
    EXPECT_EQ(Edit->Text(), bytes);
    EXPECT_EQ(Edit->FromScreenText(big5), bytes);
}

TEST_F(TEditTest, TypedTextIsEncodedByTheCharsetAndRaisesOnChange)
{
    Edit->Font()->SetCharset(GB2312_CHARSET);
    int changes = 0;
    Edit->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    Line()->insert(QString::fromUtf16(u"报表"));
    // QLineEdit::insert does not emit textEdited, so the signal is emitted by hand; that is what
    // marks the text as typed, sets Modified and runs OnChange once.
    Line()->textEdited(Line()->text());
    EXPECT_EQ(Edit->Text(), "报表");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Edit->Modified());
    // Setting text from code also runs OnChange, but it clears Modified.
    Edit->SetText("A");
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(Edit->Modified());
}

TEST_F(TEditTest, MaxLengthCountsBytesOfTypedText)
{
    Edit->SetMaxLength(4);
    for (char c : AnsiString("abc"))
        Form->SimulateChar(c);
    EXPECT_EQ(Edit->Text(), "abc");
    // A two-byte character no longer fits behind three bytes; a one-byte one does.
    Line()->insert(QString::fromUtf16(u"报"));
    Line()->textEdited(Line()->text());
    EXPECT_EQ(Edit->Text(), "abc");
    // With "abc" stored, 'd' makes 4 bytes and fits, while 'e' would make 5 and is refused.
    Form->SimulateChar('d');
    Form->SimulateChar('e');
    EXPECT_EQ(Edit->Text(), "abcd");
    // Code is not limited.
    Edit->SetText("abcdefgh");
    EXPECT_EQ(Edit->Text(), "abcdefgh");
}

TEST_F(TEditTest, SelectionCountsBytes)
{
    Edit->SetText("报表A");
    // Offsets are bytes: "报" is bytes 0–1, "表" is bytes 2–3 and "A" is byte 4, so start 2 and
    // length 3 select "表A".
    Edit->SetSelStart(2);
    Edit->SetSelLength(3);
    EXPECT_EQ(Edit->SelText(), "表A");
    Edit->SetSelText("x");
    EXPECT_EQ(Edit->Text(), "报x");
}

TEST_F(TEditTest, CharCaseChangesOnlyAsciiLetters)
{
    Edit->SetText("ab报c");
    // Only ASCII letters change, so the multi-byte character's bytes pass through untouched.
    Edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(Edit->Text(), "AB报C");
}
