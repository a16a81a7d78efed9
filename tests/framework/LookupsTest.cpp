/*
 * Tests the form's lookup calls to the host's services. F2Query packs its arguments together with
 * session values into one nineteen-element array. ValidateCode chooses between CheckValue and
 * QueryData and picks an element of the answer. GetSysInfo and LookupProgramName look entries up,
 * GetSysInfo without regard to case, and GetCounter and FillPhrase pass requests to their
 * services. The fixture initialises the form, clears the validator's recorded calls and installs
 * the message texts that failed validations use. Tests that depend on an Edition flag are skipped
 * when the flag is off.
 */
#include "FrameworkTestSupport.h"

#include "infra/Edition.h"

using namespace kvtr;
using namespace kvtr::test;

class LookupsTest : public GeneFormTest {
protected:
    void SetUp() override
    {
        GeneFormTest::SetUp();
        ASSERT_TRUE(Init());
        // Cleared after Init, so the call-count checks in the tests see only the test's own calls.
        Host->Validator->Calls.clear();
        // I000008 is the not-found text. The E and W texts format it into their %s, which gives
        // the shown strings that the severity test expects, for example "Error: code not found".
        Host->Messages["I000008"] = "code not found";
        Host->Messages["E000001"] = "Error: %s";
        Host->Messages["W000004"] = "Warning: %s";
    }
};

TEST_F(LookupsTest, F2QuerySendsTheNineteenElementArray)
{
    frm->RightsFlagA = true;
    frm->RightsFlagB = false;
    frm->BaseLimited = u"L\x03";
    Host->Lookup->F2Answer = VarArrayOf({Variant("A001")});
    Variant result;
    // The array has bounds 0 to 18. Elements 0 to 4 are the table, code, key, multi-select flag
    // and extra text in that order, and 5 and 6 hold the session values C1 and DB1, as 18 holds
    // U1.
    frm->F2Query("BOMMI", "01", Variant("A0"), "x", true, result);
    EXPECT_EQ(result, VarArrayOf({Variant("A001")}));
    ASSERT_EQ(Host->Lookup->Calls.size(), 1u);
    const Variant& args = Host->Lookup->Calls[0].Args.at(0);
    ASSERT_EQ(args.LowBound(), 0);
    ASSERT_EQ(args.HighBound(), 18);
    const Variant expected[] = {Variant("BOMMI"), Variant("01"), Variant("A0"), Variant(true), Variant("x"),
                                Variant("C1"), Variant("DB1")};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(args[i], expected[i]) << i;
    EXPECT_EQ(args[8], Variant(1));
    EXPECT_EQ(args[9], Variant(false));
    // 7 is the same product identifier that the validator is later given.
    EXPECT_EQ(args[10], Variant(7));
    EXPECT_EQ(args[11], Variant(""));
    EXPECT_EQ(args[13], Variant(""));
    // BaseLimited is passed unchanged, as a wide string.
    EXPECT_EQ(args[14], Variant(WideString(u"L\x03")));
    EXPECT_EQ(args[15], Variant(false));
    EXPECT_EQ(args[16], Variant(true));
    // Element 17 must hold an object reference (Dispatch), not a plain value.
    EXPECT_EQ(args[17].Type(), VarType::Dispatch);
    EXPECT_EQ(args[18], Variant("U1"));

    // With no lookup service the query gives an empty result.
    frm->LookupService = Variant();
    frm->F2Query("BOMMI", "01", Variant("A0"), "", false, result);
    EXPECT_TRUE(result.IsEmpty());
}

TEST_F(LookupsTest, ValidateCodeWithoutAKeySucceedsWithoutAskingTheValidator)
{
    Variant result = Variant("old");
    // Both an unassigned key and a Null key count as no key. The call succeeds and empties result,
    // with no validator call and no dialog.
    EXPECT_TRUE(frm->ValidateCode("BOMMI", "01", "E", 0, result, Variant()));
    EXPECT_TRUE(frm->ValidateCode("BOMMI", "01", "E", 0, result, Variant::Null()));
    EXPECT_TRUE(Host->Validator->Calls.empty());
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(LookupsTest, ValidateCodeChoosesTheQueryAndTheElementOfTheAnswer)
{
    const Variant row = VarArrayOf({Variant("A001"), Variant("Bolt"), Variant("pcs")});
    Host->Validator->Answers["BOMMI;01;A001"] = row;
    struct Case {
        int index;
        const char* operation;
        Variant expected;
    };
    // Index 1 takes that element of the answer row through CheckValue, and -2 switches to
    // QueryData and returns the whole row. -1 also returns the whole row, and so does an index
    // past the row's end: 3 for a row indexed 0 to 2.
    const Case cases[] = {
        {1, "CheckValue", Variant("Bolt")},
        {-2, "QueryData", row},
        {-1, "CheckValue", row},
        {3, "CheckValue", row},
    };
    for (const Case& c : cases) {
        Host->Validator->Calls.clear();
        Variant result;
        EXPECT_TRUE(frm->ValidateCode("BOMMI", "01", "E", c.index, result, Variant("A001"))) << c.index;
        EXPECT_EQ(result, c.expected) << c.index;
        ASSERT_EQ(Host->Validator->Calls.size(), 1u);
        EXPECT_EQ(Host->Validator->Calls[0].Name, c.operation) << c.index;
        // The third argument is the session's DB1 in every case.
        EXPECT_EQ(Host->Validator->Calls[0].Args.at(2), Variant("DB1"));
    }
    // The validator gets product identifier 7, the same value F2Query sends at index 10.
    EXPECT_EQ(Host->Validator->ProductID, Variant(7));
    EXPECT_TRUE(Dialogs->Records().empty());
}

TEST_F(LookupsTest, AFailedValidationShowsTheSeverityMessage)
{
    if constexpr (!Edition::HasValidationMessages)
        GTEST_SKIP() << "the earlier build lets a code fail without a message";
    struct Case {
        const char* severity;
        const char* shown; // empty: nothing shown
        TMsgDlgType kind;
    };
    // E and W choose the error or warning template and dialog kind, while an unknown severity X
    // shows nothing.
    const Case cases[] = {
        {"E", "Error: code not found", mtError},
        {"W", "Warning: code not found", mtWarning},
        {"X", "", mtCustom},
    };
    for (const Case& c : cases) {
        Dialogs->Clear();
        // Seeded so that the X case can show that an empty message clears the log instead of
        // leaving it.
        frm->MsgCodeLog = "earlier; ";
        Variant result = Variant("kept");
        EXPECT_FALSE(frm->ValidateCode("BOMMI", "01", c.severity, 0, result, Variant("ZZZ"))) << c.severity;
        // A failed validation leaves result as it was.
        EXPECT_EQ(result, Variant("kept"));
        if (*c.shown == 0) {
            EXPECT_TRUE(Dialogs->Records().empty());
            EXPECT_EQ(frm->MsgCodeLog, "") << "an empty message clears the logs";
            continue;
        }
        ASSERT_EQ(Dialogs->Records().size(), 1u) << c.severity;
        EXPECT_EQ(Dialogs->Last().Text, c.shown);
        EXPECT_EQ(Dialogs->Last().Type, c.kind);
    }
}

TEST_F(LookupsTest, SystemInformationIsLookedUpWithoutRegardToCase)
{
    EXPECT_EQ(frm->GetSysInfo("VXR002"), "Demo Co");
    EXPECT_EQ(frm->GetSysInfo("vxr002"), "Demo Co");
    EXPECT_EQ(frm->GetSysInfo("Sys099"), "");
    // The entry is added after the earlier lookups, and the test relies on the GetSysInfo("") call
    // that comes between adding the entry and the lookup that expects it.
    Host->Counter->SysInfo.push_back({"Sys007", "Brand"});
    frm->GetSysInfo("");
    EXPECT_EQ(frm->GetSysInfo("SYS007"), "Brand");
}

TEST_F(LookupsTest, SystemInformationFallsBackToClassificationLabels)
{
    if constexpr (!Edition::HasClassificationLabels)
        GTEST_SKIP() << "the earlier build has no default classification labels";
    // These names have no host entry here and get built-in labels, while another missing name
    // still gives an empty string.
    EXPECT_EQ(frm->GetSysInfo("sys009"), "商品分类方式三");
    EXPECT_EQ(frm->GetSysInfo("SYS010"), "商品分类方式四");
    EXPECT_EQ(frm->GetSysInfo("Sys099"), "") << "no label for other entries";
}

TEST_F(LookupsTest, EnglishInterfaceUsesEnglishClassificationLabels)
{
    if constexpr (!Edition::HasClassificationLabels)
        GTEST_SKIP() << "the earlier build has no default classification labels";
    // TestInstallation writes an ini with UI code page 437, and MakeForm rebuilds the form under
    // it, so the built-in labels come out in English.
    TestInstallation english("[CodePage]\nUICodePage=437\n");
    MakeForm();
    EXPECT_EQ(frm->GetSysInfo("SYS008"), "Inv.Cate.2");
    EXPECT_EQ(frm->GetSysInfo("SYS010"), "Inv.Cate.4");
}

TEST_F(LookupsTest, ProgramNameComesFromTheProgramMaster)
{
    // A known program gives its name and turns WantLog on, while an unknown one gives an empty
    // string and leaves ProgramName empty.
    EXPECT_EQ(frm->LookupProgramName("KVTTEST"), "Cost report");
    EXPECT_TRUE(frm->WantLog);
    EXPECT_EQ(frm->LookupProgramName("NOPROG"), "");
    EXPECT_EQ(frm->ProgramName, "");
}

TEST_F(LookupsTest, CounterAndPhraseGoToTheirServices)
{
    Host->Counter->CounterAnswer = Variant(42);
    Variant result;
    // The counter name is sent upper-cased, so "job" becomes "JOB", and the third argument carries
    // the session's C1 and DB1 as an array.
    frm->GetCounter("job", Variant("K"), result);
    EXPECT_EQ(result, Variant(42));
    ASSERT_FALSE(Host->Counter->Calls.empty());
    const FakeCall& call = Host->Counter->Calls.back();
    EXPECT_EQ(call.Args.at(0), Variant("JOB"));
    EXPECT_EQ(call.Args.at(2), VarArrayOf({Variant("C1"), Variant("DB1")}));

    Host->Lookup->Phrase = "As agreed";
    frm->FillPhrase(frm->ed02);
    EXPECT_EQ(frm->ed02->Text(), "As agreed");
    // An empty phrase leaves the edit's text as it was.
    Host->Lookup->Phrase = "";
    frm->FillPhrase(frm->ed02);
    EXPECT_EQ(frm->ed02->Text(), "As agreed");
}
