/*
 * Tests the date text helpers, which build the mask and blank text for five date kinds and turn
 * display text into eight digits. It also tests the form's date fields: how they are registered,
 * the exit check that refuses bad dates with error E000005 and keeps the focus, the mask given on
 * entry, the picker's call to the lookup service, and what counts as blank.
 */
#include "FrameworkTestSupport.h"

#include "framework/DateText.h"
#include "infra/Edition.h"
#include "infra/LibStrs.h"
#include "platform/controls/TPageControl.h"

using namespace kvtr;
using namespace kvtr::test;

TEST(DateText, MaskAndBlankTextOfTheFiveKinds)
{
    struct Case {
        int kind;
        const char* mask;
        const char* blank;
    };
    // Kind 1 puts the year first and kinds 2 and 3 put it last; kind 4 has a two-digit year and
    // kind 5 a three-digit one. The separator argument fills every separator place, as the dash
    // case below shows.
    const Case cases[] = {
        {1, "9999/99/99;1; ", "    /  /  "}, {2, "99/99/9999;1; ", "  /  /    "}, {3, "99/99/9999;1; ", "  /  /    "},
        {4, "99/99/99;1; ", "  /  /  "},     {5, "999/99/99;1; ", "   /  /  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateMaskOf(c.kind, "/"), c.mask) << c.kind;
        EXPECT_EQ(BlankDateTextOf(c.kind, "/"), c.blank) << c.kind;
    }
    EXPECT_EQ(DateMaskOf(1, "-"), "9999-99-99;1; ");
}

TEST(DateText, DisplayTextToEightDigits)
{
    struct Case {
        int kind;
        const char* text;
        const char* digits;
    };
    // Conversion checks the form of the text, not the calendar, so 2004/02/30 still gives digits.
    // Blank text gives an empty result, text with letters comes back unchanged, and a half-filled
    // date loses its trailing blanks. Kind 2 reads the month first and kind 3 the day first. For
    // kinds 4 and 5 the year gains 1911, so 93 gives 2004 and 100 gives 2011. An unknown kind
    // gives an empty result.
    const Case cases[] = {
        {1, "2004/05/07", "20040507"}, {1, "2004/02/30", "20040230"}, {1, "2004/13/45", "20041345"},
        {1, "    /  /  ", ""},         {1, "", ""},                   {1, "2004/ab/01", "2004/ab/01"},
        {1, "2004/  /  ", "2004/  /"}, {2, "05/07/2004", "20040507"}, {3, "07/05/2004", "20040507"},
        {4, "93/05/07", "20040507"},   {5, "093/05/07", "20040507"},  {5, "100/01/02", "20110102"},
        {9, "2004/05/07", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayDateToDigits(c.text, c.kind, "/"), c.digits) << c.kind << " " << c.text;
}

TEST_F(GeneFormTest, DateFieldsAreDeclaredLatestFirst)
{
    frm->DateFieldList.clear();
    frm->RegisterDateFields("edPrintDate");
    frm->RegisterDateFields(" edDate,meStartDate,meEndDate ");
    // Each registration puts its names in front of the list, with the spaces around the list
    // trimmed.
    frm->RegisterDateFields("me02");
    EXPECT_EQ(frm->DateFieldList, "me02,edDate,meStartDate,meEndDate,edPrintDate");
    // Registering exactly the current list again leaves it as it is.
    frm->RegisterDateFields("me02,edDate,meStartDate,meEndDate,edPrintDate");
    EXPECT_EQ(frm->DateFieldList, "me02,edDate,meStartDate,meEndDate,edPrintDate");
}

TEST_F(GeneFormTest, DeclaringAgainKeepsTheFieldsOwnHandlerBehindTheCheck)
{
    int ownExits = 0;
    // Registration hooks the form's check into OnExit and keeps the field's earlier handler behind
    // it. Registering the field a second time must not wrap the check around itself, so one valid
    // exit runs the field's own handler just once.
    frm->ed02->SetOnExit(TNotifyEvent([&](TObject*) { ++ownExits; }));
    frm->RegisterDateFields("ed02");
    frm->RegisterDateFields("ed02,me01");
    EXPECT_TRUE(frm->ed02->OnExit() == frm->OnDateFieldExit());
    frm->ed02->SetText("2004/05/07");
    frm->DateFieldExit(frm->ed02);
    EXPECT_EQ(ownExits, 1);
}

TEST_F(GeneFormTest, EnteringADateFieldGivesItTheMaskAndAPlainEditKeepsItsDate)
{
    // Init runs SetupForm, which registers me01, so showing the form gives me01 the date mask and
    // the blank mask text.
    ASSERT_TRUE(Init());
    ShowForm();
    EXPECT_EQ(frm->me01->EditMask(), "9999/99/99;1; ");
    EXPECT_EQ(frm->me01->Text(), "    /  /  ");

    // ed02 is a plain edit: entering it while it is empty fills in the blank date text, but a date
    // already there is left as typed.
    frm->RegisterDateFields("ed02");
    frm->ed02->SetFocus();
    EXPECT_EQ(frm->ed02->Text(), "    /  /  ");
    frm->me01->SetFocus();
    frm->ed02->SetText("2004/05/07");
    frm->ed02->SetFocus();
    EXPECT_EQ(frm->ed02->Text(), "2004/05/07") << "a typed date is not wiped on entry";
}

TEST_F(GeneFormTest, LeavingADateFieldWithABadDateIsRefusedAndKeepsTheFocus)
{
    ASSERT_TRUE(Init());
    int ownExits = 0;
    frm->ed02->SetOnExit(TNotifyEvent([&](TObject*) { ++ownExits; }));
    frm->RegisterDateFields("ed02");
    ShowForm();
    frm->ed02->SetFocus();
    ASSERT_EQ(frm->ActiveControl(), frm->ed02);

    // One impossible day and one date with letters: each must raise exactly one error dialog, set
    // ExitFailed and send the focus back to ed02.
    const char* bad[] = {"2004/02/30", "2004/ab/01"};
    for (const char* text : bad) {
        Dialogs->Clear();
        frm->ed02->SetText(text);
        frm->me01->SetFocus();
        EXPECT_TRUE(frm->ExitFailed) << text;
        EXPECT_EQ(frm->ActiveControl(), frm->ed02) << text;
        ASSERT_EQ(Dialogs->Records().size(), 1u) << text;
        EXPECT_EQ(Dialogs->Last().Type, mtError);
        EXPECT_EQ(Dialogs->Last().Text, "E000005");
    }
    // The field's own exit handler runs only after a date passes the check, here the leap day
    // 2004/02/29.
    EXPECT_EQ(ownExits, 0);

    frm->ed02->SetText("2004/02/29");
    frm->me01->SetFocus();
    EXPECT_FALSE(frm->ExitFailed);
    EXPECT_EQ(frm->ActiveControl(), frm->me01);
    EXPECT_EQ(ownExits, 1);
}

TEST_F(GeneFormTest, LeavingADateFieldWithADateBefore1753IsRefused)
{
    // The lower bound on dates exists only in editions where HasDigitsDateBounds is set.
    if constexpr (!Edition::HasDigitsDateBounds)
        GTEST_SKIP() << "the earlier build takes any date of the calendar";
    ASSERT_TRUE(Init());
    frm->RegisterDateFields("ed02");
    ShowForm();
    frm->ed02->SetFocus();
    frm->ed02->SetText("1700/01/01");
    frm->me01->SetFocus();
    EXPECT_TRUE(frm->ExitFailed);
    EXPECT_EQ(frm->ActiveControl(), frm->ed02);
    EXPECT_EQ(Shown(), std::vector<std::string>{"E000005"});
}

TEST_F(GeneFormTest, ANameDeclaredTwiceNeverCallsTheCheckAgainAsItsOwnHandler)
{
    ASSERT_TRUE(Init());
    frm->RegisterDateFields("me01,ed02"); // me01 is already a date field: it is listed twice now
    ShowForm();
    frm->me01->SetText("2004/05/07");
    frm->ed02->SetFocus();
    frm->me01->SetFocus();
    // Leaving me01 with a valid date and coming back must neither stop the focus nor show a
    // dialog.
    EXPECT_EQ(frm->ActiveControl(), frm->me01);
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(GeneFormTest, AnUnsupportedControlFailsTheDateCheck)
{
    // A page control is not a supported kind, so the check fails and its message names the
    // supported control types.
    EXPECT_FALSE(frm->CheckDateField(frm->pgOption, true));
    ASSERT_EQ(Dialogs->Records().size(), 1u);
    EXPECT_NE(Dialogs->Last().Text.find("TSelectPanel, TMaskedit, TEdit"), std::string::npos);
}

TEST_F(GeneFormTest, PickerGetsKindDateAndDatabaseAndAnswersInTheDisplayForm)
{
    ASSERT_TRUE(Init());
    // The lookup receives the kind flag, the date as digits and the database from HostParams. Its
    // digit answer comes back in the field's display form.
    Host->Lookup->DayAnswer = "20040507";
    EXPECT_EQ(frm->PickDate("2003/01/02"), "2004/05/07");
    ASSERT_EQ(Host->Lookup->Calls.size(), 1u);
    EXPECT_EQ(Host->Lookup->Calls[0].Args.at(0), VarArrayOf({Variant(false), Variant("20030102"), Variant("DB1")}));

    // Kind 4 flips the flag and sends 93/05/07 as 20040507, and the same answer comes back as
    // 93/05/07.
    frm->SysDateKind = 4;
    Host->Lookup->Calls.clear();
    EXPECT_EQ(frm->PickDate("93/05/07"), "93/05/07");
    EXPECT_EQ(Host->Lookup->Calls[0].Args.at(0), VarArrayOf({Variant(true), Variant("20040507"), Variant("DB1")}));

    // A blank answer keeps the text, while having no lookup service at all gives an empty result.
    Host->Lookup->DayAnswer = " ";
    EXPECT_EQ(frm->PickDate("93/05/07"), "93/05/07") << "a cancelled picker keeps the text";
    frm->LookupService = Variant();
    EXPECT_EQ(frm->PickDate("93/05/07"), "");
}

TEST_F(GeneFormTest, AMaskedEditShowingOnlyItsSeparatorsIsBlank)
{
    // A masked edit holding only its separators, or a plain edit of spaces, counts as blank; the
    // unsupported page control does not.
    frm->me01->SetEditMask("9999/99/99;1; ");
    frm->me01->SetText("");
    EXPECT_TRUE(frm->IsBlankValue(frm->me01));
    frm->me01->SetText("2004/05/07");
    EXPECT_FALSE(frm->IsBlankValue(frm->me01));
    EXPECT_EQ(frm->me01->Text(), "2004/05/07");
    frm->ed02->SetText("  ");
    EXPECT_TRUE(frm->IsBlankValue(frm->ed02));
    EXPECT_FALSE(frm->IsBlankValue(frm->pgOption));
}
