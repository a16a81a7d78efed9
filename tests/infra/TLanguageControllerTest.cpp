/*
 * Tests the language controller, which applies XML language files to forms and looks up message
 * texts. A file lives at client/MultiLanguage/<code>/<section>.Lng, with the code chosen from the
 * interface code page. Each element named like a component sets that component's properties from
 * its attributes, using indexed names such as Items_2 or Columns_1.Caption and dotted ones such as
 * Font.Name. A ZEvOzozIdeduvuzaz is used in this order: set the package name, activate, then read.
 * Problems in a file are reported with file and line, either as a LanguageControllerError or in
 * the client's alert log.
 */
#include "infra/TLanguageController.h"

#include "platform/controls/TButton.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TListView.h"
#include "platform/controls/TPanel.h"
#include "platform/forms/TForm.h"
#include "platform/runtime/CodePage.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kvtr;

namespace {

AnsiString Big5(const char16_t* text) { return WideToMultiByte(CP_BIG5, text); }

/// A small form of the kinds a language file reaches: the form, buttons, a combo box, list views,
/// and a panel that owns a label of its own.
class TfrmSample : public TForm {
public:
    // The label's owner is the panel, not the form, so the tests cover components reached through
    // another component.
    explicit TfrmSample(TComponent* owner)
        : TForm(owner)
    {
        SetName("frmSample");
        SetCaption("样本");
        Ok = Make<TButton>("btnOk");
        Ok->SetCaption("确定");
        Kinds = Make<TComboBox>("cbKinds");
        Kinds->Items()->Add("标准");
        Kinds->SetItemIndex(0);
        Two = Make<TListView>("lvTwo");
        Two->Columns()->Add()->SetCaption("品号");
        Two->Columns()->Add()->SetCaption("品名");
        One = Make<TListView>("lvOne");
        One->Columns()->Add()->SetCaption("品号");
        Box = Make<TPanel>("pnBox");
        Box->SetCaption("框");
        Inner = new TLabel(Box);
        Inner->SetName("lblInner");
        Inner->SetParent(Box);
        Inner->SetCaption("里面");
    }
    template <class T>
    T* Make(const char* name)
    {
        auto* control = new T(this);
        control->SetName(name);
        control->SetParent(this);
        return control;
    }
    TButton* Ok = nullptr;
    TComboBox* Kinds = nullptr;
    TListView* Two = nullptr;
    TListView* One = nullptr;
    TPanel* Box = nullptr;
    TLabel* Inner = nullptr;
};

// A client installation with interface code page uiCodePage, whose alert log lands in it too.
class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath="
                                                                 + Client() + "\n").c_str(), 1);
        setenv("KVTR_HOME", m_dir.Path().c_str(), 1);
        // Every test starts with interface code page 950, whose folder is CHT.
        Interface("950");
    }
    void TearDown() override
    {
        unsetenv("KVTR_REGISTRY");
        unsetenv("KVTR_HOME");
    }
    void Interface(const std::string& uiCodePage)
    {
        m_dir.Write("client/QuorvelC.ini", "[CodePage]\nUICodePage=" + uiCodePage + "\n[Server Information]\nComputerName=127.0.0.1\n");
    }
    std::string Client() const { return m_dir.Path() + "/client/"; }
    // Writes the file of section in the folder of language code.
    // Language files are UTF-8, whatever the narrow literals of the program are.
    std::string Write(const std::string& code, const std::string& section, std::u8string_view xml)
    {
        // The UTF-8 bytes are copied unchanged; no code page conversion happens here.
        return m_dir.Write("client/MultiLanguage/" + code + "/" + section + ".Lng", std::string(xml.begin(), xml.end()));
    }
    // Opens the file of section and applies it to form.
    void Apply(ZEvOzozIdeduvuzaz& controller, const std::string& section, TForm& form)
    {
        // Activating opens and parses the file named by the package, and reading needs an open
        // document, so these three steps must run in this order.
        controller.SetLangPackageName(section);
        controller.SetActive(true);
        controller.ReadComponent(&form);
    }
    std::string AlertLog() const
    {
        std::ostringstream text;
        // Concatenates every log file; the iterator throws if no Log folder was made.
        for (const auto& entry : std::filesystem::directory_iterator(Client() + "Log"))
            text << std::ifstream(entry.path()).rdbuf();
        return text.str();
    }

    test::TempDir m_dir;
};

} // namespace

TEST_F(LanguageFiles, ElementsNamedLikeComponentsSetTheirProperties)
{
    // The nested second btnOk is ignored because only the first element of a name is used. Items_2
    // and Columns_1 are zero-based indexes. lvOne has no column 1, so that attribute changes
    // nothing.
    Write("CHT", "TfrmSample", u8R"(<?xml version="1.0" encoding="UTF-8"?>
<TfrmSample Caption="樣本">
  <btnOk Caption="確定" Font.Name="PMingLiU" Font.Charset="CHINESEBIG5_CHARSET"/>
  <group><btnOk Caption="second element is ignored"/></group>
  <cbKinds Items_2="實際"/>
  <lvTwo Columns_1.Caption="品名稱"/>
  <lvOne Columns_1.Caption="no second column"/>
  <lblInner Caption="裡面" Font.Charset=" 134 "/>
</TfrmSample>)");
    TfrmSample form(nullptr);
    ZEvOzozIdeduvuzaz controller(nullptr);
    Apply(controller, "TfrmSample", form);

    // Texts are taken as the forms' designed GB texts (the converter makes them Big5 for the screen).
    const auto gb = [](const char16_t* text) { return WideToMultiByte(CP_GB, text); };
    EXPECT_EQ(form.Caption(), gb(u"樣本"));
    EXPECT_EQ(form.Ok->Caption(), gb(u"確定"));
    EXPECT_EQ(form.Ok->Font()->Name(), "PMingLiU");
    EXPECT_EQ(form.Ok->Font()->Charset(), CHINESEBIG5_CHARSET);
    // Writing index 2 of a one-item list grows it to three items, and the gap is filled with an
    // empty string.
    ASSERT_EQ(form.Kinds->Items()->Count(), 3);
    EXPECT_EQ(form.Kinds->Items()->Get(1), "");
    EXPECT_EQ(form.Kinds->Items()->Get(2), gb(u"實際"));
    EXPECT_EQ(form.Kinds->ItemIndex(), 0) << "the selected item stays";
    EXPECT_EQ(form.Two->Columns()->Items(1)->Caption(), gb(u"品名稱"));
    EXPECT_EQ(form.One->Columns()->Items(0)->Caption(), "品号");
    EXPECT_EQ(form.Inner->Caption(), gb(u"裡面"));
    // Font.Charset accepts a number with spaces around it; the test expects " 134 " to give
    // GB2312_CHARSET.
    EXPECT_EQ(form.Inner->Font()->Charset(), GB2312_CHARSET);
}

TEST_F(LanguageFiles, ExcludedComponentsKeepTheirTextsButTheirOwnComponentsAreRead)
{
    Write("CHT", "TfrmSample", u8R"(<TfrmSample><pnBox Caption="外框"/><lblInner Caption="內"/><btnOk Caption="好"/></TfrmSample>)");
    TfrmSample form(nullptr);
    ZEvOzozIdeduvuzaz controller(nullptr);
    // Names in the exclusion list are trimmed and compared without regard to case.
    controller.ExcludeControls()->SetText(" PNBOX \r\nbtnOK\r\n");
    Apply(controller, "TfrmSample", form);
    EXPECT_EQ(form.Box->Caption(), "框");
    EXPECT_EQ(form.Ok->Caption(), "确定");
    // The label owned by the excluded panel is still read.
    EXPECT_EQ(form.Inner->Caption(), WideToMultiByte(CP_GB, u"內"));
}

TEST_F(LanguageFiles, FileLiesInTheFolderOfTheInterfaceLanguageWhenThatExists)
{
    struct Case { const char* uiCodePage; const char* folder; bool made; const char* expect; };
    const Case cases[] = {
        {"950", "CHT", true, "MultiLanguage/CHT/TfrmBaseGene.Lng"},
        {"936", "CHS", true, "MultiLanguage/CHS/TfrmBaseGene.Lng"},
        {"437", "ENG", true, "MultiLanguage/ENG/TfrmBaseGene.Lng"},
        {"437", "ENG-missing", false, "TfrmBaseGene.Lng"},
        {"1252", "CHS", true, "TfrmBaseGene.Lng"},
    };
    for (const Case& c : cases) {
        // Clears the folders left by the previous case.
        std::filesystem::remove_all(Client() + "MultiLanguage");
        Interface(c.uiCodePage);
        if (c.made)
            Write(c.folder, "Other", u8"<x/>");
        ZEvOzozIdeduvuzaz controller(nullptr);
        controller.SetLangPackageName("TfrmBaseGene");
        // Expected names that contain a folder are full paths under the client folder; the rest
        // are the bare file name.
        const std::string expect = std::string(c.expect).find('/') == std::string::npos ? c.expect : Client() + c.expect;
        EXPECT_EQ(controller.FileName(), expect) << c.uiCodePage;
    }
}

TEST_F(LanguageFiles, MessageTextsComeByKeyInTheInterfacesCodePage)
{
    // sNoMsg has no Msg attribute, so it gives the default just like a missing key.
    Write("CHT", "TfrmBaseGene", u8R"(<TfrmBaseGene><sExeVer Msg="[執行版本]"/><sNoMsg Text="x"/></TfrmBaseGene>)");
    struct Case { const char* key; AnsiString expect; };
    const Case cases[] = {
        {"sExeVer", Big5(u"[執行版本]")},
        {"sNoMsg", "default"},
        {"sMissing", "default"},
        {"not a name", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLanguageController::GetLangText(dtClient, "TfrmBaseGene", c.key, "default"), c.expect) << c.key;
    // A section with no file gives the default rather than an error.
    EXPECT_EQ(TLanguageController::GetLangText(dtClient, "TfrmNone", "sExeVer", "default"), "default");
}

TEST_F(LanguageFiles, ControllerRefusesToReadWithoutAnOpenDocument)
{
    ZEvOzozIdeduvuzaz controller(nullptr);
    TfrmSample form(nullptr);
    try {
        // Reading before SetActive(true) throws.
        controller.ReadComponent(&form);
        FAIL() << "read without a document";
    } catch (const LanguageControllerError& e) {
        EXPECT_STREQ(e.what(), "No active LanguageController!");
    }
    try {
        // No package name was set, so activation fails and the controller stays inactive.
        controller.SetActive(true);
        FAIL() << "opened without a file name";
    } catch (const LanguageControllerError& e) {
        EXPECT_STREQ(e.what(), "Cannot Find File !");
    }
    EXPECT_FALSE(controller.Active());
}

TEST_F(LanguageFiles, BadFilesAreRefusedWithTheirPositionAndBadAttributesAreSkipped)
{
    Write("CHT", "TfrmBroken", u8"<TfrmBroken>\n  <btnOk Caption=\"x\">\n</TfrmBroken>\n");
    ZEvOzozIdeduvuzaz controller(nullptr);
    controller.SetLangPackageName("TfrmBroken");
    try {
        controller.SetActive(true);
        FAIL() << "opened a file that is no XML document";
    } catch (const LanguageControllerError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(controller.Active());

    // A bad value skips only its own attribute, and an unknown element or property is logged and
    // skipped, while the rest of the file still applies.
    Write("CHT", "TfrmSample", u8"<TfrmSample>\n<btnOk Width=\"wide\" Caption=\"好\"/>\n<btnGone Caption=\"x\"/>\n"
                               u8"<lblInner Nothing.Here=\"1\"/>\n</TfrmSample>\n");
    TfrmSample form(nullptr);
    const int width = form.Ok->Width();
    // The same controller whose open failed is reused here for another file.
    Apply(controller, "TfrmSample", form);
    EXPECT_EQ(form.Ok->Width(), width);
    EXPECT_EQ(form.Ok->Caption(), WideToMultiByte(CP_GB, u"好"));
    const std::string log = AlertLog();
    for (const char* expected : {"TfrmSample.Lng, line 2", "Width=\"wide\"", "line 3", "<btnGone> names no component",
                                 "line 4", "Nothing.Here"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}
