/*
 * Tests TSelectPanel, a composite control that shows either a pair of range edits with labels and
 * lookup buttons, or a list box with lookup, delete and clear buttons. In sp_UserChoice style it
 * adds a check box that switches between the two. The fixture puts a named panel on a form, and
 * each test reaches the children through accessors or the RTTI property helpers. The tests check
 * layout arithmetic, style transitions with their size swap, the ordering check run on exit,
 * lookup requests sent to the form, and how lookup answers become texts, rows and value arrays.
 * Layout expectations are computed from measured text heights, so they do not depend on a fixed
 * font.
 */
#include "ControlsTestSupport.h"

#include <controls/LookupRequest.h>
#include <controls/TF2Button.h>
#include <controls/TGSpeedButton.h>
#include <controls/TSelectPanel.h>
#include <controls/TYenCheckBox.h>
#include <controls/TYenMaskEdit.h>

#include <platform/graphics/TCanvas.h>
#include <platform/forms/Keys.h>
#include <platform/controls/TEdit.h>
#include <platform/controls/TLabel.h>
#include <platform/controls/TPanel.h>
#include <platform/classes/TypInfo.h>

using namespace kvtr;

// Each test starts from a panel at (8,8) with caption "Item" on a 600×400 form. Tests that need
// real focus or mouse input call ShowForm themselves.
class TSelectPanelTest : public test::ControlsTest {
protected:
    void SetUp() override
    {
        test::ControlsTest::SetUp();
        Form->SetBounds(0, 0, 600, 400);
        Panel = new TSelectPanel(Form);
        Panel->SetName("sp01");
        Panel->SetParent(Form);
        Panel->SetLeft(8);
        Panel->SetTop(8);
        // The caption's text height decides where the panes start, so the layout tests measure it
        // with TextHeight instead of assuming a fixed offset.
        Panel->SetCaption("Item");
    }
    // Measures text on a fresh canvas that carries a copy of the control's font. The range pane
    // then starts at TextHeight(Panel, caption) + 3, so a 13-pixel caption puts it at y 16.
    int TextHeight(const TControl* control, const AnsiString& text) const
    {
        TCanvas canvas;
        canvas.Font()->Assign(control->Font());
        return canvas.TextHeight(text);
    }
    static TRect BoundsOf(const TControl* c) { return c->BoundsRect(); }

    // Created in SetUp with Form as owner; the fixture never deletes it itself.
    TSelectPanel* Panel = nullptr;
};

// Pins the defaults: a 353×45 panel in sp_Range, with 200×105 held as the size for the other
// layout, lookup buttons allowed, two begin words and nine child hints. The default hints are
// stored but not pushed to the children until ChildHints is modified. A single Put then applies
// the whole list, which is why index 5 reaches ListBox although only index 0 was written.
TEST_F(TSelectPanelTest, ConstructionGivesTheDocumentedState)
{
    EXPECT_EQ(Panel->Width(), 353);
    EXPECT_EQ(Panel->Height(), 45);
    EXPECT_EQ(GetEnumProp(Panel, "Style"), "sp_Range");
    EXPECT_EQ(GetEnumProp(Panel, "ValueType"), "vt_String");
    EXPECT_EQ(GetOrdProp(Panel, "GlyphIndex"), 8);
    EXPECT_EQ(GetOrdProp(Panel, "OtherWidth"), 200);
    EXPECT_EQ(GetOrdProp(Panel, "OtherHeight"), 105);
    EXPECT_EQ(GetStrProp(Panel, "HintWord"), "区间选择");
    EXPECT_EQ(GetStrProp(Panel, "DateSign"), "/");
    EXPECT_TRUE(Panel->UserChoice());
    EXPECT_TRUE(Panel->CanOpenWin());
    EXPECT_TRUE(Panel->ColumnsAutoSize());
    EXPECT_FALSE(Panel->ShowColumnHeader());
    // Text ends every line with CRLF, so two entries give two trailing line breaks.
    EXPECT_EQ(Panel->BeginWords()->Text(), "起\r\n起\r\n");
    EXPECT_EQ(Panel->ChildHints()->Count(), 9);
    EXPECT_EQ(Panel->ChildHints()->Get(5), "多选-己选择的信息");
    // The default hints reach the children only when ChildHints next changes.
    EXPECT_EQ(Panel->ListBox()->Hint(), "");
    Panel->ChildHints()->Put(0, "choose");
    EXPECT_EQ(Panel->ChoiceBox()->Hint(), "choose");
    EXPECT_EQ(Panel->ListBox()->Hint(), "多选-己选择的信息");
    // Delete and clear buttons get their own fixed glyph indexes, and only the clear button's
    // image holds two glyphs.
    EXPECT_EQ(Panel->DeleteButton()->GlyphIndex(), 47);
    EXPECT_EQ(Panel->ClearButton()->GlyphIndex(), 4);
    EXPECT_EQ(Panel->ClearButton()->NumGlyphs(), 2);
    // Only the pane for the current style is visible: sp_Range shows RangePane and hides both the
    // list pane and the choice box.
    EXPECT_TRUE(Panel->RangePane()->Visible());
    EXPECT_FALSE(Panel->ListPane()->Visible());
    EXPECT_FALSE(Panel->ChoiceBox()->Visible());
}

// Checks the one-line range layout for both CanOpenWin values. With a 13-pixel caption, top is 16
// and the pane is 348×26 at (2,16). lineTop is then (26 - 24) / 2 = 1. The two edits share equally
// what is left after the 2-pixel margin, the two labels, and either two 23-pixel buttons with 8
// pixels of gaps or 4 pixels of gap; that share is halved and reduced by one.
TEST_F(TSelectPanelTest, HorizontalRangeLayoutWithAndWithoutLookupButtons)
{
    for (const bool buttons : {true, false}) {
        // Toggling CanOpenWin reruns the layout, so each pass reads fresh bounds.
        Panel->SetCanOpenWin(buttons);
        const int top = TextHeight(Panel, Panel->Caption()) + 3;
        const TRect pane = BoundsOf(Panel->RangePane());
        EXPECT_EQ(pane, Bounds(2, top, 353 - 2 - 1 - 2, 45 - top - 1 - 2));
        // Both panes share one rectangle; the style decides only which of them is visible.
        EXPECT_EQ(BoundsOf(Panel->ListPane()), pane);

        const TLabel* beginLabel = Panel->BeginLabel();
        const TLabel* finalLabel = Panel->FinalLabel();
        const int lineTop = (pane.Height() - 24) / 2;
        EXPECT_EQ(beginLabel->Left(), 2);
        EXPECT_EQ(beginLabel->Top(), lineTop);
        const int lw = beginLabel->Width(), fw = finalLabel->Width();
        // Worked example with a 348-pixel pane and two 13-pixel labels. With buttons: (348 - 2 -
        // 13 - 23 - 13 - 23 - 8) / 2 - 1 = 132 pixels per edit. Without buttons: (348 - 2 - 13 -
        // 13 - 4) / 2 - 1 = 157.
        const int w = buttons ? (pane.Width() - 2 - lw - 23 - fw - 23 - 8) / 2 - 1 : (pane.Width() - 2 - lw - fw - 4) / 2 - 1;
        const int beginLeft = 2 + lw + 1;
        EXPECT_EQ(BoundsOf(Panel->BeginEdit()), Bounds(beginLeft, lineTop, w, 24)) << buttons;
        // With buttons the final label follows the begin edit, a 2-pixel gap, the 23-pixel button
        // and another 2 pixels. Without them, a 4-pixel gap follows the edit directly.
        const int finalLabelLeft = buttons ? beginLeft + w + 2 + 23 + 2 : beginLeft + w + 4;
        EXPECT_EQ(finalLabel->Left(), finalLabelLeft);
        EXPECT_EQ(finalLabel->Top(), lineTop);
        EXPECT_EQ(BoundsOf(Panel->FinalEdit()), Bounds(finalLabelLeft + fw + 2, lineTop, w, 24));
        // The lookup buttons' visibility tracks CanOpenWin.
        EXPECT_EQ(Panel->BeginButton()->Visible(), buttons);
        if (buttons) {
            EXPECT_EQ(BoundsOf(Panel->BeginButton()), Bounds(beginLeft + w + 2, lineTop, 23, 23));
            EXPECT_EQ(BoundsOf(Panel->FinalButton()), Bounds(Panel->FinalEdit()->Left() + w + 2, lineTop, 23, 23));
        }
        // Either way the line ends within a few pixels of the pane's right edge (the rounding of
        // the edit width may take one pixel more).
        const int right = buttons ? Panel->FinalButton()->BoundsRect().Right : Panel->FinalEdit()->BoundsRect().Right;
        EXPECT_LE(right, pane.Width() + 1);
        EXPECT_GE(right, pane.Width() - 6);
    }
}

// Switching UseVertical on swaps Width/Height with OtherWidth/OtherHeight, giving the 200×105
// panel. The two 24-pixel edit lines are spread with equal gaps, gap = (pane height - 48) / 3. A
// 60-pixel pane gives gap 4, the begin line at 4 and the final line at 2 * 4 + 24 = 32.
TEST_F(TSelectPanelTest, VerticalRangeLayoutStacksTheEditsAfterTheSizeSwap)
{
    // Index 1 of BeginWords is what the begin label shows once the layout is vertical.
    Panel->BeginWords()->Put(1, "From");
    Panel->SetUseVertical(true);
    EXPECT_EQ(Panel->Width(), 200);
    EXPECT_EQ(Panel->Height(), 105);
    EXPECT_EQ(Panel->OtherWidth(), 353);
    EXPECT_EQ(Panel->BeginLabel()->Caption(), "From");
    for (const bool buttons : {true, false}) {
        Panel->SetCanOpenWin(buttons);
        const TRect pane = BoundsOf(Panel->RangePane());
        const int gap = (pane.Height() - 48) / 3;
        const int lw = Panel->BeginLabel()->Width();
        EXPECT_EQ(Panel->BeginLabel()->Left(), 2);
        EXPECT_EQ(Panel->BeginLabel()->Top(), gap);
        // Each edit takes the width after the label and a 2-pixel gap, less the button column when
        // buttons are on. A 195-pixel pane with a 13-pixel label gives 195 - 2 - 13 - 23 - 4 = 153
        // with buttons and 195 - 2 - 13 - 2 = 178 without.
        const int w = buttons ? pane.Width() - 2 - lw - 23 - 4 : pane.Width() - 2 - lw - 2;
        EXPECT_EQ(BoundsOf(Panel->BeginEdit()), Bounds(2 + lw + 2, gap, w, 24)) << buttons;
        EXPECT_EQ(Panel->FinalLabel()->Left(), 2);
        EXPECT_EQ(Panel->FinalLabel()->Top(), 2 * gap + 24);
        EXPECT_EQ(BoundsOf(Panel->FinalEdit()), Bounds(2 + lw + 2, 2 * gap + 24, w, 24));
        if (buttons) {
            EXPECT_EQ(BoundsOf(Panel->BeginButton()), Bounds(2 + lw + 2 + w + 1, gap, 23, 23));
            EXPECT_EQ(BoundsOf(Panel->FinalButton()), Bounds(2 + lw + 2 + w + 1, 2 * gap + 24, 23, 23));
        }
    }
}

// In sp_Discrete the list box fills the pane except for a 26-pixel strip on the right. That strip
// holds the lookup, delete and clear buttons, stacked at y 0, 23 and 46, one pixel in from the
// pane's edge. The column keeps its positions even when CanOpenWin hides the lookup button.
TEST_F(TSelectPanelTest, ListLayoutPutsTheButtonsInAColumnBesideTheList)
{
    // Leaving sp_Range swaps in the stored 200×105 size, which the pane rectangle below relies on.
    Panel->SetStyle(sp_Discrete);
    for (const bool buttons : {true, false}) {
        Panel->SetCanOpenWin(buttons);
        const int top = TextHeight(Panel, Panel->Caption()) + 3;
        const TRect pane = BoundsOf(Panel->ListPane());
        EXPECT_EQ(pane, Bounds(2, top, 200 - 5, 105 - top - 3));
        EXPECT_EQ(BoundsOf(Panel->ListBox()), Bounds(0, 0, pane.Width() - 23 - 3, pane.Height()));
        EXPECT_EQ(BoundsOf(Panel->ListButton()), Bounds(pane.Width() - 23 - 1, 0, 23, 23));
        EXPECT_EQ(BoundsOf(Panel->DeleteButton()), Bounds(pane.Width() - 23 - 1, 23, 23, 23));
        EXPECT_EQ(BoundsOf(Panel->ClearButton()), Bounds(pane.Width() - 23 - 1, 46, 23, 23));
        EXPECT_EQ(Panel->ListButton()->Visible(), buttons);
        EXPECT_TRUE(Panel->DeleteButton()->Visible());
    }
    EXPECT_TRUE(Panel->ListPane()->Visible());
    EXPECT_FALSE(Panel->RangePane()->Visible());
}

// The choice box sits at x 16 just under the caption, and the current pane starts below the box. A
// fresh sp_UserChoice panel shows the list although UserChoice() still reads true from
// construction. SetUserChoice(true) and a click on the box each raise OnTypeClick, which gives the
// two calls counted at the end.
TEST_F(TSelectPanelTest, UserChoiceShowsTheBoxAndTheChosenPaneUnderIt)
{
    Panel->SetStyle(sp_UserChoice);
    EXPECT_EQ(Panel->Width(), 200); // left sp_Range: size swap
    const TYenCheckBox* box = Panel->ChoiceBox();
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->Left(), 16);
    EXPECT_EQ(box->Top(), TextHeight(Panel, Panel->Caption()) + 1);
    // The box height is its default caption measured in the box's own font, plus 2.
    EXPECT_EQ(box->Height(), TextHeight(box, "区间选择") + 2);
    const int paneTop = box->Top() + TextHeight(box, box->Caption()) + 2;
    EXPECT_EQ(BoundsOf(Panel->ListPane()), Bounds(2, paneTop, 196, 105 - paneTop - 2));
    // Checked comes from UserChoice only through the toggle: the box starts unchecked.
    EXPECT_FALSE(Panel->IsRangeMode());
    int typeClicks = 0;
    Panel->SetOnTypeClick(TNotifyEvent([&](TObject*) { ++typeClicks; }));
    Panel->SetUserChoice(true);
    EXPECT_TRUE(Panel->IsRangeMode());
    EXPECT_TRUE(Panel->RangePane()->Visible());
    EXPECT_FALSE(Panel->ListPane()->Visible());
    EXPECT_EQ(BoundsOf(Panel->RangePane()), Bounds(2, paneTop, 196, 105 - paneTop - 2));
    // sp_UserChoice always uses the vertical range layout.
    EXPECT_GT(Panel->FinalEdit()->Top(), Panel->BeginEdit()->Top());
    // Clicking the box toggles Checked, which writes UserChoice back to false and shows the list
    // pane again.
    Panel->ChoiceBox()->Click();
    EXPECT_FALSE(Panel->UserChoice());
    EXPECT_TRUE(Panel->ListPane()->Visible());
    EXPECT_EQ(typeClicks, 2);
}

// Outside sp_UserChoice a write to UserChoice is dropped and the choice box stays unchecked, so
// the visible pane follows Style alone.
TEST_F(TSelectPanelTest, UserChoiceIsIgnoredOutsideUserChoiceStyle)
{
    for (const TSelectStyle style : {sp_Range, sp_Discrete}) {
        Panel->SetStyle(style);
        Panel->SetUserChoice(false);
        EXPECT_TRUE(Panel->UserChoice()) << style;
        EXPECT_FALSE(Panel->ChoiceBox()->Checked());
        EXPECT_EQ(Panel->RangePane()->Visible(), style == sp_Range);
    }
    // UseVertical is ignored outside sp_Range.
    Panel->SetUseVertical(true);
    EXPECT_FALSE(Panel->UseVertical());
}

// The stored other size is exchanged only when a style change enters or leaves sp_Range; a move
// between sp_Discrete and sp_UserChoice keeps 200×105. Once UseVertical has done its own swap, the
// panel keeps that size through later style changes in either direction.
TEST_F(TSelectPanelTest, StyleChangesSwapTheSizeInAndOutOfRange)
{
    Panel->SetStyle(sp_Discrete);
    EXPECT_EQ(BoundsOf(Panel), Bounds(8, 8, 200, 105));
    EXPECT_EQ(Panel->OtherWidth(), 353);
    EXPECT_EQ(Panel->OtherHeight(), 45);
    Panel->SetStyle(sp_UserChoice); // neither side is sp_Range
    EXPECT_EQ(Panel->Width(), 200);
    Panel->SetStyle(sp_Range);
    EXPECT_EQ(BoundsOf(Panel), Bounds(8, 8, 353, 45));
    EXPECT_EQ(Panel->OtherWidth(), 200);

    Panel->SetUseVertical(true); // swaps once itself, then style changes keep the size
    const TRect vertical = BoundsOf(Panel);
    Panel->SetStyle(sp_Discrete);
    EXPECT_EQ(BoundsOf(Panel), vertical);
    Panel->SetStyle(sp_Range);
    EXPECT_EQ(BoundsOf(Panel), vertical);
}

// OnStyleChanging sees the current style. It may clear accept to drop the change, which leaves
// size and panes untouched and OnStyleChange silent, or it may rewrite next to redirect the
// change. OnStyleChange gets the old style and the final new one, and runs while Style() still
// returns the old one.
TEST_F(TSelectPanelTest, StyleChangingMayRefuseOrRedirectTheChange)
{
    std::vector<std::pair<TSelectStyle, TSelectStyle>> changes;
    TSelectStyle styleDuringChange = sp_Discrete;
    Panel->SetOnStyleChange(TStyleChangeEvent([&](TObject*, TSelectStyle from, TSelectStyle to) {
        changes.emplace_back(from, to);
        styleDuringChange = Panel->Style();
    }));

    Panel->SetOnStyleChanging(TStyleChangingEvent([](TObject*, TSelectStyle, TSelectStyle&, bool& accept) { accept = false; }));
    Panel->SetStyle(sp_Discrete);
    EXPECT_EQ(Panel->Style(), sp_Range);
    EXPECT_EQ(Panel->Width(), 353);
    EXPECT_TRUE(Panel->RangePane()->Visible());
    EXPECT_TRUE(changes.empty());

    Panel->SetOnStyleChanging(TStyleChangingEvent([](TObject*, TSelectStyle now, TSelectStyle& next, bool&) {
        EXPECT_EQ(now, sp_Range);
        if (next == sp_Discrete)
            next = sp_UserChoice;
    }));
    // Writing through RTTI passes through the same OnStyleChanging handler as SetStyle.
    SetEnumProp(Panel, "Style", "sp_Discrete");
    EXPECT_EQ(Panel->Style(), sp_UserChoice);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(sp_Range, sp_UserChoice));
    EXPECT_EQ(styleDuringChange, sp_Range);
    EXPECT_TRUE(Panel->ChoiceBox()->Visible());
    EXPECT_EQ(Panel->Width(), 200);
}

// SetBeginWords copies from the given list and keeps at most two lines, so the third line added is
// dropped. An empty list is accepted and leaves zero words.
TEST_F(TSelectPanelTest, WordsMaskHintWordAndDuplicateSettings)
{
    TStringList words;
    words.Add("From");
    Panel->SetBeginWords(&words);
    EXPECT_EQ(Panel->BeginWords()->Count(), 1);
    EXPECT_EQ(Panel->BeginLabel()->Caption(), "From");
    words.Add("Start");
    words.Add("ignored");
    Panel->SetBeginWords(&words);
    EXPECT_EQ(Panel->BeginWords()->Count(), 2);
    TStringList empty;
    Panel->SetFinalWords(&empty);
    EXPECT_EQ(Panel->FinalWords()->Count(), 0);

    // Changing the mask reformats the edits without raising the begin edit's OnChange, and the
    // mask reaches the final edit too. Under this mask BlankText, the text an empty edit shows, is
    // not empty.
    Panel->SetBeginText("A1");
    int changes = 0;
    Panel->BeginEdit()->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    Panel->SetEditMask("!9999/99/99;1;_");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Panel->FinalEdit()->EditMask(), "!9999/99/99;1;_");
    EXPECT_FALSE(Panel->BlankText().empty());

    // The choice box width is the caption's text width in the box's font plus 24, so a 32-pixel
    // word gives 56.
    Panel->SetHintWord("Range");
    EXPECT_EQ(Panel->ChoiceBox()->Caption(), "Range");
    TCanvas canvas;
    canvas.Font()->Assign(Panel->ChoiceBox()->Font());
    EXPECT_EQ(Panel->ChoiceBox()->Width(), canvas.TextWidth("Range") + 24);

    // Turning duplicate checking on also switches SortListBox on and passes it to ListBox as
    // KeepSorted. SortListBox can still be turned off afterwards.
    Panel->SetCheckDuplicate(cd_CheckCase);
    EXPECT_TRUE(Panel->SortListBox());
    EXPECT_TRUE(Panel->ListBox()->KeepSorted());
    Panel->SetSortListBox(false);
    EXPECT_FALSE(Panel->ListBox()->KeepSorted());

    // In list mode writing CheckDuplicate removes duplicates at once.
    Panel->SetCheckDuplicate(cd_None);
    Panel->SetStyle(sp_Discrete);
    Panel->AddRows({{"b"}, {"B"}, {"a"}});
    // With case-insensitive checking "b" and "B" count as one, so two of the three rows remain.
    Panel->SetCheckDuplicate(cd_CaseInsensitive);
    EXPECT_EQ(Panel->Items()->Count(), 2);

    // A glyph the library cannot serve leaves the property as it was and the buttons at 0.
    Panel->SetGlyphIndex(68);
    EXPECT_EQ(Panel->FinalButton()->GlyphIndex(), 68);
    Panel->SetGlyphIndex(1000000);
    EXPECT_EQ(Panel->GlyphIndex(), 68);
    EXPECT_EQ(Panel->ListButton()->GlyphIndex(), 0);
}

// Assigning captions through RTTI rebuilds Columns, one column per line, and each new column gets
// WidthType -1. ColumnCaptions reads back as CRLF-terminated text.
TEST_F(TSelectPanelTest, ColumnCaptionsReplaceTheColumns)
{
    TStringList captions;
    captions.Add("Code");
    captions.Add("Name");
    SetObjectProp(Panel, "ColumnCaptions", &captions);
    ASSERT_EQ(Panel->Columns()->Count(), 2);
    EXPECT_EQ(Panel->Columns()->Items(1)->WidthType(), -1);
    EXPECT_EQ(Panel->ColumnCaptions()->Text(), "Code\r\nName\r\n");
}

// One row of the ordering table: the settings to apply, the two texts typed in, and the texts
// expected after CheckRangeOrder.
struct ExitCase {
    TValueType type;
    TDateType dateType;
    bool autoChange;
    const char* begin;
    const char* final;
    const char* expectBegin;
    const char* expectFinal;
};

TEST_F(TSelectPanelTest, ExitCheckPutsTheRangeInOrderByValueType)
{
    // CheckRangeOrder swaps begin and final when they are out of order for the value type. Strings
    // compare character by character, so "20" stays before "3" and are trimmed. Numbers, times and
    // floats compare by value, and floats also lose inner spaces. An empty side or a non-numeric
    // number is left alone. Date types read partial dates, day-first dates and three-digit years,
    // while dt_NoneCare dates order as text. AutoChangeDateSite off and vt_OtherMask stop the
    // swap.
    const ExitCase cases[] = {
        {vt_String, dt_NoneCare, true, "B200", "A100", "A100", "B200"},
        {vt_String, dt_NoneCare, true, "20", "3", "20", "3"},
        {vt_String, dt_NoneCare, true, "  B ", "A", "A", "B"},
        {vt_String, dt_NoneCare, true, "B", "", "B", ""},
        {vt_Time, dt_NoneCare, true, "12:30", "08:00", "08:00", "12:30"},
        {vt_Number, dt_NoneCare, true, "20", "3", "3", "20"},
        {vt_Number, dt_NoneCare, true, "x", "3", "x", "3"},
        {vt_Date, dt_YYYYMMDD, true, "2004/03/01", "2004/02", "2004/02", "2004/03/01"},
        {vt_Date, dt_YYYYMMDD, true, "2004/03/01", "garbage", "garbage", "2004/03/01"},
        {vt_Date, dt_DDMMYYYY, true, "01/03/2004", "15/02/2004", "15/02/2004", "01/03/2004"},
        {vt_Date, dt_MMDDYYYY, true, "02/2004", "03/01/2004", "02/2004", "03/01/2004"},
        {vt_Date, dt_YYYMMDD, true, "093/05/01", "092/12/31", "092/12/31", "093/05/01"},
        {vt_Date, dt_NoneCare, true, "2004/3/1", "2004/10/1", "2004/10/1", "2004/3/1"},
        {vt_Date, dt_YYYYMMDD, false, "2004/03/01", "2004/02/01", "2004/03/01", "2004/02/01"},
        {vt_Float, dt_NoneCare, true, "  12. 5 ", " 3.75", "3.75", "12.5"},
        {vt_Float, dt_NoneCare, true, "1.05", "1.5", "1.05", "1.5"},
        {vt_OtherMask, dt_NoneCare, true, "B", "A", "B", "A"},
    };
    // The date separator is set once; each case then writes its own value type, date type and
    // switch before the texts.
    Panel->SetDateSign("/");
    for (const auto& c : cases) {
        Panel->SetValueType(c.type);
        Panel->SetDateType(c.dateType);
        Panel->SetAutoChangeDateSite(c.autoChange);
        Panel->SetBeginText(c.begin);
        Panel->SetFinalText(c.final);
        Panel->CheckRangeOrder();
        EXPECT_EQ(Panel->BeginText(), c.expectBegin) << c.begin << " / " << c.final;
        EXPECT_EQ(Panel->FinalText(), c.expectFinal) << c.begin << " / " << c.final;
    }
}

// Texts equal to Discard, with UseDiscard on, and texts equal to BlankText are skipped by the
// check. So "ALL" stays before "A", and a masked-empty begin never swaps with a dated final under
// string or date types. Two masks are tried, with different blank characters.
TEST_F(TSelectPanelTest, ExitCheckLeavesBlankAndDiscardTextsAlone)
{
    Panel->SetUseDiscard(true);
    Panel->SetDiscard("ALL");
    Panel->SetBeginText("ALL");
    Panel->SetFinalText("A");
    Panel->CheckRangeOrder();
    EXPECT_EQ(Panel->BeginText(), "ALL");

    for (const char* mask : {"!9999/99/99;1;_", "9999/99/99;1; "}) {
        Panel->SetEditMask(mask);
        Panel->SetBeginText("");
        // An empty write under a mask reads back as the mask's blank display.
        const AnsiString blank = Panel->BeginText();
        EXPECT_EQ(blank, Panel->BlankText());
        Panel->SetFinalText("2004/01/01");
        for (const TValueType type : {vt_String, vt_Date}) {
            Panel->SetValueType(type);
            Panel->SetDateType(dt_NoneCare);
            Panel->CheckRangeOrder();
            EXPECT_EQ(Panel->FinalText(), "2004/01/01") << mask << " " << type;
        }
    }
}

// Focus moving between the panel's own edits runs no check. Only when focus leaves the panel is
// CheckRangeOrder applied, and it runs before the panel's OnExit, which therefore already sees the
// swapped begin text.
TEST_F(TSelectPanelTest, LeavingThePanelRunsTheCheckBeforeItsOnExit)
{
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(8, 300, 100, 21);
    AnsiString seen;
    SetMethodProp(Panel, "OnExit", TNotifyEvent([&](TObject*) { seen = Panel->BeginText(); }).ToMethod());
    ShowForm();
    Panel->SetBeginText("B200");
    Panel->SetFinalText("A100");
    Panel->BeginEdit()->SetFocus();
    Panel->FinalEdit()->SetFocus(); // inside the panel: no check
    EXPECT_EQ(Panel->BeginText(), "B200");
    other->SetFocus();
    EXPECT_EQ(seen, "A100");
}

// Each lookup button first focuses its target, then sends WM_LOOKUPREQUEST to the form with the
// target in LParam, and calls OnOpenWinClick with the panel and the target. The form handler
// records focus at the moment of the message, showing that focus comes first. The range buttons
// are clicked in range mode and the list button after switching to the list.
TEST_F(TSelectPanelTest, LookupButtonsFocusTheirTargetAndAskTheForm)
{
    std::vector<std::pair<TControl*, bool>> requests;
    Form->SetMessageHandler(WM_LOOKUPREQUEST, [&](TMessage& m) {
        auto* target = reinterpret_cast<TWinControl*>(m.LParam);
        requests.emplace_back(target, target->Focused());
    });
    std::vector<TWinControl*> opened;
    Panel->SetOnOpenWinClick(TOpenWinClickEvent([&](TSelectPanel* panel, TWinControl* target) {
        EXPECT_EQ(panel, Panel);
        opened.push_back(target);
    }));
    Panel->SetStyle(sp_UserChoice);
    Panel->SetUserChoice(true);
    ShowForm();
    Panel->BeginButton()->Click();
    Panel->FinalButton()->Click();
    Panel->SetUserChoice(false);
    Panel->ListButton()->Click();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], (std::pair<TControl*, bool>(Panel->BeginEdit(), true)));
    EXPECT_EQ(requests[1], (std::pair<TControl*, bool>(Panel->FinalEdit(), true)));
    EXPECT_EQ(requests[2], (std::pair<TControl*, bool>(Panel->ListBox(), true)));
    EXPECT_EQ(opened, (std::vector<TWinControl*>{Panel->BeginEdit(), Panel->FinalEdit(), Panel->ListBox()}));
}

// OnDeleteClick starts with accept true, and clearing it keeps the rows. Once accepted, the two
// selected rows "b" and "c" go, leaving "a" and "d". Clear removes every row, focuses the list box
// and raises OnClearClick once.
TEST_F(TSelectPanelTest, DeleteAndClearButtons)
{
    Panel->SetStyle(sp_Discrete);
    ShowForm();
    Panel->AddRows({{"a"}, {"b"}, {"c"}, {"d"}});
    Panel->Items()->Item(1)->SetSelected(true);
    Panel->Items()->Item(2)->SetSelected(true);
    bool accept = false;
    Panel->SetOnDeleteClick(TDeleteClickEvent([&](TObject*, bool& a) {
        EXPECT_TRUE(a);
        a = accept;
    }));
    Panel->DeleteButton()->Click();
    EXPECT_EQ(Panel->Items()->Count(), 4);
    accept = true;
    Panel->DeleteButton()->Click();
    ASSERT_EQ(Panel->Items()->Count(), 2);
    EXPECT_EQ(Panel->Items()->Item(1)->Caption(), "d");

    int clears = 0;
    Panel->SetOnClearClick(TNotifyEvent([&](TObject*) { ++clears; }));
    Panel->ClearButton()->Click();
    EXPECT_EQ(Panel->Items()->Count(), 0);
    EXPECT_TRUE(Panel->ListBox()->Focused());
    EXPECT_EQ(clears, 1);
}

// Key events from a focused child reach the panel's handlers with that child as sender. A press on
// a windowed child keeps the child and its own coordinates. A press on a label is reported with
// the panel as sender and the point shifted by the label's and RangePane's offsets: (3,4) on a
// label at (2,1) in a pane at (2,16) becomes (7,21). List selections arrive from ListBox with the
// row index.
TEST_F(TSelectPanelTest, ChildEventsAreRaisedAsThePanelsOwn)
{
    std::vector<TObject*> keySenders;
    Panel->SetOnKeyDown(TKeyEvent([&](TObject* sender, Word&, TShiftState) { keySenders.push_back(sender); }));
    Panel->SetOnKeyPress(TKeyPressEvent([&](TObject* sender, char&) { keySenders.push_back(sender); }));
    std::vector<std::pair<TObject*, TPoint>> presses;
    Panel->SetOnMouseDown(TMouseEvent([&](TObject* sender, TMouseButton, TShiftState, int x, int y) { presses.push_back({sender, {x, y}}); }));
    std::vector<int> selected;
    Panel->SetOnItemSelect(TListViewSelectItemEvent([&](TObject* sender, TListItem*, int index, bool isSelected) {
        EXPECT_EQ(sender, Panel->ListBox());
        if (isSelected)
            selected.push_back(index);
    }));
    ShowForm();
    Panel->BeginEdit()->SetFocus();
    Form->SimulateKey(VK_F5);
    Form->SimulateChar('x');
    EXPECT_EQ(keySenders, (std::vector<TObject*>{Panel->BeginEdit(), Panel->BeginEdit()}));

    Panel->BeginEdit()->Perform(WM_LBUTTONDOWN, 0, MakeLParam(3, 4));
    Panel->BeginLabel()->Perform(WM_LBUTTONDOWN, 0, MakeLParam(3, 4));
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], (std::pair<TObject*, TPoint>(Panel->BeginEdit(), Point(3, 4))));
    // A label stands in as the panel, in the panel's coordinates.
    const TLabel* label = Panel->BeginLabel();
    EXPECT_EQ(presses[1], (std::pair<TObject*, TPoint>(Panel, Point(3 + label->Left() + Panel->RangePane()->Left(), 4 + label->Top() + Panel->RangePane()->Top()))));

    Panel->AddRows({{"a"}, {"b"}});
    Panel->Items()->Item(1)->SetSelected(true);
    EXPECT_EQ(selected, std::vector<int>{1});
}

// Disabling the panel disables every child. Enabling it again enables them all, including
// BeginEdit, which had been disabled on its own before. Focusing the panel in list mode hands
// focus to ListBox.
TEST_F(TSelectPanelTest, DisablingReachesEveryChildAndFocusGoesToTheListInListMode)
{
    Panel->BeginEdit()->SetEnabled(false);
    Panel->SetEnabled(false);
    EXPECT_FALSE(Panel->ListBox()->Enabled());
    EXPECT_FALSE(Panel->ClearButton()->Enabled());
    Panel->SetEnabled(true);
    EXPECT_TRUE(Panel->BeginEdit()->Enabled());
    EXPECT_TRUE(Panel->BeginLabel()->Enabled());

    Panel->SetStyle(sp_Discrete);
    ShowForm();
    Panel->SetFocus();
    EXPECT_TRUE(Panel->ListBox()->Focused());
}

// Each element of the answer that is itself an array becomes a row of four columns, cut or padded
// with empty texts, and other elements are skipped. With the third argument true, the first row
// carries four sub-items. With UseDiscard on, a row's first four fields are joined with the
// Discard text into one caption, and a plain element becomes a row of its own. Empty, Null,
// empty-array and scalar answers add nothing.
TEST_F(TSelectPanelTest, ListLookupAnswersBecomeRows)
{
    const Variant answer = VarArrayOf({VarArrayOf({"A1", "Bolt", "M6", "Steel", "extra"}), VarArrayOf({"A2", "Nut"}), Variant("not a record")});
    Panel->FillFromLookup(Panel->ListBox(), answer, false);
    ASSERT_EQ(Panel->Items()->Count(), 2);
    EXPECT_EQ(Panel->Columns()->Count(), 4);
    EXPECT_EQ(TYenListView::RowTexts(Panel->Items()->Item(1)), (TYenListView::Row{"A2", "Nut", "", ""}));

    Panel->ClearList();
    Panel->FillFromLookup(Panel->ListBox(), answer, true);
    EXPECT_EQ(Panel->Items()->Item(0)->SubItems()->Count(), 4);

    Panel->ClearList();
    Panel->SetUseDiscard(true);
    Panel->SetDiscard("-");
    Panel->FillFromLookup(Panel->ListBox(), answer, false);
    ASSERT_EQ(Panel->Items()->Count(), 3);
    EXPECT_EQ(Panel->Items()->Item(0)->Caption(), "A1-Bolt-M6-Steel");
    EXPECT_EQ(Panel->Items()->Item(2)->Caption(), "not a record");

    Panel->ClearList();
    for (const Variant& nothing : {Variant(), Variant::Null(), VarArrayCreate(0, -1), Variant("scalar")})
        Panel->FillFromLookup(Panel->ListBox(), nothing, false);
    EXPECT_EQ(Panel->Items()->Count(), 0);
}

// For an edit target the text comes from the answer's first record: a nested array's first field,
// a flat array's first element, or a scalar itself. With UseDiscard the first four fields are
// joined with "|", which drops "E". Empty and Null answers leave the previous text, and only the
// edit named as target is written.
TEST_F(TSelectPanelTest, EditLookupAnswersTakeTheFirstColumnOrTheJoinedColumns)
{
    struct Case {
        Variant answer;
        bool useDiscard;
        const char* expect;
    };
    const Case cases[] = {
        {VarArrayOf({VarArrayOf({"K1", "Name"})}), false, "K1"},
        {VarArrayOf({"K2", "Name"}), false, "K2"},
        {Variant("K3"), false, "K3"},
        {VarArrayOf({VarArrayOf({"K4", "Name", "C", "D", "E"})}), true, "K4|Name|C|D"},
        {Variant(), false, "K4|Name|C|D"},
        {Variant::Null(), true, "K4|Name|C|D"},
    };
    Panel->SetDiscard("|");
    for (const auto& c : cases) {
        Panel->SetUseDiscard(c.useDiscard);
        Panel->FillFromLookup(Panel->FinalEdit(), c.answer, false);
        EXPECT_EQ(Panel->FinalText(), c.expect) << c.answer.Debug();
    }
    EXPECT_EQ(Panel->BeginText(), "");
}

// In range mode ValueRow holds a marker and the two texts as typed, without trimming. In list mode
// it holds a different marker followed by one array per row, and the single-field "A2" row gains
// an empty second field.
TEST_F(TSelectPanelTest, ValueRowsForRangeAndList)
{
    Panel->SetBeginText(" A1 ");
    Panel->SetFinalText("B9");
    EXPECT_EQ(Panel->ValueRow(), VarArrayOf({"\x04", " A1 ", "B9"}));

    Panel->SetStyle(sp_UserChoice);
    Panel->SetUserChoice(false);
    EXPECT_EQ(Panel->ValueRow(), VarArrayOf({"\x05"}));
    Panel->AddRows({{"A1", "Bolt"}, {"A2"}});
    EXPECT_EQ(Panel->ValueRow(), VarArrayOf({"\x05", VarArrayOf({"A1", "Bolt"}), VarArrayOf({"A2", ""})}));
}
