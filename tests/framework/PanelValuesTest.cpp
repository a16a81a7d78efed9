/*
 * Tests the PanelValues helpers against a TSelectPanel. TfrmLookupScript overrides F2Query to
 * record each request and hand back the preset Answer, so FillPanelFromLookup can be checked
 * without a lookup service. The fixture places one select panel on that form.
 */
#include "FrameworkTestSupport.h"

#include "controls/TSelectPanel.h"
#include "controls/TYenMaskEdit.h"
#include "framework/PanelValues.h"

using namespace kvtr;

namespace {

/// A form whose lookup answers from a script and records what it was asked.
class TfrmLookupScript : public TfrmBaseGene {
public:
    using TfrmBaseGene::TfrmBaseGene;

    void F2Query(const AnsiString& table, const AnsiString& code, const Variant& key, const AnsiString& extra,
                 bool multiSelect, Variant& result) override
    {
        // Records the request before answering, so tests can check what a fill asked for even when
        // the answer is empty.
        Asked.push_back({table, code, key, extra, multiSelect});
        result = Answer;
    }

    struct Query {
        AnsiString Table, Code;
        Variant Key;
        AnsiString Extra;
        bool MultiSelect;
    };
    // The requests in call order.
    std::vector<Query> Asked;
    Variant Answer;
};

class PanelValuesTest : public test::GeneFormTestBase<TfrmLookupScript> {
protected:
    void SetUp() override
    {
        GeneFormTestBase::SetUp();
        Form = frm;
        Panel = new TSelectPanel(Form);
        Panel->SetParent(Form);
    }

    TfrmLookupScript* Form = nullptr;
    TSelectPanel* Panel = nullptr;
};

TEST_F(PanelValuesTest, LookupAsksForSeveralRecordsForTheListAndOneForAnEdit)
{
    const Variant key = VarArrayOf({""});
    Form->Answer = VarArrayOf({VarArrayOf({"A1", "Bolt"}), VarArrayOf({"A2", "Nut"})});
    // Filling the panel's list box asks for several records, with MultiSelect true, and adds one
    // item per answer row.
    FillPanelFromLookup(*Form, Panel->ListBox(), "BOMMI", "01", false, "A", key);
    ASSERT_EQ(Form->Asked.size(), 1u);
    EXPECT_EQ(Form->Asked[0].Table, "BOMMI");
    EXPECT_EQ(Form->Asked[0].Code, "01");
    EXPECT_EQ(Form->Asked[0].Key, key);
    EXPECT_EQ(Form->Asked[0].Extra, "A");
    EXPECT_TRUE(Form->Asked[0].MultiSelect);
    EXPECT_EQ(Panel->Items()->Count(), 2);

    Form->Answer = VarArrayOf({VarArrayOf({"A9", "Washer"})});
    // Filling the begin edit asks for one record, and the edit takes the first element of the
    // answer row, A9.
    FillPanelFromLookup(*Form, Panel->BeginEdit(), "BOMMI", "01", false, "", key);
    EXPECT_FALSE(Form->Asked[1].MultiSelect);
    EXPECT_EQ(Panel->BeginText(), "A9");
    EXPECT_TRUE(Dialogs->Records().empty()) << (Shown().empty() ? "" : Shown().front());
}

TEST_F(PanelValuesTest, AControlOutsideASelectPanelGetsTheMessageAndNoLookup)
{
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    // An edit outside any TSelectPanel is refused before any lookup, with an error dialog naming
    // TSelectPanel.
    FillPanelFromLookup(*Form, edit, "BOMMI", "01", false, "", Variant());
    EXPECT_TRUE(Form->Asked.empty());
    ASSERT_EQ(Dialogs->Records().size(), 1u) << Shown().front();
    EXPECT_EQ(Dialogs->Last().Type, mtError);
    EXPECT_NE(Dialogs->Last().Text.find("TSelectPanel"), AnsiString::npos);
}

TEST_F(PanelValuesTest, PutPanelValueWritesTheRowIntoItsElement)
{
    Panel->SetBeginText("A1");
    Panel->SetFinalText("A9");
    // values has bounds 1 to 3. PutPanelValue puts the panel into element 2 as a row of a leading
    // style marker followed by the begin and end texts, and leaves the other elements empty.
    Variant values = VarArrayCreate(1, 3);
    PutPanelValue(Panel, values, 2);
    EXPECT_EQ(values[2], VarArrayOf({"\x04", "A1", "A9"}));
    EXPECT_TRUE(values[1].IsEmpty());

    Panel->SetStyle(sp_Discrete);
    Variant row;
    // With index -1 the row replaces the whole variant. In discrete style the row holds only its
    // style marker here.
    PutPanelValue(Panel, row, -1);
    EXPECT_EQ(row, VarArrayOf({"\x05"}));
}

} // namespace
