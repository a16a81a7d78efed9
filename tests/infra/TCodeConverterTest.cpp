/*
 * Tests TCodeConverter, which picks an interface mode and a data conversion mode from the machine
 * code page and the client INI's UICodePage. It then rewrites a form, Variants and message boxes
 * to match. ConvertForm walks the form's components, turns their GB texts into Big5, and gives
 * them Big5 or GB2312 fonts and owner drawing. DataToInterface, InterfaceToData and
 * TextToInterface convert copies of values and nested arrays, and MessageDialog shows through the
 * scripted dialog driver so tests can read what was shown. Each test calls Configure before
 * building the form, because the form's constructor creates the converter.
 */
#include "infra/TCodeConverter.h"

#include "infra/TTranslator.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListView.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TStringGrid.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/forms/TScreen.h"
#include "platform/runtime/CodePage.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kvtr;

namespace {

// Encodes a wide literal in Big5 so the expected bytes can be written as readable text.
AnsiString Big5(const char16_t* text) { return WideToMultiByte(CP_BIG5, text); }

/// A designed form (GB texts) with one component of each kind the converter knows, and its converter.
class TfrmDesigned : public TForm {
public:
    // Puts GB texts on one component of each kind; the converter is created last and is owned by
    // the form.
    explicit TfrmDesigned(TComponent* owner)
        : TForm(owner)
    {
        SetCaption("物料成本");
        Font()->SetName("宋体");
        Ok = Make<TButton>("btnOk", "确定");
        Ok->SetHint("确定提交");
        Note = Make<TLabel>("lblNote", "说明");
        Kinds = new TComboBox(this);
        Kinds->SetName("cbKinds");
        Kinds->SetParent(this);
        Kinds->Items()->SetText("标准\r\n实际\r\n");
        // A non-zero index lets the tests see the selection survive while the items are rewritten.
        Kinds->SetItemIndex(1);
        List = new TListView(this);
        List->SetName("lvItems");
        List->SetParent(this);
        for (const char* caption : {"品号", "品名", "规格"})
            List->Columns()->Add()->SetCaption(caption);
        TListItem* item = List->Items()->AddItem("主件");
        // Three columns and four sub-items: the caption goes with column 0 and sub-items 0 and 1
        // with columns 1 and 2, so sub-items 2 and 3 have no column and stay GB.
        for (const char* sub : {"电脑", "显示器", "键盘", "鼠标"})
            item->SubItems()->Add(sub);
        Lines = new TMemo(this);
        Lines->SetName("mmNote");
        Lines->SetParent(this);
        Lines->Lines()->SetText("第一行\r\n第二行\r\n");
        Grid = new TStringGrid(this);
        Grid->SetName("sgUsers");
        Grid->SetParent(this);
        Grid->SetColCount(2);
        Grid->SetRowCount(2);
        Grid->SetCells(1, 1, "用户");
        Menu = new TPopupMenu(this);
        Menu->SetName("pmScheme");
        // Owned by the form but placed in the popup menu, so FindComponent on the form still
        // reaches it.
        auto* menuItem = new TMenuItem(this);
        menuItem->SetName("miSave");
        menuItem->SetCaption("保存方案");
        Menu->Items()->Add(menuItem);
        Converter = new TCodeConverter(this);
    }
    // Creates a control that the form owns and parents, then gives it a name and a caption.
    template <class T>
    T* Make(const char* name, const char* caption)
    {
        auto* control = new T(this);
        control->SetName(name);
        control->SetParent(this);
        control->SetCaption(caption);
        return control;
    }

    TButton* Ok = nullptr;
    TLabel* Note = nullptr;
    TComboBox* Kinds = nullptr;
    TListView* List = nullptr;
    TMemo* Lines = nullptr;
    TStringGrid* Grid = nullptr;
    TPopupMenu* Menu = nullptr;
    TCodeConverter* Converter = nullptr;
};

// A client installation whose interface code page is uiCodePage, on a machine of machineCodePage.
class Converter : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath="
                                                                 + m_dir.Path() + "/client/\n").c_str(), 1);
        // The screen fonts are process-wide; resetting their charset keeps one test's conversion
        // from carrying into the next.
        for (TFont* font : {Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()})
            font->SetCharset(DEFAULT_CHARSET);
    }
    void TearDown() override
    {
        unsetenv("KVTR_REGISTRY");
        // The ANSI code page is global too, so every test ends on 936 whatever Configure set.
        SetAnsiCodePage(936);
    }
    // Sets the machine code page and writes a client INI with the given UICodePage and one server
    // address.
    void Configure(int machineCodePage, const std::string& uiCodePage)
    {
        SetAnsiCodePage(machineCodePage);
        m_dir.Write("client/QuorvelC.ini", "[CodePage]\nUICodePage=" + uiCodePage + "\n[Server Information]\nComputerName=127.0.0.1\n");
    }
    test::TempDir m_dir;
};

} // namespace

TEST_F(Converter, TraditionalInterfaceOnASimplifiedMachineShowsBig5TextsInBig5Fonts)
{
    Configure(936, "950");
    TfrmDesigned form(nullptr);
    ASSERT_TRUE(form.Converter->HasTranslator());
    form.Converter->ConvertForm(&form, true);

    EXPECT_EQ(form.Caption(), "物料成本") << "the form's caption changes only on a Big5 machine";
    EXPECT_EQ(form.Font()->Name(), "宋体") << "the form's own font stays";
    EXPECT_EQ(form.Ok->Caption(), Big5(u"確定"));
    EXPECT_EQ(form.Ok->Hint(), Big5(u"確定提交"));
    EXPECT_EQ(form.Note->Caption(), Big5(u"說明"));
    EXPECT_EQ(form.Kinds->Items()->Text(), Big5(u"標準\r\n實際\r\n"));
    EXPECT_EQ(form.Kinds->ItemIndex(), 1);
    // In this mode a drop-down combo box becomes csOwnerDrawFixed, unlike the csOwnerDrawVariable
    // of the GB-font mode.
    EXPECT_EQ(form.Kinds->Style(), csOwnerDrawFixed);
    EXPECT_EQ(form.Lines->Lines()->Text(), Big5(u"第一行\r\n第二行\r\n"));
    EXPECT_EQ(form.Grid->Cells(1, 1), Big5(u"用戶"));
    EXPECT_EQ(GetStrProp(form.FindComponent("miSave"), "Caption"), Big5(u"保存方案"));
    EXPECT_TRUE(form.Menu->OwnerDraw());
    // Control fonts and the three screen fonts all get the same Big5 font name and charset.
    for (TFont* font : {form.Ok->Font(), form.Note->Font(), Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()}) {
        EXPECT_EQ(font->Name(), "SimSun");
        EXPECT_EQ(font->Charset(), CHINESEBIG5_CHARSET);
    }
    // What reaches the screen: the label's text decoded by its Big5 font.
    EXPECT_EQ(MultiByteToWide(form.Note->Font()->CodePage(), form.Note->Caption()), u"說明");
}

TEST_F(Converter, ListViewColumnsConvertTheirOwnSubItemsOnly)
{
    Configure(936, "950");
    TfrmDesigned form(nullptr);
    form.Converter->ConvertForm(&form, true);
    TListItem* item = form.List->Items()->Item(0);
    EXPECT_EQ(form.List->Columns()->Items(2)->Caption(), Big5(u"規格"));
    EXPECT_EQ(item->Caption(), Big5(u"主件"));
    EXPECT_EQ(item->SubItems()->Get(0), Big5(u"電腦"));
    EXPECT_EQ(item->SubItems()->Get(1), Big5(u"顯示器"));
    EXPECT_EQ(item->SubItems()->Get(2), "键盘") << "beyond the last column";
    EXPECT_EQ(item->SubItems()->Get(3), "鼠标");
}

TEST_F(Converter, SimplifiedInterfaceOnATraditionalMachineConvertsOnlyTheFormCaption)
{
    Configure(950, "936");
    TfrmDesigned form(nullptr);
    // Machine 950 with UI 936 selects cmGBFont: texts stay GB and get GB2312 fonts, and only the
    // form caption is converted to Big5.
    ASSERT_EQ(form.Converter->InterfaceConversion, cmGBFont);
    form.Converter->ConvertForm(&form, true);
    EXPECT_EQ(form.Caption(), Big5(u"物料成本"));
    EXPECT_EQ(form.Ok->Caption(), "确定");
    EXPECT_EQ(form.Grid->Cells(1, 1), "用户");
    EXPECT_EQ(form.Ok->Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(Screen->MenuFont()->Charset(), GB2312_CHARSET);
    EXPECT_TRUE(form.Menu->OwnerDraw());
    EXPECT_EQ(form.Kinds->Style(), csOwnerDrawVariable) << "a drop-down box becomes an owner-drawn list";
    EXPECT_EQ(form.Kinds->ItemIndex(), 1);
}

TEST_F(Converter, SimplifiedInterfaceOnASimplifiedMachineLeavesTheFormAsDesigned)
{
    Configure(936, "936");
    TfrmDesigned form(nullptr);
    // Equal code pages need no translation library.
    EXPECT_FALSE(form.Converter->HasTranslator());
    form.Converter->ConvertForm(&form, true);
    EXPECT_EQ(form.Caption(), "物料成本");
    EXPECT_EQ(form.Ok->Caption(), "确定");
    EXPECT_EQ(form.Ok->Font()->Name(), "宋体");
    EXPECT_EQ(form.Ok->Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(form.Kinds->Style(), csDropDown);
    EXPECT_FALSE(form.Menu->OwnerDraw());
    EXPECT_EQ(Screen->MenuFont()->Charset(), DEFAULT_CHARSET);
    // Without a library every value comes back as it went in, whatever the mode asked for.
    EXPECT_EQ(form.Converter->ConvertValue(cmGBToBig5, Variant("确定")).ToString(), "确定");
}

TEST_F(Converter, ValuesAndNestedArraysConvertOnACopy)
{
    Configure(936, "950");
    TfrmDesigned form(nullptr);
    const TCodeConverter& converter = *form.Converter;
    // With UI 950 and no DBCodePage, data conversion is also GB to Big5.
    EXPECT_EQ(converter.DataConversion, cmGBToBig5);

    // Non-string scalars come back as strings, so the integer 5 becomes "5".
    const Variant five = converter.ConvertValue(cmGBToBig5, Variant(5));
    EXPECT_EQ(five.Type(), VarType::String);
    EXPECT_EQ(five.ToString(), "5");

    const Variant nested = VarArrayOf({Variant("报表"), Variant(7), VarArrayOf({Variant("简体")})});
    // Every element is converted, arrays inside arrays included, into a new array.
    const Variant data = converter.DataToInterface(nested);
    EXPECT_EQ(data[0].ToString(), Big5(u"報表"));
    EXPECT_EQ(data[1].ToString(), "7");
    EXPECT_EQ(data[2][0].ToString(), Big5(u"簡體"));
    EXPECT_EQ(nested[0].ToString(), "报表") << "the array passed in is not changed";
    // InterfaceToData undoes DataToInterface, down to the nested element.
    EXPECT_EQ(converter.InterfaceToData(data)[2][0].ToString(), "简体");

    // A two-dimensional array with both dimensions running 0 to 1; only two cells are filled, and
    // one of them holds a nested array.
    Variant square{VariantArray(0, 1, 0, 1)};
    square.At(1, 0) = Variant("发");
    square.At(0, 1) = VarArrayOf({Variant("国")});
    const Variant shown = converter.TextToInterface(square);
    EXPECT_EQ(shown.At(1, 0).ToString(), Big5(u"發"));
    EXPECT_EQ(shown.At(0, 1)[0].ToString(), Big5(u"國"));
}

TEST_F(Converter, MessageDialogRestoresTheFormAndPadsSimplifiedTexts)
{
    Configure(936, "936");
    // Returns the driver whose records this test inspects.
    ScriptedDialogDriver& driver = test::InstallScriptedDriver();
    TfrmDesigned form(nullptr);
    form.SetWindowState(wsMinimized);
    // MessageDialog first brings the minimized owning form back to wsNormal.
    form.Converter->MessageDialog("存盘?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo});
    EXPECT_EQ(form.WindowState(), wsNormal);
    ASSERT_EQ(driver.Records().size(), 1u);
    // With a GB interface the text is padded with six trailing spaces, and the title is the form
    // caption.
    EXPECT_EQ(driver.Last().Text, "存盘?      ");
    EXPECT_EQ(driver.Last().Caption, "物料成本");
    // An empty text returns mrNone before anything reaches the driver.
    EXPECT_EQ(form.Converter->MessageDialog("", mtInformation, TMsgDlgButtons{mbOK}), mrNone);
    EXPECT_EQ(driver.Records().size(), 1u) << "an empty text shows nothing";
}

TEST_F(Converter, MessageBoxOfATraditionalInterfaceHasATraditionalTitle)
{
    Configure(936, "950");
    ScriptedDialogDriver& driver = test::InstallScriptedDriver();
    TfrmDesigned form(nullptr);
    form.Converter->MessageDialog("存盘?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo});
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Last().Caption, Big5(u"物料成本")) << "shown in the box's Big5 font, not GB bytes read as Big5";
    ASSERT_EQ(driver.Last().Buttons.size(), 2u);
    // The button captions are converted to Big5 along with the title.
    EXPECT_EQ(driver.Last().Buttons[0].Caption, Big5(u"是(&Y)"));
    EXPECT_EQ(driver.Last().Buttons[1].Caption, Big5(u"否(&N)"));
}

TEST_F(Converter, MessageBoxButtonsSpeakTheInterfaceLanguage)
{
    struct Case { const char* language; const char* yes; const char* no; };
    // A GB interface gets Chinese captions with accelerators, and code page 437 gets the English
    // ones.
    const Case cases[] = {{"936", "是(&Y)", "否(&N)"}, {"437", "&Yes", "&No"}};
    for (const Case& c : cases) {
        // Each case rewrites the INI and builds a fresh form, so a new converter reads the new
        // language.
        Configure(936, c.language);
        ScriptedDialogDriver& driver = test::InstallScriptedDriver();
        TfrmDesigned form(nullptr);
        form.Converter->MessageDialog("?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo});
        ASSERT_EQ(driver.Last().Buttons.size(), 2u) << c.language;
        EXPECT_EQ(driver.Last().Buttons[0].Caption, c.yes) << c.language;
        EXPECT_EQ(driver.Last().Buttons[1].Caption, c.no) << c.language;
    }
}

TEST_F(Converter, MissingLibraryStopsTheConverterOfAConvertedInterface)
{
    Configure(936, "950");
    test::TempDir empty;
    // An empty folder holds no translation library, so constructing a converter that needs one
    // throws; the folder is reset afterwards because the setting is static.
    TTranslator::SetLibraryFolder(empty.Path());
    EXPECT_THROW(TCodeConverter converter(nullptr), ETranslatorError);
    TTranslator::SetLibraryFolder("");
}
