// TfrmBaseGene: the scheme list (loading, opening, deleting and renaming schemes), its view
// styles and its details columns.

#include "framework/TfrmBaseGene.h"

#include "framework/MessageCode.h"
#include "framework/TClientDataSet.h"
#include "framework/TField.h"
#include "infra/LibStrs.h"
#include "infra/TCodeConverter.h"
#include "platform/classes/TComponent.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TScreen.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TListColumn.h"
#include "platform/controls/TListColumns.h"
#include "platform/controls/TListItem.h"
#include "platform/controls/TListView.h"
#include "platform/forms/TMenuItem.h"
#include "platform/controls/TToolButton.h"

#include <algorithm>

namespace kvtr {

namespace {

// The caption of the condition text row that names the control name; empty when none does.
AnsiString RowCaption(const Variant& texts, const AnsiString& name)
{
    // texts holds the rows that FillConditionTexts writes, each an array of {caption, control
    // name}. A row that is not an array, lacks index 0 or 1, or has an empty caption or name is
    // skipped.
    if (!texts.IsArray() || name.empty())
        return {};
    for (int row = texts.LowBound(); row <= texts.HighBound(); ++row) {
        const Variant& text = texts[row];
        if (!text.IsArray() || text.LowBound() > 0 || text.HighBound() < 1 || text[0].IsEmptyOrNull()
            || text[1].IsEmptyOrNull())
            continue;
        // The name matches without regard to case. For example, a row {"Print date ",
        // "edPrintDate"} answers name "EDPRINTDATE" with "Print date".
        if (SameText(text[1].ToString(), name))
            return Trim(text[0].ToString());
    }
    return {};
}

} // namespace

void TfrmBaseGene::SetListStyle(TMenuItem* item)
{
    // styles and items pair up by position, so N9 selects vsList. An item that is not one of the
    // four changes nothing.
    const TViewStyle styles[] = {vsIcon, vsSmallIcon, vsList, vsReport};
    const TMenuItem* items[] = {N7, N8, N9, N10};
    for (int i = 0; i < 4; ++i) {
        if (items[i] != item)
            continue;
        // The style change is wrapped in BeginUpdate and EndUpdate, so the list redraws once in
        // the new style.
        lstCondition->BeginUpdate();
        lstCondition->SetViewStyle(styles[i]);
        lstCondition->EndUpdate();
        item->SetChecked(true);
    }
}

void TfrmBaseGene::N7Click(TObject*)
{
    SetListStyle(N7);
}

void TfrmBaseGene::N8Click(TObject*)
{
    SetListStyle(N8);
}

void TfrmBaseGene::N9Click(TObject*)
{
    SetListStyle(N9);
}

void TfrmBaseGene::N10Click(TObject*)
{
    SetListStyle(N10);
}

void TfrmBaseGene::ToolButton1Click(TObject*)
{
    // Each click moves on to the next style; choosing from the menu leaves the count alone.
    ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
    TMenuItem* const items[] = {N7, N8, N9, N10};
    // Calling the item's Click sends the toolbar through the same handler as the menu. For
    // example, Tag 3 wraps to 0 and N7Click sets vsIcon.
    items[ToolButton1->Tag()]->Click();
}

void TfrmBaseGene::CreateSchemeColumns()
{
    // Any existing column means the columns were already made, so repeated calls add nothing.
    if (lstCondition->Columns()->Count() > 0)
        return;
    // The name column comes first and the creation time second, matching LoadSchemes, which fills
    // the caption and then the first sub-item.
    TListColumn* name = lstCondition->Columns()->Add();
    name->SetCaption(LangText("TfrmBaseGene", "sProjectName", "方案名称"));
    name->SetWidth(-2);
    name->SetAlignment(taRightJustify);
    TListColumn* created = lstCondition->Columns()->Add();
    created->SetCaption(LangText("TfrmBaseGene", "sCreateTime", "创建时间"));
    created->SetWidth(-2);
    created->SetAlignment(taLeftJustify);
}

// --- Loading.

namespace {

/// Shows the hourglass and holds the list's drawing (in the list style) until it goes.
class ListFilling {
public:
    // Saves the list style and screen cursor on construction and restores them in the destructor.
    // An exception thrown while filling therefore still gives back the style, the drawing and the
    // cursor.
    explicit ListFilling(TListView* list)
        : m_list(list)
        , m_style(list->ViewStyle())
        , m_cursor(Screen->Cursor())
    {
        Screen->SetCursor(crHourGlass);
        m_list->BeginUpdate();
        // The list is filled in vsList and switched back to the saved style only when the filling
        // ends.
        m_list->SetViewStyle(vsList);
    }
    ~ListFilling()
    {
        m_list->SetViewStyle(m_style);
        m_list->EndUpdate();
        Screen->SetCursor(m_cursor);
    }
    ListFilling(const ListFilling&) = delete;
    ListFilling& operator=(const ListFilling&) = delete;

private:
    TListView* m_list;
    TViewStyle m_style;
    TCursor m_cursor;
};

AnsiString TextOf(const Variant& value)
{
    // Empty and null values become an empty string instead of being converted.
    return value.IsEmptyOrNull() ? AnsiString() : value.ToString();
}

} // namespace

bool TfrmBaseGene::HasServer() const
{
    // Only a dispatch Variant counts as a server; an empty Server or any other type gives false.
    return Server.Type() == VarType::Dispatch;
}

AnsiString TfrmBaseGene::ToServerText(const AnsiString& text) const
{
    return TextOf(VxConverter->InterfaceToData(Variant(text)));
}

AnsiString TfrmBaseGene::FromServerText(const AnsiString& text) const
{
    return TextOf(VxConverter->DataToInterface(Variant(text)));
}

Variant TfrmBaseGene::SchemeKey(const AnsiString& name) const
{
    // The key is the converted name, UserID and ProgramCode, the same three fields in the same
    // order that FindSchemeRecord passes to FindKey.
    return VarArrayOf({Variant(ToServerText(name)), Variant(UserID), Variant(ProgramCode)});
}

void TfrmBaseGene::CheckServerAnswer(const Variant& answer) const
{
    const AnsiString text = TextOf(answer);
    // The server reports a failure as non-blank text, and blank or empty means success. The text
    // is converted back to the interface code page before it is thrown.
    if (!Trim(text).empty())
        throw Exception(FromServerText(text));
}

bool TfrmBaseGene::LoadSchemes()
{
    // Without a server the list is left untouched and false is returned.
    if (!HasServer())
        return false;
    try {
        ListFilling filling(lstCondition);
        lstCondition->Clear();
        // The answer is checked before the dataset is reopened, so a server failure leaves the
        // list cleared and the old rows unread.
        CheckServerAnswer(Server.Call("LoadTable", {VarArrayOf({Variant(UserID), Variant(ProgramCode)})}));
        ClientDataSet1->Close();
        ClientDataSet1->Open();
        for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
            TListItem* item = lstCondition->Items()->Add();
            item->SetImageIndex(0);
            item->SetCaption(FromServerText(ClientDataSet1->FieldByName("NCONDITION")->AsString()));
            const double created = DigitsToDate(Trim(ClientDataSet1->FieldByName("CREATE_DATE")->AsString()));
            // DigitsToDate gives 0 for a value it cannot read, and such a row shows a blank
            // creation time.
            item->SubItems()->Add(created == 0 ? AnsiString() : DateToStr(created));
        }
    } catch (const std::exception& error) {
        // Every failure leaves as an Exception carrying the original message. ListFilling's
        // destructor has already restored the list and cursor by then.
        throw Exception(error.what());
    }
    return true;
}

// --- Saving, opening and deleting.

bool TfrmBaseGene::LeaveForSchemeArea()
{
    // Only the check of the control being left decides, not one that failed earlier.
    ExitFailed = false;
    // If the list cannot take focus, focus does not move, ExitFailed stays false, and the result
    // is true.
    if (lstCondition->CanFocus())
        lstCondition->SetFocus();
    return !ExitFailed;
}

void TfrmBaseGene::btnInsertClick(TObject*)
{
    // The result is not used here.
    LeaveForSchemeArea();
}

bool TfrmBaseGene::FindSchemeRecord(const AnsiString& name)
{
    // A closed dataset has nothing to search, so the answer is false.
    if (!ClientDataSet1->Active())
        return false;
    // On success the dataset is positioned on the scheme's record, which is what the callers then
    // read or edit.
    return ClientDataSet1->FindKey({Variant(ToServerText(name)), Variant(UserID), Variant(ProgramCode)});
}

void TfrmBaseGene::btnOpenClick(TObject*)
{
    TListItem* item = lstCondition->Selected();
    if (!item || !FindSchemeRecord(item->Caption()))
        return;
    // The saved list is used as stored, while the values are converted to the interface code page.
    const AnsiString list = ClientDataSet1->FieldByName("SCONDITION")->AsString();
    const AnsiString values = FromServerText(ClientDataSet1->FieldByName("VCONDITION")->AsString());
    bool restored = false;
    {
        const TCursor cursor = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
        restored = SetValueString(list, values);
        Screen->SetCursor(cursor);
    }
    // Controls that could not be restored are named in a dialog; AfterSchemeOpen runs in either
    // case.
    if (!restored)
        ShowUnrestored();
    AfterSchemeOpen();
}

Variant TfrmBaseGene::ConditionTextRows()
{
    // With no condition rows the result is an empty Variant, and RowCaption then finds nothing.
    if (ConditionCount < 1)
        return {};
    Variant texts(VariantArray(1, ConditionCount));
    // Reading the captions is no run: the run flag that filling the rows sets stays as it was.
    const int runFlag = RunFlag;
    try {
        // The offset is the same one BuildRequest uses, so the rows land where a run would put
        // them.
        FillConditionTexts(texts, ConditionCount - BaseRowCount);
    } catch (const std::exception&) {
        // Without the rows the controls are named by their names.
    }
    // RunFlag is put back whether or not filling threw.
    RunFlag = runFlag;
    return texts;
}

AnsiString TfrmBaseGene::ConditionCaptionOf(TControl* control, const Variant& texts) const
{
    AnsiString caption;
    // Walks from the control up through its parents, stopping at the form, until one of them is
    // named by a row. For example, an edit inside a panel that has a row gets the panel's caption.
    for (TControl* c = control; c && c != this && caption.empty(); c = c->Parent())
        caption = RowCaption(texts, c->Name());
    return caption;
}

void TfrmBaseGene::ShowUnrestored()
{
    const Variant texts = ConditionTextRows();
    std::vector<AnsiString> captions;
    for (const AnsiString& name : UnrestoredControls) {
        // A name that finds no component, or finds one that is not a control, gives a null
        // pointer. ConditionCaptionOf then returns empty and the control's name is used instead.
        AnsiString caption = ConditionCaptionOf(dynamic_cast<TControl*>(FindComponent(name)), texts);
        if (caption.empty())
            caption = name;
        // Controls that share a captioned parent are listed under that caption only once.
        if (std::find(captions.begin(), captions.end(), caption) == captions.end())
            captions.push_back(caption);
    }
    AnsiString text;
    try {
        text = ResolveMessage("R", "200235");
    } catch (const std::exception&) {
        // The conditions below still say what was not restored.
    }
    for (const AnsiString& caption : captions)
        text += (text.empty() ? "" : "\r\n") + caption;
    ShowDialog(text, DialogKindOf("R"), DefaultButtonsOf("R"));
}

void TfrmBaseGene::btnDeleteClick(TObject*)
{
    TListItem* item = lstCondition->Selected();
    if (!item)
        return;
    const AnsiString name = item->Caption();
    const AnsiString question = LangText("TfrmBaseGene", "sDeleteProj", "确实要删除此方案吗？") + name;
    // Only a Yes answer goes on to delete.
    if (ShowText(question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    try {
        CheckServerAnswer(Server.Call("DeleteConTable", {SchemeKey(name)}));
    } catch (const std::exception&) {
        // A failed delete is reported through the application's exception handling rather than
        // leaving this handler.
        Application->HandleException(this);
    }
    // Whatever the server answered, the list shows what it now holds.
    ReloadSchemes();
}

void TfrmBaseGene::ReloadSchemes()
{
    try {
        // Load failures are reported here instead of propagating, because the callers are event
        // handlers.
        LoadSchemes();
    } catch (const std::exception&) {
        Application->HandleException(this);
    }
}

// --- Renaming in place.

AnsiString TfrmBaseGene::SchemeNameProblem(const AnsiString& name, const TListItem* item)
{
    // Returns empty for an acceptable name, or else the first problem found, checked in this
    // order: blank, too long, control characters, name taken.
    if (Trim(name).empty())
        return LangText("TfrmBaseGene", "sProjNameEmpty", "方案名不可空白!");
    // size() counts the bytes of the string, so in a multi-byte code page fewer than twenty
    // characters can already be too long.
    if (name.size() > 20)
        return LangText("TfrmBaseGene", "sProjNameError", "方案名长度不可大于20!");
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return LangText("TfrmBaseGene", "sProjNameChars", "方案名不可包含换行等控制字符!");
    // The edited item itself is skipped, so keeping its own name passes. Other captions are
    // compared case-sensitively.
    for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
        const TListItem* other = lstCondition->Items()->Item(i);
        if (other != item && other->Caption() == name)
            return LangText("TfrmBaseGene", "sProjNameExist", "此方案名称已经存在！");
    }
    return {};
}

void TfrmBaseGene::miRenameClick(TObject*)
{
    // Only starts in-place editing; the new name arrives in lstConditionEdited.
    if (TListItem* item = lstCondition->Selected())
        item->EditCaption();
}

void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* item, AnsiString& text)
{
    // text is both input and output: setting it back to old makes the list keep the old caption.
    const AnsiString old = item->Caption();
    if (const AnsiString problem = SchemeNameProblem(text, item); !problem.empty()) {
        ShowText(problem, mtError, TMsgDlgButtons{mbOK});
        text = old;
        return;
    }
    // An unchanged name makes no server call.
    if (text == old)
        return;
    try {
        const Variant answer = Server.Call("ChangeConName", {SchemeKey(old), SchemeKey(text)});
        // On a non-blank answer the error is shown and the name reverted. CheckServerAnswer then
        // throws, so the catch below reports the server's text as well and the dataset is not
        // updated.
        if (!Trim(TextOf(answer)).empty()) {
            ShowText(LangText("TfrmBaseGene", "sFailedRename", "更改方案名失败!"), mtError, TMsgDlgButtons{mbOK});
            text = old;
            CheckServerAnswer(answer);
        }
        // The cached record is looked up under the old name and given the new name in server form,
        // so later FindKey calls with the new name find it.
        if (FindSchemeRecord(old)) {
            ClientDataSet1->Edit();
            ClientDataSet1->FieldByName("NCONDITION")->SetAsString(ToServerText(text));
            ClientDataSet1->Post();
        }
    } catch (const std::exception&) {
        text = old;
        Application->HandleException(this);
    }
}

} // namespace kvtr
