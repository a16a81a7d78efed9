/*
 * Checks that the spin edit drops a plus or minus sign that follows a digit before any OnChange
 * handler sees it, whether the sign is typed or set as text, while a leading sign stays.
 */
#include "ControlsTestSupport.h"

#include <controls/TVxSpinEdit.h>

#include <vector>

using namespace kvtr;

class TVxSpinEditTest : public test::ControlsTest {
protected:
    void SetUp() override
    {
        test::ControlsTest::SetUp();
        Spin = new TVxSpinEdit(Form);
        Spin->SetParent(Form);
        Spin->SetBounds(10, 10, 60, 21);
        Spin->SetMinValue(-99);
        Spin->SetMaxValue(99);
        // Each OnChange records the text as it stood then, so the tests can tell whether any
        // notified text still held the stray sign.
        Spin->SetOnChange(TNotifyEvent([this](TObject*) { Seen.push_back(Spin->Text()); }));
    }
    TVxSpinEdit* Spin = nullptr;
    std::vector<AnsiString> Seen;
};

TEST_F(TVxSpinEditTest, SignTypedAfterTheNumberIsRemovedBeforeAnyOnChange)
{
    Spin->SetText("1");
    ShowForm();
    Form->SetActiveControl(Spin);
    Seen.clear();
    Spin->SelectAll();
    // The caret goes after the 1 with nothing selected, so the typed plus lands behind the number.
    Spin->SetSelStart(1);
    Spin->SetSelLength(0);
    Form->SimulateChar('+');
    EXPECT_EQ(Spin->Text(), "1");
    for (const AnsiString& text : Seen)
        EXPECT_EQ(text.find('+'), AnsiString::npos) << text;
}

TEST_F(TVxSpinEditTest, SignRuleCases)
{
    struct Case {
        const char* set;
        const char* expectText;
        std::vector<AnsiString> expectSeen;
    };
    const Case cases[] = {
        {"-5", "-5", {"-5"}},
        {"+5", "+5", {"+5"}},
        {"12+", "12", {"12"}},
        {"12-", "12", {"12"}},
        {"1-2", "12", {"12"}},
        {"", "", {}},
        {"  ", "  ", {}},
    };
    for (const Case& c : cases) {
        // Each case starts from 7, which differs from every text set below, so the empty Seen
        // expected for blank texts cannot come from an unchanged text.
        Spin->SetText("7");
        Seen.clear();
        Spin->SetText(c.set);
        EXPECT_EQ(Spin->Text(), c.expectText) << c.set;
        EXPECT_EQ(Seen, c.expectSeen) << c.set;
    }
}
