// Control event hooks of the generic condition form: the colours of required controls, the check
// that blocks the work buttons while a required control is empty, and running a control's handler.

#include "framework/SelectPanelAccess.h"
#include "framework/TfrmBaseGene.h"
#include "infra/LibStrs.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TPageControl.h"
#include "platform/controls/TTabSheet.h"
#include "platform/classes/TypInfo.h"

namespace kvtr {

namespace {

/// Pale yellow (red 255, green 255, blue 175).
constexpr TColor RequiredColour = 0xAFFFFF;

// Part names used in ColourTable lines, in PanelPart's index order: 0 is the begin edit, 1 the
// final edit and 2 the list.
const char* const PanelParts[] = {"edBegin", "edFinal", "ListBox"};

// One entry of the required list, written "name;flag;part". By default an entry is required and
// covers every panel part (Part 0).
struct RequiredItem {
    AnsiString Name;
    bool Required = true;
    int Part = 0;
};

// For example, "cbArea" keeps the defaults, "spDate;N;2" gives not required with part 2, and
// "spDate;;1" gives required with part 1.
RequiredItem ParseItem(const AnsiString& text)
{
    RequiredItem item;
    AnsiString rest = text;
    item.Name = Trim(CutField(rest, ";"));
    if (rest.empty() && text.find(';') == AnsiString::npos)
        return item;
    const AnsiString flag = Trim(CutField(rest, ";"));
    int number = 0;
    // A flag of "N" in any case, or any integer, makes the entry optional; "spDate;1" is optional.
    // An empty or other flag keeps it required.
    item.Required = !(SameText(flag, "N") || TryStrToInt(flag, number));
    const int part = StrToIntDef(Trim(rest), 0);
    // A part that is not a number or lies outside 0 to 3 becomes 0, meaning all parts.
    item.Part = part >= 0 && part <= 3 ? part : 0;
    return item;
}

std::vector<RequiredItem> ParseRequired(const AnsiString& names)
{
    std::vector<RequiredItem> items;
    AnsiString rest = names;
    while (!rest.empty()) {
        const AnsiString text = Trim(CutField(rest, ","));
        if (!text.empty())
            items.push_back(ParseItem(text));
    }
    return items;
}

// Index 2, and any other value, gives the list.
TWinControl* PanelPart(const TComponent* panel, int index)
{
    switch (index) {
    case 0: return PanelBeginEdit(panel);
    case 1: return PanelFinalEdit(panel);
    default: return PanelList(panel);
    }
}

// Spin edits have child controls but are recorded as one control rather than walked into.
bool IsSpinEdit(const TControl* control)
{
    return control->InheritsFrom("TSpinEdit") || control->InheritsFrom("TVxSpinEdit");
}

} // namespace

// Walks the container's windowed controls recursively and adds "Name=colour" lines to ColourTable.
// A select panel adds "Name.part=colour" for each existing part. Unnamed leaf controls and
// non-windowed controls are skipped.
void TfrmBaseGene::CaptureColours(TWinControl* container)
{
    if (!container)
        return;
    for (TControl* child : container->ControlList()) {
        auto* control = dynamic_cast<TWinControl*>(child);
        if (!control)
            continue;
        if (IsSelectPanel(control)) {
            for (int i = 0; i < 3; ++i)
                if (TWinControl* part = PanelPart(control, i))
                    ColourTable.Add(control->Name() + "." + PanelParts[i] + "=" + IntToStr(part->Color()));
        } else if (control->ControlCount() > 0 && !IsSpinEdit(control)) {
            CaptureColours(control);
        } else if (HasProperty(control, "Color") && !control->Name().empty()) {
            ColourTable.Add(control->Name() + "=" + IntToStr(control->Color()));
        }
    }
}

// The argument is ignored. Every ColourTable line is applied across the whole form via
// FindComponent.
void TfrmBaseGene::RestoreColours(TWinControl*)
{
    for (int i = 0; i < ColourTable.Count(); ++i) {
        const AnsiString line = ColourTable.Get(i);
        const std::size_t eq = line.find('=');
        if (eq == AnsiString::npos)
            continue;
        const AnsiString name = line.substr(0, eq);
        // A colour that does not parse falls back to clWindow.
        const TColor colour = StrToIntDef(line.substr(eq + 1), clWindow);
        const std::size_t dot = name.find('.');
        TControl* target = nullptr;
        if (dot == AnsiString::npos) {
            target = dynamic_cast<TControl*>(FindComponent(name));
        } else if (TComponent* panel = FindComponent(name.substr(0, dot))) {
            const AnsiString part = name.substr(dot + 1);
            for (int p = 0; p < 3; ++p)
                if (SameText(part, PanelParts[p]))
                    target = PanelPart(panel, p);
        }
        if (target)
            target->SetColor(colour);
    }
}

// Part 0 colours all three parts. Part 1 to 3 colours only PanelPart(part - 1); for example, part
// 2 colours the final edit.
void TfrmBaseGene::ColourPanel(TComponent* panel, int part)
{
    for (int p = 0; p < 3; ++p)
        if (part == 0 || part == p + 1)
            if (TWinControl* control = PanelPart(panel, p))
                control->SetColor(RequiredColour);
}

TComponent* TfrmBaseGene::FindWorkButton(const char* name) const
{
    TComponent* button = FindComponent(name);
    return button && HasProperty(button, "OnClick") ? button : nullptr;
}

// Points the OnClick of each existing work button at OnRequiredExit. A button already pointed
// there keeps its saved handler, so the form's own handler is never saved as the button's.
void TfrmBaseGene::HookWorkButtons()
{
    for (const char* name : {"btnOk", "btnQuery", "btnDesign", "btnPeriod"}) {
        TComponent* button = FindWorkButton(name);
        if (!button)
            continue;
        const TMethod current = GetMethodProp(button, "OnClick");
        if (!(current == m_onRequiredExit.ToMethod()))
            RequiredHandlers.Save(button->Name(), "OnClick", current);
        SetMethodProp(button, "OnClick", m_onRequiredExit.ToMethod());
    }
}

void TfrmBaseGene::UnhookWorkButtons()
{
    for (const char* name : {"btnOk", "btnQuery", "btnDesign", "btnPeriod"})
        if (TComponent* button = FindWorkButton(name))
            SetMethodProp(button, "OnClick", RequiredHandlers.Find(button->Name(), "OnClick"));
}

// The previous list's colours and button hooks are undone first. Colours come back only from
// ColourTable, so CaptureColours must have filled it. Optional entries are coloured too. The
// buttons are hooked only when at least one listed name exists.
void TfrmBaseGene::SetRequiredControls(const AnsiString& names)
{
    const AnsiString list = Trim(names);
    if (!RequiredList.empty()) {
        RestoreColours(this);
        UnhookWorkButtons();
    }
    RequiredList = list;
    bool any = false;
    for (const RequiredItem& item : ParseRequired(list)) {
        TComponent* component = FindComponent(item.Name);
        if (!component)
            continue;
        any = true;
        if (IsSelectPanel(component))
            ColourPanel(component, item.Part);
        else if (HasProperty(component, "Color"))
            SetOrdProp(component, "Color", RequiredColour);
    }
    if (any)
        HookWorkButtons();
}

// Returns true when something is missing: the first empty required control gets message E;000037,
// its tab and the focus. Returns false when all are filled.
bool TfrmBaseGene::CheckRequired(const AnsiString& names)
{
    for (const RequiredItem& item : ParseRequired(names)) {
        if (!item.Required)
            continue;
        TComponent* component = FindComponent(item.Name);
        if (!component)
            continue;
        bool empty = false;
        TWinControl* focus = dynamic_cast<TWinControl*>(component);
        if (IsSelectPanel(component)) {
            if (PanelShowsRange(component)) {
                // IsBlankValue returns false for null, so the null tests are what catch a missing
                // edit.
                empty = IsBlankValue(PanelBeginEdit(component)) || IsBlankValue(PanelFinalEdit(component))
                    || !PanelBeginEdit(component) || !PanelFinalEdit(component);
                focus = PanelBeginEdit(component);
            } else {
                empty = PanelItemCount(component) == 0;
                focus = PanelList(component);
            }
        } else {
            empty = IsBlankValue(component);
        }
        if (!empty)
            continue;
        ShowMessageCode("E;000037");
        auto* control = dynamic_cast<TControl*>(component);
        // Walks up the parents to the form and activates the innermost tab sheet holding the
        // control.
        for (TControl* c = control; c && c != this; c = c->Parent()) {
            if (auto* sheet = dynamic_cast<TTabSheet*>(c)) {
                if (sheet->PageControl())
                    sheet->PageControl()->SetActivePage(sheet);
                break;
            }
        }
        if (control && control->Enabled() && focus && focus->CanFocus())
            focus->SetFocus();
        return true;
    }
    return false;
}

// For a control inside a select panel, the panel's handler runs with the panel as sender.
void TfrmBaseGene::RunEventHandler(TControl* control, const AnsiString& eventName)
{
    ExitFailed = false;
    if (!control)
        return;
    TComponent* target = control;
    if (TComponent* panel = OwningSelectPanel(control))
        target = panel;
    const TMethod handler = GetMethodProp(target, eventName);
    if (handler)
        CallNotifyEvent(handler, target);
}

// Click hook of the work buttons. With btnPeriod present, btnOk or a pressed period button
// triggers the check; without it, only btnOk. btnQuery and btnDesign always trigger it. The
// button's saved OnClick runs only when nothing is missing.
void TfrmBaseGene::OnRequiredExit(TObject* sender)
{
    ExitFailed = false;
    TComponent* period = FindComponent("btnPeriod");
    TComponent* query = FindComponent("btnQuery");
    TComponent* design = FindComponent("btnDesign");
    if (period) {
        if (sender == btnOk || GetOrdProp(period, "Down") != 0)
            ExitFailed = CheckRequired(RequiredList);
    } else if (sender == btnOk) {
        ExitFailed = CheckRequired(RequiredList);
    }
    if (sender && (sender == query || sender == design))
        ExitFailed = CheckRequired(RequiredList);
    if (period && ExitFailed) {
        // On a failure while the last pgOption page is not active, the period button is released
        // and that page's tab is hidden.
        TTabSheet* last = pgOption->PageCount() > 0 ? pgOption->Pages(pgOption->PageCount() - 1) : nullptr;
        if (last && pgOption->ActivePage() != last) {
            SetOrdProp(period, "Down", 0);
            last->SetTabVisible(false);
        }
    }
    if (ExitFailed)
        return;
    auto* component = dynamic_cast<TComponent*>(sender);
    if (!component)
        return;
    if (const TMethod saved = RequiredHandlers.Find(component->Name(), "OnClick"))
        CallNotifyEvent(saved, sender);
}

} // namespace kvtr
