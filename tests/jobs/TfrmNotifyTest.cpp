#include "jobs/JobsTestSupport.h"

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "jobs/TfrmBaseOpt.h"
#include "jobs/TfrmNotify.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TStringGrid.h"
#include "platform/forms/Keys.h"

#include <functional>

using namespace kvtr;
using namespace kvtr::test;

namespace {

const std::string Decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
const char* PortalSwitch = "SELECT MA003 FROM VXRINTMA WHERE MA001='StartupPortal' ";
const char* PortalAddressSql = "SELECT MA003 FROM VXRINTMA WHERE MA001='Portal WS' ";

Variant UserRow(const char* code, const char* name, const char* mobile, const char* mail)
{
    return VarArrayOf({VarArrayOf({Variant(code), Variant(name), Variant(mobile), Variant(mail)})});
}

/// An option form of the program "KvtTest" with one condition, the edit ed01.
class TfrmKvtNotify : public TfrmBaseOpt {
public:
    explicit TfrmKvtNotify(TComponent* owner)
        : TfrmBaseOpt(owner)
    {
        SetName("frmKvtNotify");
        ed01 = Make<TEdit>(this, tsOption1, "ed01", 60, 8, 85, 21);
    }
    void SetupForm() override
    {
        TfrmBaseOpt::SetupForm();
        SetConditionCount(1);
    }
    bool FillConditionTexts(Variant& texts, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionTexts(texts, offset))
            return false;
        texts[1] = VarArrayOf({Variant("Item"), Variant("ed01")});
        return true;
    }
    bool FillConditionValues(Variant& values, int offset) override
    {
        if (!TfrmBaseOpt::FillConditionValues(values, offset))
            return false;
        values[1] = ed01->Text();
        return true;
    }
    TEdit* ed01 = nullptr;
};

class NotifyTest : public JobFormTest<TfrmKvtNotify> {
protected:
    const char* ModulePath() const override { return "/opt/kvtr/KvtTestC.so"; }
    const char* Program() const override { return "KVTTEST"; }
    void SetUp() override
    {
        JobFormTest::SetUp();
        Host->Messages["I000004"] = "Job %s";
        ASSERT_TRUE(Open());
        frm->ExitAfterSubmit = false;
        frm->chkNotify->Click();
    }
    /// Presses btnNotify; the dialog is handed to act, which ends it with OK unless it says otherwise.
    void EditList(std::function<void(TfrmNotify&)> act)
    {
        Dialogs->Act([act](TForm& form) {
            auto& dialog = dynamic_cast<TfrmNotify&>(form);
            dialog.FocusControl(dialog.grReceive);
            act(dialog);
        });
        frm->btnNotify->Click();
    }
    static void Ok(TfrmNotify& dialog) { dialog.BitBtn1->Click(); }
    /// The text of row 12 of the job sent by OK in the main form.
    std::string SentList()
    {
        frm->btnOk->Click();
        return Sent()[0][12].ToString();
    }
};

} // namespace

TEST_F(NotifyTest, SystemUsersPickedWithF2AreSentWithTheirChannels)
{
    EditList([this](TfrmNotify& d) {
        EXPECT_EQ(d.grReceive->Cells(0, 1), "U1") << "the default list is loaded";
        d.SimulateKey(VK_DELETE, TShiftState{ssCtrl});
        EXPECT_EQ(d.grReceive->Cells(0, 1), "");
        Host->Lookup->F2Answer = UserRow("DS", "管理员", "13800000000", "ds@demo.cn");
        d.SimulateKey(VK_F2);
        d.SimulateKey(VK_DOWN);
        EXPECT_EQ(d.grReceive->RowCount(), 3);
        Host->Lookup->F2Answer = UserRow("A&B", "O'Neil \"<x>\"", "", "");
        d.SimulateKey(VK_F2);
        // Move to the e-mail column of row 2 and switch it on; then the SMS column of row 1.
        for (int i = 0; i < 7; ++i)
            d.SimulateKey(VK_RIGHT);
        ASSERT_EQ(d.grReceive->Col(), 7);
        d.SimulateKey(VK_SPACE);
        d.SimulateKey(VK_UP);
        d.SimulateKey(VK_LEFT);
        d.SimulateKey(VK_SPACE);
        Ok(d);
    });
    const std::string expect = Decl + "<Root><R1 ID=\"DS\" Name=\"管理员\" Mob=\"13800000000\" Mail=\"ds@demo.cn\" Type=\"1\" Msg=\"YYN\"/>"
        + "<R2 ID=\"A&amp;B\" Name=\"O&apos;Neil &quot;&lt;x&gt;&quot;\" Type=\"1\" Msg=\"YNY\"/></Root>";
    EXPECT_EQ(frm->NotifyText, expect);
    EXPECT_EQ(SentList(), expect);
    const FakeCall& lookup = Host->Lookup->Calls.back();
    EXPECT_EQ(lookup.Args.at(0)[0], Variant("VXRMA"));
    EXPECT_EQ(lookup.Args.at(0)[1], Variant("04"));
}

TEST_F(NotifyTest, EmptyListIsNAndCheckingAgainKeepsIt)
{
    EditList([](TfrmNotify& d) {
        d.SimulateKey(VK_DELETE, TShiftState{ssCtrl});
        Ok(d);
    });
    EXPECT_EQ(frm->NotifyText, "N");
    frm->chkNotify->Click();
    frm->chkNotify->Click();
    EXPECT_EQ(SentList(), "N");
}

TEST_F(NotifyTest, CancelAndANothingChosenLookupKeepTheList)
{
    const AnsiString before = frm->NotifyText;
    EditList([this](TfrmNotify& d) {
        d.SimulateKey(VK_DELETE, TShiftState{ssCtrl});
        d.SetModalResult(mrCancel);
    });
    EXPECT_EQ(frm->NotifyText, before);
    EditList([this](TfrmNotify& d) {
        Host->Lookup->F2Answer = Variant();
        d.SimulateKey(VK_F2);
        Ok(d);
    });
    EXPECT_EQ(frm->NotifyText, before);
}

TEST_F(NotifyTest, LoadedListComesBackUnchangedThroughTheGrid)
{
    struct Case { std::string list; std::string result; int rows; };
    const Case cases[] = {
        {Decl + "<Root><R1 ID=\"a&quot;&amp;&lt;\" Name=\"line&#13;&#10;two\" Mob=\"1\" Mail=\"m@x\" Type=\"5\" Msg=\"NYY\"/>"
             + "<R2 ID=\"錢\" Name=\"鍾書\" Type=\"1\" Msg=\"NNN\"/></Root>",
         "", 3},
        // Row 3 alone is not found when loading (only R1 is looked for): the list is lost.
        {Decl + "<Root><R3 ID=\"c\" Name=\"\" Msg=\"YNN\"/></Root>", "N", 2},
        {"N", "N", 2},
        {"<Root><R1", "N", 2},
    };
    for (const auto& c : cases) {
        int rows = 0;
        EditList([&](TfrmNotify& d) {
            d.LoadList(c.list);
            rows = d.grReceive->RowCount();
            Ok(d);
        });
        EXPECT_EQ(rows, c.rows) << c.list;
        EXPECT_EQ(frm->NotifyText, c.result.empty() ? c.list : c.result) << c.list;
    }
}

TEST_F(NotifyTest, PortalSettingsAreReadAtEveryPressAndChooseTheTypeLine)
{
    struct Case { Variant enabled; Variant address; const char* typeLine; };
    const Case cases[] = {
        {UserRow("N", "", "", ""), UserRow("http://127.0.0.1:1/ws", "", "", ""), "1.系统用户"},
        {UserRow("Y", "", "", ""), UserRow("", "", "", ""), "1.系统用户"},
        {UserRow("Y", "", "", ""), UserRow("http://127.0.0.1:1/ws", "", "", ""), "5.Portal用户"},
    };
    for (const auto& c : cases) {
        Host->Counter->QueryAnswers[PortalSwitch] = c.enabled;
        Host->Counter->QueryAnswers[PortalAddressSql] = c.address;
        AnsiString typeLine;
        EditList([&typeLine](TfrmNotify& d) {
            typeLine = d.TypeLine();
            d.SetModalResult(mrCancel);
        });
        EXPECT_EQ(typeLine, c.typeLine);
    }
    // No row from the server: the settings keep their earlier values.
    Host->Counter->QueryAnswers[PortalSwitch] = VarArrayCreate(0, -1);
    Host->Counter->QueryAnswers[PortalAddressSql] = Variant();
    EditList([](TfrmNotify& d) { d.SetModalResult(mrCancel); });
    EXPECT_EQ(frm->PortalEnabled, "Y");
    EXPECT_EQ(frm->PortalAddress, "http://127.0.0.1:1/ws");
}
