// The cost report form in each interface language, on a Simplified and a Traditional Chinese
// machine: every caption the language files give shows as written there, no caption is left in
// another language (nor in the scheme dialog), every text fits its control and no control covers
// another, and a picture of the form is saved (into KVTR_SCREENSHOT_DIR when set).

#include "controls/TBitCheckBox.h"
#include "controls/TF2Button.h"
#include "controls/TVxRadioButton.h"
#include "framework/TfrmGeneCondition.h"
#include "infra/Edition.h"
#include "jobs/JobsTestSupport.h"
#include "jobs/TfrmNotify.h"
#include "reports/TfrmRunningWinC.h"

#include "platform/classes/TStrings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/TComboBox.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TStringGrid.h"
#include "platform/controls/TStringAlignGrid.h"
#include "platform/controls/TToolBar.h"
#include "platform/controls/TToolButton.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TPopupMenu.h"
#include "platform/forms/TScreen.h"
#include "platform/runtime/CodePage.h"
#include "reports/TfrmKvtr58.h"

#include <pugixml.hpp>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <iconv.h>
#include <map>

using namespace kvtr;
using namespace kvtr::test;

namespace {

namespace fs = std::filesystem;

// Whether this build has the component of that name: the language files are the same for every
// build and also name the components of the features a build leaves out.
bool BuiltHere(const std::string& name)
{
    const std::pair<const char*, bool> features[] = {
        {"chkNotify", Edition::HasCompletionNotice}, {"btnNotify", Edition::HasCompletionNotice},
        {"rbEveryHour", Edition::HasHourlySchedule}, {"pnEveryHour", Edition::HasHourlySchedule},
        {"lblHourEvery", Edition::HasHourlySchedule}, {"lblHoursOnce", Edition::HasHourlySchedule},
        {"edEveryHour", Edition::HasHourlySchedule}, {"btnWebDesign", Edition::HasWebReport},
    };
    for (const auto& [component, built] : features)
        if (name == component)
            return built;
    return true;
}

struct Setting {
    int machine;
    const char* uiCodePage;
    const char* language;
};

// What a person sees of a component's caption: its bytes decoded as the screen decodes them.
WideString ScreenText(TComponent* component, const AnsiString& bytes)
{
    if (auto* control = dynamic_cast<TControl*>(component))
        return MultiByteToWide(control->Font()->CodePage(), bytes);
    if (auto* item = dynamic_cast<TMenuItem*>(component)) {
        const TMenuItem* root = item;
        while (root->Parent())
            root = root->Parent();
        bool ownerDraw = false;
        for (TComponent* sibling : item->Owner()->ComponentList())
            if (auto* menu = dynamic_cast<TPopupMenu*>(sibling); menu && menu->Items() == root)
                ownerDraw = menu->OwnerDraw();
        return MultiByteToWide(ownerDraw ? Screen->MenuFont()->CodePage() : AnsiCodePage(), bytes);
    }
    return AnsiToWide(bytes);
}

// True when every character of text has a code in the named character set (GB2312 holds the
// simplified forms, BIG5 the traditional ones); ASCII only for English.
bool WrittenIn(const char* language, const WideString& text)
{
    if (std::string(language) == "ENG")
        return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    iconv_t cd = iconv_open(std::string(language) == "CHT" ? "BIG5" : "GB2312", "UTF-8");
    std::string utf8 = WideToUtf8(text);
    char* in = utf8.data();
    size_t inLeft = utf8.size();
    std::string out(utf8.size() * 2 + 8, '\0');
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    return ok;
}

// A tool button of a tool bar that shows no captions: its caption is never on the screen.
bool CaptionHidden(TComponent* component)
{
    auto* button = dynamic_cast<TToolButton*>(component);
    auto* bar = button ? dynamic_cast<TToolBar*>(button->Parent()) : nullptr;
    return bar && !bar->ShowCaptions();
}

void CollectComponents(TComponent* component, std::vector<TComponent*>& all)
{
    for (TComponent* owned : component->ComponentList()) {
        all.push_back(owned);
        CollectComponents(owned, all);
    }
}

class LanguageScreenshot : public JobFormTest<TfrmKvtr58> {
protected:
    void TearDown() override
    {
        JobFormTest<TfrmKvtr58>::TearDown();
        SetAnsiCodePage(936);
    }
    // Installs the language files and sets the interface code page, on a machine of setting.machine.
    void Configure(const Setting& setting)
    {
        SetAnsiCodePage(setting.machine);
        const char* source = std::getenv("KVTR_SOURCE_DIR");
        ASSERT_TRUE(source);
        const fs::path target = Installation.Dir().Path() + "/client/MultiLanguage";
        fs::remove_all(target);
        fs::copy(fs::path(source) / "data/MultiLanguage", target, fs::copy_options::recursive);
        Installation.Dir().Write("client/QuorvelC.ini", std::string("[CodePage]\nUICodePage=") + setting.uiCodePage
                                                            + "\n[Server Information]\nComputerName=127.0.0.1\n");
        m_folder = target / setting.language;
    }
    // Every Caption the form's language files give shows as the file writes it; the file of a
    // descendant class wins over its ancestors'.
    void ExpectFileTextsShown(TComponent* form, std::initializer_list<const char*> sections)
    {
        std::vector<TComponent*> all;
        CollectComponents(form, all);
        std::map<TComponent*, std::string> expected;
        for (const char* section : sections) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_file((m_folder / (std::string(section) + ".Lng")).c_str())) << section;
            for (const pugi::xpath_node& found : document.select_nodes("/*/*[@Caption]")) {
                const pugi::xml_node node = found.node();
                bool named = false;
                for (TComponent* component : all)
                    if (component->Name() == node.name()) {
                        expected[component] = node.attribute("Caption").value();
                        named = true;
                    }
                EXPECT_TRUE(named || !BuiltHere(node.name())) << section << " names no component " << node.name();
            }
        }
        for (const auto& [component, caption] : expected)
            EXPECT_EQ(WideToUtf8(ScreenText(component, GetStrProp(component, "Caption"))), caption) << component->Name();
    }
    // No caption, item or column title on the form is written in another language.
    void ExpectOneLanguage(TComponent* form, const char* language)
    {
        std::vector<TComponent*> all;
        CollectComponents(form, all);
        for (TComponent* component : all) {
            std::vector<AnsiString> texts;
            if (PropertyKind(component, "Caption") == TTypeKind::String && !CaptionHidden(component))
                texts.push_back(GetStrProp(component, "Caption"));
            if (auto* items = PropertyKind(component, "Items") == TTypeKind::Class ? dynamic_cast<TStrings*>(GetObjectProp(component, "Items")) : nullptr)
                for (int i = 0; i < items->Count(); ++i)
                    texts.push_back(items->Get(i));
            for (const AnsiString& text : texts)
                EXPECT_TRUE(WrittenIn(language, ScreenText(component, text)))
                    << language << " " << component->Name() << ": " << WideToUtf8(ScreenText(component, text));
        }
    }
    // Every caption a control shows fits the control, measured with the control's own font on
    // the screen: check boxes and radio items with their mark, group titles with their frame's
    // margins, labels as drawn. The controls of hidden panels count: a choice shows them.
    void ExpectTextsFit(TComponent* form)
    {
        std::vector<TComponent*> all;
        CollectComponents(form, all);
        for (TComponent* component : all) {
            auto* control = dynamic_cast<TControl*>(component);
            if (!control || !control->Visible() || !control->Widget())
                continue;
            const QFontMetrics font(control->Widget()->font());
            const auto shown = [&](const AnsiString& bytes) { return QString::fromStdU16String(ScreenText(component, bytes)); };
            if (auto* combo = dynamic_cast<TComboBox*>(control)) {
                // Each item fits beside the drop-down arrow.
                for (int i = 0; i < combo->Items()->Count(); ++i)
                    EXPECT_LE(font.horizontalAdvance(shown(combo->Items()->Get(i))) + 22, control->Width())
                        << control->Name() << " item \"" << shown(combo->Items()->Get(i)).toStdString() << "\" is "
                        << font.horizontalAdvance(shown(combo->Items()->Get(i))) << " pixels wide";
                continue;
            }
            if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
                for (int col = 0; col < grid->ColCount(); ++col)
                    EXPECT_LE(font.horizontalAdvance(shown(grid->Cells(col, 0))) + 6, grid->ColWidths(col))
                        << control->Name() << " column \"" << shown(grid->Cells(col, 0)).toStdString() << "\" is "
                        << font.horizontalAdvance(shown(grid->Cells(col, 0))) << " pixels wide in " << grid->ColWidths(col);
                continue;
            }
            if (CaptionHidden(component) || PropertyKind(component, "Caption") != TTypeKind::String)
                continue;
            QWidget* widget = control->Widget();
            const QString text = QString::fromStdU16String(ScreenText(component, GetStrProp(component, "Caption")))
                                     .remove(QRegularExpression(QStringLiteral("&(?!&)")));
            if (!widget || text.trimmed().isEmpty())
                continue;
            const QFontMetrics metrics(widget->font());
            int needed = metrics.horizontalAdvance(text);
            if (auto* radio = dynamic_cast<TVxRadioButton*>(control))
                needed += radio->CaptionRect().Left; // painted by the control beside Qt's circle
            else if (auto* box = dynamic_cast<TBitCheckBox*>(control))
                needed += box->CaptionRect().Left; // painted beside the control's own glyph
            else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
                needed = widget->sizeHint().width();
            else if (qobject_cast<QGroupBox*>(widget))
                needed += 16;
            else if (qobject_cast<QPushButton*>(widget) || qobject_cast<QAbstractButton*>(widget))
                needed += 6;
            else if (auto* label = dynamic_cast<TLabel*>(control); label && label->WordWrap())
                continue;
            EXPECT_LE(needed, control->Width()) << control->ClassName() << " " << control->Name() << " \""
                                                << text.toStdString() << "\" needs " << needed << " pixels";
        }
    }
    // A label without a text shows nothing that could be covered.
    static bool Blank(const TControl* control)
    {
        auto* label = dynamic_cast<const TLabel*>(control);
        return label && label->Caption().empty();
    }
    // No two shown controls of one parent cover each other, and each lies within its parent.
    void ExpectNoOverlaps(TComponent* form)
    {
        std::vector<TComponent*> all;
        CollectComponents(form, all);
        std::map<TWinControl*, std::vector<TControl*>> children;
        for (TComponent* component : all)
            if (auto* control = dynamic_cast<TControl*>(component); control && control->Visible() && control->Parent()
                                                                   && control->Widget() && control->Width() > 0)
                children[control->Parent()].push_back(control);
        for (const auto& [parent, controls] : children) {
            // The form's own children are aligned panels; a hidden page or panel counts, as a
            // choice shows it.
            if (dynamic_cast<TForm*>(parent))
                continue;
            const QRect inside(0, 0, parent->ClientWidth(), parent->ClientHeight());
            // Frames that touch by a pixel (edits stacked 20 pixels apart, 21 high) do not cover each other.
            const auto area = [](const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()).adjusted(1, 1, -1, -1); };
            for (std::size_t i = 0; i < controls.size(); ++i) {
                if (Blank(controls[i]))
                    continue;
                const QRect a = area(controls[i]);
                EXPECT_LE(a.right(), inside.right()) << controls[i]->Name() << " runs past the right of " << parent->Name();
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    if (Blank(controls[j]))
                        continue;
                    const QRect b = area(controls[j]);
                    EXPECT_FALSE(a.intersects(b)) << controls[i]->Name() << " and " << controls[j]->Name() << " overlap in " << parent->Name();
                }
            }
        }
    }
    void SavePicture(const Setting& setting)
    {
        QWidget* window = frm->Widget();
        ASSERT_TRUE(window);
        const std::string name = std::string("kvtr58-") + setting.language + "-" + std::to_string(setting.machine) + ".png";
        const QPixmap picture = window->grab();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(picture.save(QString::fromStdString(Installation.Dir().File(name)), "PNG"));
        if (const char* dir = std::getenv("KVTR_SCREENSHOT_DIR"); dir && *dir)
            picture.save(QString::fromStdString(std::string(dir) + "/" + name), "PNG");
    }

    fs::path m_folder;
};

} // namespace

TEST_F(LanguageScreenshot, EachLanguageShowsItsOwnTextsOnSimplifiedAndTraditionalMachines)
{
    const Setting settings[] = {
        {936, "936", "CHS"}, {936, "950", "CHT"}, {936, "437", "ENG"},
        {950, "936", "CHS"}, {950, "950", "CHT"}, {950, "437", "ENG"},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(std::string(setting.language) + " on " + std::to_string(setting.machine));
        Configure(setting);
        if (Guard)
            Guard->Free();
        ASSERT_TRUE(Open());
        frm->Show();
        // The system page arranges its controls when it is first shown: shown once, as a person does.
        frm->pgOption->SetActivePage(frm->tsOption2);
        frm->pgOption->SetActivePage(frm->tsOption1);
        Application->ProcessMessages();
        ExpectFileTextsShown(frm, {"TfrmBaseGene", "TfrmBaseOpt", "TfrmBaseRpt", "TfrmKvtr58"});
        ExpectOneLanguage(frm, setting.language);
        ExpectTextsFit(frm);
        ExpectNoOverlaps(frm);
        SavePicture(setting);

        // The scheme dialog that saving a scheme opens speaks the same language.
        bool asked = false;
        Dialogs->Act([&](TForm& form) {
            asked = true;
            ExpectFileTextsShown(&form, {"TfrmGeneCondition"});
            ExpectOneLanguage(&form, setting.language);
            ExpectTextsFit(&form);
            ExpectNoOverlaps(&form);
            dynamic_cast<TfrmGeneCondition&>(form).btnCancel->Click();
        });
        frm->btnInsert->Click();
        EXPECT_TRUE(asked) << "the scheme dialog did not open";

        // So does the recipients dialog, its column titles included, where the build has one.
        if constexpr (Edition::HasCompletionNotice) {
            asked = false;
            Dialogs->Act([&](TForm& form) {
                asked = true;
                ExpectFileTextsShown(&form, {"TfrmNotify"});
                ExpectOneLanguage(&form, setting.language);
                ExpectTextsFit(&form);
                ExpectNoOverlaps(&form);
                auto& dialog = dynamic_cast<TfrmNotify&>(form);
                pugi::xml_document document;
                ASSERT_TRUE(document.load_file((m_folder / "TfrmNotify.Lng").c_str()));
                for (int col = 0; col < dialog.grReceive->ColCount(); ++col)
                    EXPECT_EQ(WideToUtf8(ScreenText(dialog.grReceive, dialog.grReceive->Cells(col, 0))),
                              document.child("TfrmNotify").child(("Cells" + std::to_string(col) + "0").c_str()).attribute("Msg").value())
                        << col;
                dialog.BitBtn2->Click();
            });
            frm->chkNotify->Click();
            frm->btnNotify->Click();
            EXPECT_TRUE(asked) << "the recipients dialog did not open";
        }

        // And the window that says a report is being opened.
        auto* running = CreateComponent<TfrmRunningWinC>(frm);
        running->Show();
        Application->ProcessMessages();
        ExpectFileTextsShown(running, {"TfrmRunningWinC"});
        ExpectOneLanguage(running, setting.language);
        ExpectTextsFit(running);
        running->Free();
    }
}
