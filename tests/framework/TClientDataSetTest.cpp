/*
 * Tests a client data set that reads its records from a fake automation provider through a socket
 * connection. Before each test the fixture builds a packet of one header row and four unordered
 * value rows, gives the provider to the connection as its app server, and points the data set at
 * that connection, the provider name "pvdConSave" and a three-field index. The tests then check
 * opening, index order, key search, editing, persistent fields, text handlers and failed opens. A
 * last test checks that a data-aware label takes its caption from the display label of its edit's
 * field.
 */
#include "framework/TClientDataSet.h"
#include "framework/TSocketConnection.h"
#include "controls/TDBLabel.h"
#include "controls/TVxDBEdit.h"
#include "infra/Edition.h"
#include "support/QtApp.h"

#include <kvtr/Automation.h>

#include <gtest/gtest.h>

#include <memory>

using namespace kvtr;

namespace {

/// A provider that delivers fixed records as [[names], [[values] ...]].
class FakeProvider : public AutomationObject {
public:
    FakeProvider()
    {
        // Records the provider name from the first argument so tests can count fetches, and
        // returns whatever Packet holds at call time, so a test may replace Packet before calling
        // Open.
        AddMethod("AS_GetRecords", [this](std::vector<Variant>& args) {
            Providers.push_back(args.at(0).ToString());
            return Packet;
        });
    }
    // Shape is a two-element array of column names, then an array of rows; a non-array value makes
    // Open fail.
    Variant Packet;
    std::vector<AnsiString> Providers;
};

// Values follow the column order of the header row; the third column is always the same constant,
// so each three-field key ends with it.
Variant Row(const char* name, const char* creator, const char* date)
{
    return VarArrayOf({Variant(name), Variant(creator), Variant("KVTR58"), Variant(date)});
}

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Provider = std::make_shared<FakeProvider>();
        // The rows are out of index order so that sorting is visible, and the two "Alpha" rows
        // differ only in CREATOR, the second index field.
        Provider->Packet = VarArrayOf({
            VarArrayOf({Variant("NCONDITION"), Variant("CREATOR"), Variant("PROGRAMME"), Variant("CREATE_DATE")}),
            VarArrayOf({Row("月底", "U1", "20261201"), Row("Beta", "U1", "20261105"), Row("Alpha", "U2", "20261001"),
                        Row("Alpha", "U1", "20260901")}),
        });
        Connection.SetAppServer(Variant(Provider));
        Data.SetName("ClientDataSet1");
        Data.SetRemoteServer(&Connection);
        Data.SetProviderName("pvdConSave");
        Data.SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
    }

    // Walking from First to Eof leaves the cursor at Eof, so a caller that needs a current record
    // must move again, for example with FindKey.
    std::vector<AnsiString> Names()
    {
        std::vector<AnsiString> names;
        for (Data.First(); !Data.Eof(); Data.Next())
            names.push_back(Data.FieldByName("NCONDITION")->AsString() + "/" + Data.FieldByName("CREATOR")->AsString());
        return names;
    }

    std::shared_ptr<FakeProvider> Provider;
    // Declared before Data, so C++ destroys Data first while this connection, which Data points
    // at, still exists.
    TSocketConnection Connection{nullptr};
    TClientDataSet Data{nullptr};
};

} // namespace

TEST_F(DataSetTest, OpenFetchesTheProviderAndKeepsTheRecordsInIndexOrder)
{
    Data.Open();
    // One fetch only, made under the provider name set in SetUp.
    EXPECT_EQ(Provider->Providers, std::vector<AnsiString>{"pvdConSave"});
    EXPECT_EQ(Data.RecordCount(), 4);
    EXPECT_EQ(Data.FieldCount(), 4);
    // Byte order: ASCII names before the GB name, then the creator.
    EXPECT_EQ(Names(), (std::vector<AnsiString>{"Alpha/U1", "Alpha/U2", "Beta/U1", "月底/U1"}));
    EXPECT_TRUE(Data.Eof());

    // After Close the fields built from the packet are gone: the count is 0 and FindField gives
    // null rather than throwing.
    Data.Close();
    EXPECT_FALSE(Data.Active());
    EXPECT_EQ(Data.FieldCount(), 0);
    EXPECT_EQ(Data.FindField("NCONDITION"), nullptr);
}

TEST_F(DataSetTest, FindKeyAndLocateMoveOnlyWhenARecordMatches)
{
    Data.Open();
    // The three key values are matched in order against the three index fields; a match makes that
    // record current.
    ASSERT_TRUE(Data.FindKey({Variant("Beta"), Variant("U1"), Variant("KVTR58")}));
    EXPECT_EQ(Data.FieldByName("CREATE_DATE")->AsString(), "20261105");
    // Matching is case sensitive, and a failed search leaves the cursor where it was, as the next
    // check shows.
    EXPECT_FALSE(Data.FindKey({Variant("beta"), Variant("U1"), Variant("KVTR58")}));
    EXPECT_EQ(Data.FieldByName("NCONDITION")->AsString(), "Beta");
    // Locate scans in index order, so the first U2 record it finds is Alpha/U2.
    ASSERT_TRUE(Data.Locate("CREATOR", {Variant("U2")}));
    EXPECT_EQ(Data.FieldByName("NCONDITION")->AsString(), "Alpha");
    EXPECT_THROW(Data.Locate("NOSUCH", {Variant("x")}), EDatabaseError);
}

TEST_F(DataSetTest, EditChangesTheLocalCopyAndPostKeepsIndexOrder)
{
    Data.Open();
    ASSERT_TRUE(Data.FindKey({Variant("Alpha"), Variant("U1"), Variant("KVTR58")}));
    // A field cannot be written while the data set is not in edit state.
    EXPECT_THROW(Data.FieldByName("NCONDITION")->SetAsString("Zeta"), EDatabaseError);

    Data.Edit();
    Data.FieldByName("NCONDITION")->SetAsString("Zeta");
    // Post sorts again: "Zeta" moves from first place to just before the GB name, because its
    // ASCII bytes are lower.
    Data.Post();
    EXPECT_EQ(Data.FieldByName("NCONDITION")->AsString(), "Zeta");
    EXPECT_EQ(Names(), (std::vector<AnsiString>{"Alpha/U2", "Beta/U1", "Zeta/U1", "月底/U1"}));

    ASSERT_TRUE(Data.FindKey({Variant("Beta"), Variant("U1"), Variant("KVTR58")}));
    Data.Edit();
    Data.FieldByName("NCONDITION")->SetAsString("Gamma");
    // Cancel puts back the value from before Edit.
    Data.Cancel();
    EXPECT_EQ(Data.FieldByName("NCONDITION")->AsString(), "Beta");
    // Editing stays local, so the provider was called only once, by Open.
    EXPECT_EQ(Provider->Providers.size(), 1u);
}

TEST_F(DataSetTest, PersistentFieldsStayAndMissingColumnsReadAsNull)
{
    // Persistent fields attached before Open; VCONDITION has no column in the packet.
    TField name(nullptr);
    name.SetFieldName("NCONDITION");
    name.SetDataSet(&Data);
    TField values(nullptr);
    values.SetFieldName("VCONDITION");
    values.SetDataType(ftMemo);
    values.SetDataSet(&Data);

    // The index names a field the data set does not hold.
    EXPECT_THROW(Data.Open(), EDatabaseError);
    EXPECT_FALSE(Data.Active());
    Data.SetIndexFieldNames("NCONDITION");
    Data.Open();
    EXPECT_EQ(Data.FieldCount(), 2);
    // Bound to the first record in index order.
    EXPECT_EQ(name.AsString(), "Alpha");
    EXPECT_TRUE(values.IsNull());
    EXPECT_EQ(values.AsString(), "");
    Data.Close();
    // Persistent fields survive Close but read as null.
    EXPECT_EQ(Data.FieldCount(), 2);
    EXPECT_TRUE(name.IsNull());
}

TEST_F(DataSetTest, TextPassesThroughTheFieldsTextHandlers)
{
    Data.Open();
    TField* name = Data.FieldByName("NCONDITION");
    // The display flag is true for DisplayText and false for Text; the two bracket styles show
    // which path called the handler.
    name->SetOnGetText(TFieldGetTextEvent([](TField* f, AnsiString& text, bool display) {
        text = (display ? "[" : "<") + f->AsString() + (display ? "]" : ">");
    }));
    // The set handler takes the place of plain assignment, so SetText stores the text through it.
    name->SetOnSetText(TFieldSetTextEvent([](TField* f, const AnsiString& text) { f->SetAsString("set:" + text); }));
    EXPECT_EQ(name->Text(), "<Alpha>");
    EXPECT_EQ(name->DisplayText(), "[Alpha]");
    EXPECT_EQ(name->AsString(), "Alpha");
    Data.Edit();
    name->SetText("Omega");
    EXPECT_EQ(name->AsString(), "set:Omega");
}

TEST_F(DataSetTest, OpeningWithoutAConnectedServerOrProviderFailsCleanly)
{
    // A connection that was never given an app server.
    TSocketConnection closed(nullptr);
    Data.SetRemoteServer(&closed);
    EXPECT_THROW(Data.Open(), EDatabaseError);
    EXPECT_FALSE(Data.Active());
    // Moving through a closed data set throws.
    EXPECT_THROW(Data.First(), EDatabaseError);

    Data.SetRemoteServer(&Connection);
    Provider->Packet = Variant("not records");
    EXPECT_THROW(Data.Open(), EDatabaseError);
    EXPECT_FALSE(Data.Active());
}

TEST_F(DataSetTest, AFreedConnectionIsForgotten)
{
    // The test expects the data set to clear its reference when the connection is deleted, so Open
    // then fails rather than using the deleted object.
    auto* connection = new TSocketConnection(nullptr);
    Data.SetRemoteServer(connection);
    delete connection;
    EXPECT_EQ(Data.RemoteServer(), nullptr);
    EXPECT_THROW(Data.Open(), EDatabaseError);
}

TEST(DataBoundLabel, TakesTheDisplayLabelOfItsEditsFieldUnlessToldNotTo)
{
    if constexpr (!Edition::HasVxEdit)
        GTEST_SKIP() << "the earlier build has no data-aware edit (TVxDBEdit) to attach the label to";
    test::EnsureApplication();
    // Every component below is created with owner as its owner, and none is deleted explicitly.
    TComponent owner(nullptr);
    auto* data = new TClientDataSet(&owner);
    auto* field = new TField(&owner);
    field->SetFieldName("NCONDITION");
    field->SetDisplayLabel("方案名称");
    field->SetDataSet(data);
    auto* source = new TDataSource(&owner);
    source->SetDataSet(data);

    struct Case { const char* field; bool autoCaption; const char* expect; };
    // The field lookup ignores case; a missing field, or autoCaption turned off, leaves the
    // label's own caption.
    const Case cases[] = {
        {"NCONDITION", true, "方案名称"},
        {"ncondition", true, "方案名称"},
        {"MISSING", true, "挂靠标签"},
        {"NCONDITION", false, "挂靠标签"},
    };
    for (const Case& c : cases) {
        // A new edit and label for each case, so a caption from one case cannot carry into the
        // next.
        auto* edit = new TVxDBEdit(&owner);
        edit->SetDataSource(source);
        edit->SetDataField(c.field);
        auto* label = new TDBLabel(&owner);
        label->SetAutoCaption(c.autoCaption);
        label->SetFocusControl(edit);
        EXPECT_EQ(label->Caption(), c.expect) << c.field << " " << c.autoCaption;
    }
    // A freed data set is forgotten: attaching again leaves the caption.
    data->Free();
    // After the data set is freed, the source no longer leads to the field, so the label keeps its
    // own caption.
    auto* edit = new TVxDBEdit(&owner);
    edit->SetDataSource(source);
    edit->SetDataField("NCONDITION");
    auto* label = new TDBLabel(&owner);
    label->SetFocusControl(edit);
    EXPECT_EQ(label->Caption(), "挂靠标签");
}
