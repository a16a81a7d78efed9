// The scheme area of the condition form (tool bar, menus, view styles, the scheme data set and
// its text hooks), the splitter beside it, and the host window repainted under a moving form.

#include "FrameworkTestSupport.h"

#include "platform/runtime/CodePage.h"

#include "framework/TClientDataSet.h"
#include "infra/Edition.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/graphics/TImageList.h"
#include "platform/controls/TListView.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TPanel.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/controls/TSplitter.h"
#include "platform/controls/TToolBar.h"
#include "platform/controls/TToolButton.h"

#include <QWidget>

using namespace kvtr;
using namespace kvtr::test;

namespace {

/// A form whose scheme data set has a field with its own text handler and a number field.
class TfrmHookTest : public TfrmKvtTest {
public:
    explicit TfrmHookTest(TComponent* owner)
        : TfrmKvtTest(owner)
    {
        // CREATOR gets a handler of its own before the form's hooks are set, so the test can see
        // that it is kept.
        OwnHandler = TFieldGetTextEvent([](TField*, AnsiString& text, bool) { text = "own"; });
        ClientDataSet1->FieldByName("CREATOR")->SetOnGetText(OwnHandler);
        // COUNT is an integer field with a label, so the test can check that non-string fields get
        // no hooks while their labels are still converted.
        Count = new TField(this);
        Count->SetName("ClientDataSet1COUNT");
        Count->SetFieldName("COUNT");
        Count->SetDataType(ftInteger);
        Count->SetDisplayLabel("次数");
        Count->SetDataSet(ClientDataSet1);
    }
    // Kept so that CREATOR's handler can be compared with it.
    TFieldGetTextEvent OwnHandler;
    TField* Count = nullptr;
};

// The text hooks of the forms' data sets, which the earlier build does not set.
class HookFormTest : public GeneFormTestBase<TfrmHookTest> {
protected:
    void SetUp() override
    {
        // Skips every test of this fixture before setup when Edition::HasDataFieldTexts is off.
        if constexpr (!Edition::HasDataFieldTexts)
            GTEST_SKIP() << "the earlier build shows the data sets' field labels and texts as they come";
        GeneFormTestBase::SetUp();
    }
};

/// A host window that counts its paintings.
class HostWindow : public QWidget {
public:
    // Count of paint events; the test resets it before moving the form.
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

} // namespace

TEST_F(GeneFormTest, SchemeAreaHoldsItsToolBarMenusSplitterAndDataSet)
{
    ASSERT_TRUE(Init());
    ShowForm();
    EXPECT_EQ(frm->ToolBar1->Parent(), frm->pnlCondition);
    EXPECT_EQ(frm->ToolBar1->Images(), frm->ImageList1);
    // Each tool button must sit on ToolBar1 with this caption and hint, and its image index must
    // lie inside ImageList1.
    const struct { TToolButton* button; const char* caption; const char* hint; } tools[] = {
        {frm->btnInsert, "保存(&S)", "保存"}, {frm->btnOpen, "开启(&O)", "开启"}, {frm->btnDelete, "删除(&D)", "删除"},
        {frm->ToolButton1, "ViewIcon", ""}};
    for (const auto& tool : tools) {
        EXPECT_EQ(tool.button->Parent(), frm->ToolBar1) << tool.caption;
        EXPECT_EQ(tool.button->Caption(), tool.caption);
        EXPECT_EQ(tool.button->Hint(), tool.hint);
        EXPECT_LT(tool.button->ImageIndex(), frm->ImageList1->Count()) << tool.caption;
    }
    EXPECT_EQ(frm->ToolButton1->Style(), tbsDropDown);
    EXPECT_EQ(frm->ToolButton1->DropdownMenu(), frm->mnList);
    EXPECT_EQ(frm->lstCondition->PopupMenuComponent(), frm->muOperation);
    EXPECT_EQ(frm->lstCondition->LargeImages(), frm->ImageList2);
    EXPECT_EQ(frm->lstCondition->SmallImages(), frm->ImageList1);
    EXPECT_EQ(frm->ImageList2->Count(), 1);

    // Menu items are collected as name plus caption, so order and naming are checked together.
    std::vector<AnsiString> operations, styles;
    for (int i = 0; i < frm->muOperation->Items()->Count(); ++i)
        operations.push_back(frm->muOperation->Items()->Items(i)->Name() + " " + frm->muOperation->Items()->Items(i)->Caption());
    for (int i = 0; i < frm->mnList->Items()->Count(); ++i)
        styles.push_back(frm->mnList->Items()->Items(i)->Name() + " " + frm->mnList->Items()->Items(i)->Caption());
    EXPECT_EQ(operations, (std::vector<AnsiString>{"N2 开启(&O)", "N3 删除(&D)", "miRename 重新命名(&R)"}));
    EXPECT_EQ(styles, (std::vector<AnsiString>{"N7 大型图标(&G)", "N8 小型图标(&M)", "N9 清单(&L)", "N10 详细信息(&D)"}));
    // The first style item starts checked.
    EXPECT_TRUE(frm->N7->Checked());

    // The splitter sits between the scheme area and the pages.
    EXPECT_EQ(frm->Splitter1->Left(), frm->pnlCondition->Left() + frm->pnlCondition->Width());
    EXPECT_EQ(frm->pgOption->Left(), frm->Splitter1->Left() + frm->Splitter1->Width());
    // FindControl reports the panel that the splitter acts on.
    EXPECT_EQ(frm->Splitter1->FindControl(), frm->pnlCondition);

    EXPECT_EQ(frm->ClientDataSet1->ProviderName(), "pvdConSave");
    EXPECT_EQ(frm->ClientDataSet1->RemoteServer(), frm->MainMidas);
    // The index fields are checked in this order.
    EXPECT_EQ(frm->ClientDataSet1->IndexFieldNames(), "NCONDITION;CREATOR;PROGRAMME");
    std::vector<AnsiString> fields;
    for (int i = 0; i < frm->ClientDataSet1->FieldCount(); ++i)
        fields.push_back(frm->ClientDataSet1->Fields(i)->FieldName());
    EXPECT_EQ(fields, (std::vector<AnsiString>{"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE", "SCONDITION", "VCONDITION"}));

    // The details view has its two columns once the form is shown.
    ASSERT_EQ(frm->lstCondition->Columns()->Count(), 2);
    EXPECT_EQ(frm->lstCondition->Columns()->Items(0)->Caption(), "方案名称");
    EXPECT_EQ(frm->lstCondition->Columns()->Items(1)->Caption(), "创建时间");
}

TEST_F(GeneFormTest, ViewStyleCyclesWithTheViewButtonAndFollowsTheMenu)
{
    ASSERT_TRUE(Init());
    ShowForm();
    // Each click of ToolButton1 moves to the next style in this order, back to vsIcon after four
    // clicks, and checks that style's menu item.
    const TViewStyle cycle[] = {vsSmallIcon, vsList, vsReport, vsIcon};
    TMenuItem* const items[] = {frm->N8, frm->N9, frm->N10, frm->N7};
    for (int i = 0; i < 4; ++i) {
        frm->ToolButton1->Click();
        EXPECT_EQ(frm->lstCondition->ViewStyle(), cycle[i]) << "click " << i + 1;
        EXPECT_TRUE(items[i]->Checked()) << "click " << i + 1;
    }
    // A style chosen from the menu leaves the button's count alone.
    frm->N9->Click();
    EXPECT_EQ(frm->lstCondition->ViewStyle(), vsList);
    EXPECT_TRUE(frm->N9->Checked());
    EXPECT_FALSE(frm->N7->Checked());
    // Tag holds the button's place in the cycle. It is 0 again after four clicks, and choosing N9
    // leaves it there, so the next click gives vsSmallIcon rather than the style after vsList.
    EXPECT_EQ(frm->ToolButton1->Tag(), 0);
    frm->ToolButton1->Click();
    EXPECT_EQ(frm->lstCondition->ViewStyle(), vsSmallIcon);
}

TEST_F(HookFormTest, StringAndMemoFieldsGetTextHandlersUnlessTheyHaveTheirOwn)
{
    TClientDataSet* data = frm->ClientDataSet1;
    // Event objects bound to the form's own DataFieldGetText and DataFieldSetText, for comparison
    // with what each field holds.
    const TFieldGetTextEvent formGetText(frm, &TfrmBaseGene::DataFieldGetText);
    const TFieldSetTextEvent formSetText(frm, &TfrmBaseGene::DataFieldSetText);
    for (const char* name : {"NCONDITION", "PROGRAMME", "SCONDITION", "VCONDITION"}) {
        EXPECT_TRUE(data->FieldByName(name)->OnGetText() == formGetText) << name;
        EXPECT_TRUE(data->FieldByName(name)->OnSetText() == formSetText) << name;
    }
    // CREATOR keeps its own get-text handler but still gets the form's set-text one, while the
    // integer COUNT gets neither.
    EXPECT_TRUE(data->FieldByName("CREATOR")->OnGetText() == frm->OwnHandler);
    EXPECT_TRUE(data->FieldByName("CREATOR")->OnSetText() == formSetText);
    EXPECT_FALSE(frm->Count->OnGetText());
    EXPECT_FALSE(frm->Count->OnSetText());
    // With no conversion set up, the label stays the field name.
    EXPECT_EQ(data->FieldByName("NCONDITION")->DisplayLabel(), "NCONDITION");

    // Text read and written through the hooks reaches the record (no conversion is set up here).
    Server->Records = VarArrayOf({VarArrayOf({Variant("NCONDITION"), Variant("COUNT")}),
                                  VarArrayOf({VarArrayOf({Variant("月底"), Variant(3)})})});
    ASSERT_TRUE(Init());
    data->Open();
    EXPECT_EQ(data->FieldByName("NCONDITION")->Text(), "月底");
    EXPECT_EQ(data->FieldByName("CREATOR")->Text(), "own");
    data->Edit();
    data->FieldByName("NCONDITION")->SetText("季末");
    EXPECT_EQ(data->FieldByName("NCONDITION")->AsString(), "季末");
    // COUNT has no hook and reads its integer as "3".
    EXPECT_EQ(frm->Count->AsString(), "3");
}

TEST_F(HookFormTest, TraditionalInterfaceShowsFieldLabelsAndTextsInBig5AndStoresWhatIsTypedAsGB)
{
    // An ini with UI code page 950 and a rebuilt form make the hooks convert between stored GB
    // text and shown Big5 text.
    Installation.Dir().Write("client/QuorvelC.ini", "[CodePage]\nUICodePage=950\n[Server Information]\nComputerName=127.0.0.1\n");
    MakeForm();
    // Encodes the expected text in Big5 with WideToMultiByte, so the comparisons are byte for
    // byte.
    const auto big5 = [](const char16_t* text) { return WideToMultiByte(CP_BIG5, text); };
    // Labels are converted too: the COUNT label, set in simplified characters, reads back in
    // traditional form as Big5.
    EXPECT_EQ(frm->Count->DisplayLabel(), big5(u"次數"));
    Server->Records = VarArrayOf({VarArrayOf({Variant("NCONDITION"), Variant("COUNT")}),
                                  VarArrayOf({VarArrayOf({Variant("月报表"), Variant(3)})})});
    ASSERT_TRUE(Init());
    TClientDataSet* data = frm->ClientDataSet1;
    data->Open();
    EXPECT_EQ(data->FieldByName("NCONDITION")->Text(), big5(u"月報表"));
    EXPECT_EQ(data->FieldByName("NCONDITION")->AsString(), "月报表") << "the stored value stays GB";
    data->Edit();
    // Text typed in Big5 is stored as the GB string.
    data->FieldByName("NCONDITION")->SetText(big5(u"季報表"));
    EXPECT_EQ(data->FieldByName("NCONDITION")->AsString(), "季报表");
}

TEST_F(GeneFormTest, MovingOrResizingTheFormRepaintsTheHostWindow)
{
    HostWindow host;
    host.resize(200, 100);
    host.show();
    // Lets pending events for the shown host window run before its handle is taken.
    Application->ProcessMessages();
    const HWND handle = ControlRegistry::AllocateWindowHandle(&host);
    // The host's handle is passed to Init as the fourth session element, and HostWnd must then
    // equal it.
    ASSERT_TRUE(Init(VarArrayOf({Variant("U1"), Variant("C1"), Variant("DB1"), Variant(static_cast<int>(handle)), Variant()})));
    EXPECT_EQ(frm->HostWnd, handle);
    ShowForm();

    // Counting restarts from zero after the form is shown, so each change of position or size adds
    // exactly one paint.
    host.Paints = 0;
    frm->SetLeft(frm->Left() + 20);
    EXPECT_EQ(host.Paints, 1);
    frm->SetWidth(frm->Width() + 30);
    EXPECT_EQ(host.Paints, 2);
    // Setting the same bounds again must not repaint the host.
    frm->SetBounds(frm->Left(), frm->Top(), frm->Width(), frm->Height());
    EXPECT_EQ(host.Paints, 2) << "bounds that did not change repaint nothing";
}
