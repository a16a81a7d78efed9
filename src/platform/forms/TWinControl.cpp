/*
 * Implements a control that owns child controls, keeps their tab order, routes focus and keys, and
 * lays children out. m_controls holds every child in z-order, and m_tabList holds only the window
 * children; InsertControl and RemoveControl keep both lists and each child's parent pointer in
 * step. Tab navigation flattens the nested tab lists depth-first and searches them with
 * wrap-around. Focus is handed to the parent form when there is one. Realign places aligned
 * children and then anchored ones, and runs again after bounds changes and loading, unless
 * DisableAlign calls are still open.
 */
#include "platform/forms/TWinControl.h"

#include "platform/forms/TForm.h"

#include <QWidget>

#include <algorithm>

namespace kvtr {

const PropertyTable& TWinControl::Published()
{
    // No published properties of its own; the table is TControl's.
    static const PropertyTable table = PropertyTable::Derive("TWinControl", TControl::Published(), {});
    return table;
}

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner)
{
}

TWinControl::~TWinControl()
{
    // Marks this control as dying first, so each child's RemoveControl skips hiding, reparenting
    // and Realign on this control.
    Destroying();
    // Children go first, while this control (and its widget) is still whole; each child
    // removes itself from the lists on its way out.
    while (!m_controls.empty())
        m_controls.back()->Free();
    // Leave the parent while still a window control, so that its tab list lets go too.
    if (Parent())
        Parent()->RemoveControl(this);
}

// ---- children ----

bool TWinControl::ContainsControl(const TControl* control) const
{
    // Starts at control itself, so this control counts as containing itself; a null control gives
    // false.
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtAddress(std::intptr_t address) const
{
    // Explicit stack of containers: each child of a popped container is compared before any nested
    // container is searched, at any depth, and the number is never dereferenced.
    std::vector<const TWinControl*> parents{this};
    while (!parents.empty()) {
        const TWinControl* parent = parents.back();
        parents.pop_back();
        for (TControl* child : parent->ControlList()) {
            if (reinterpret_cast<std::intptr_t>(child) == address)
                return child;
            if (const auto* windowed = dynamic_cast<const TWinControl*>(child))
                parents.push_back(windowed);
        }
    }
    return nullptr;
}

void TWinControl::InsertControl(TControl* control)
{
    // Re-inserting an existing child is a no-op, so neither list gets a duplicate.
    if (!control || control->m_parent == this)
        return;
    control->m_parent = this;
    m_controls.push_back(control);
    // Only window controls join the tab list, at its end, so a new one takes the last tab
    // position.
    if (auto* win = dynamic_cast<TWinControl*>(control))
        AddTabControl(win);
    // The child re-reads font, colour and ShowHint from its new parent and rebuilds its anchor
    // rules.
    control->ParentFontChanged();
    control->ParentColorChanged();
    control->ParentShowHintChanged();
    control->UpdateAnchorRules();
    // If only this control has a widget, the child's handle is created now; if this control has
    // none, CreateHandle attaches the children later.
    if (control->HasWidget() && HasWidget())
        SetParentWidgetOf(control);
    else if (HasWidget())
        control->CreateHandle();
    if (control->Align() != alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* control)
{
    if (!control || control->m_parent != this)
        return;
    // The form is told while the control is still listed as a child.
    if (TForm* form = GetParentForm(this))
        form->ControlRemoving(control);
    std::erase(m_controls, control);
    std::erase_if(m_tabList, [control](const TWinControl* w) { return static_cast<const TControl*>(w) == control; });
    control->m_parent = nullptr;
    // A control on its way out is deleted with its widget; others leave this widget.
    if (control->HasWidget() && !control->IsDestroying() && !IsDestroying()) {
        control->m_widget->hide();
        control->m_widget->setParent(nullptr);
    }
    // Realign runs only when an aligned child leaves a control that is not being destroyed.
    if (control->Align() != alNone && !IsDestroying())
        Realign();
}

void TWinControl::CreateHandle()
{
    // This widget must exist before children can be parented to it.
    TControl::CreateHandle();
    for (TControl* child : m_controls) {
        SetParentWidgetOf(child);
        child->CreateHandle();
    }
}

void TWinControl::InitWidget()
{
    TControl::InitWidget();
    for (TControl* child : m_controls)
        SetParentWidgetOf(child);
}

// ---- tab order ----

void TWinControl::AddTabControl(TWinControl* control)
{
    // No duplicate check; InsertControl's early return keeps entries unique.
    m_tabList.push_back(control);
}

int TWinControl::TabOrder() const
{
    // -1 when there is no parent.
    if (!Parent())
        return -1;
    const auto& list = Parent()->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!Parent())
        return;
    auto& list = Parent()->m_tabList;
    const int current = TabOrder();
    if (current < 0)
        return;
    const int last = static_cast<int>(list.size()) - 1;
    // Out-of-range orders mean last. With 3 entries, current 0 and order 7: order becomes 2, erase
    // leaves 2 entries, insert at 2 puts this at the end.
    if (order < 0 || order > last)
        order = last;
    if (order == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + order, this);
}

void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list) const
{
    // Pre-order: a container precedes its own children. If A holds B and C and D follows A, the
    // list is A, B, C, D.
    for (TWinControl* c : m_tabList) {
        list.push_back(c);
        c->CollectTabOrder(list);
    }
}

std::vector<TWinControl*> TWinControl::TabOrderList() const
{
    std::vector<TWinControl*> list;
    CollectTabOrder(list);
    return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const
{
    const std::vector<TWinControl*> list = TabOrderList();
    if (list.empty())
        return nullptr;
    const int count = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    // When current is absent, the start is chosen so the first step lands on an end. Forward with
    // count 3: start 2, ++i gives 3, which wraps to 0.
    int start = found != list.end() ? static_cast<int>(found - list.begin()) : (goForward ? count - 1 : 0);
    int i = start;
    do {
        if (goForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        TWinControl* candidate = list[static_cast<std::size_t>(i)];
        if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop()) && (!checkParent || candidate->Parent() == this))
            return candidate;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    // When tab stops are ignored, only direct children of this control qualify.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

// ---- focus ----

bool TWinControl::CanFocus() const
{
    const TForm* form = GetParentForm(this);
    if (!form)
        return false;
    // Checks stop below the form, so the form's own visibility and enabled state are not tested.
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (TForm* form = GetParentForm(this)) {
        form->FocusControl(this);
        return;
    }
    // Without a form only the Qt focus moves; nothing here runs DoEnter or DoExit.
    if (HasWidget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    const TForm* form = GetParentForm(this);
    // Answers from the form's record, not from Qt's focus.
    return form && form->FocusedControl() == this;
}

void TWinControl::DoEnter()
{
    m_onEnter(this);
}

void TWinControl::DoExit()
{
    m_onExit(this);
}

void TWinControl::KeyDown(Word& key, TShiftState shift)
{
    m_onKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key)
{
    m_onKeyPress(this, key);
}

void TWinControl::KeyUp(Word& key, TShiftState shift)
{
    m_onKeyUp(this, key, shift);
}

void TWinControl::DefaultHandler(TMessage& message)
{
    // Keys from messages keep only the low bits of WParam (Word or char) and carry an empty shift
    // state.
    switch (message.Msg) {
    case WM_KEYDOWN: {
        Word key = static_cast<Word>(message.WParam);
        KeyDown(key, {});
        break;
    }
    case WM_KEYUP: {
        Word key = static_cast<Word>(message.WParam);
        KeyUp(key, {});
        break;
    }
    case WM_CHAR: {
        char ch = static_cast<char>(message.WParam);
        KeyPress(ch);
        break;
    }
    case WM_SETFOCUS:
        if (CanFocus())
            SetFocus();
        break;
    default:
        TControl::DefaultHandler(message);
    }
}

// ---- alignment ----

void TWinControl::Realign()
{
    // m_aligning blocks a nested Realign of this control during layout; during loading, Loaded
    // realigns once at the end.
    if (m_alignDisabled > 0 || m_aligning || IsLoading() || IsDestroying())
        return;
    m_aligning = true;
    // The flag is reset before rethrowing, or every later Realign would return at once.
    try {
        TRect rect = ClientRect();
        AlignControls(rect);
        AnchorControls();
    } catch (...) {
        m_aligning = false;
        throw;
    }
    m_aligning = false;
}

void TWinControl::AnchorControls()
{
    // Anchors use the client size, and are applied after the aligned children have been placed.
    const TRect client = ClientRect();
    for (TControl* c : m_controls)
        c->AnchorTo(client.Width(), client.Height());
}

void TWinControl::EnableAlign()
{
    // An EnableAlign without a matching DisableAlign is ignored; the one that brings the count to
    // zero realigns.
    if (m_alignDisabled > 0 && --m_alignDisabled == 0)
        Realign();
}

void TWinControl::AlignControls(TRect& rect)
{
    // Top and bottom take the full width first, left and right share the height that is left, and
    // client fills the rest. Client 0,0–200,100 with a 20-high top and a 50-wide left gives top
    // (0,0,200,20), left (0,20,50,80), client (50,20,150,80).
    static constexpr TAlign Order[] = {alTop, alBottom, alLeft, alRight, alClient};
    std::vector<TControl*> group;
    for (TAlign align : Order) {
        group.clear();
        // Hidden children take no space.
        for (TControl* c : m_controls)
            if (c->Align() == align && c->Visible())
                group.push_back(c);
        if (group.empty())
            continue;
        // Controls of one side keep the order of their positions along it.
        std::stable_sort(group.begin(), group.end(), [align](const TControl* a, const TControl* b) {
            switch (align) {
            case alTop: return a->Top() < b->Top();
            // Bottom and right groups sort outermost edge first, so the lowest or rightmost
            // control sits against the edge.
            case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft: return a->Left() < b->Left();
            case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
            default: return false;
            }
        });
        for (TControl* c : group) {
            // Top and bottom keep their own height, left and right keep their own width; the other
            // dimension is stretched.
            const int w = c->Width();
            const int h = c->Height();
            switch (align) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
                rect.Top += h;
                break;
            case alBottom:
                c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                rect.Bottom -= h;
                break;
            case alLeft:
                c->SetBounds(rect.Left, rect.Top, w, rect.Height());
                rect.Left += w;
                break;
            case alRight:
                c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
                rect.Right -= w;
                break;
            default:
                // Only client clamps: if the sides have used more than the space, its size is 0,
                // not negative.
                c->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
                break;
            }
        }
    }
}

// ---- inherited state ----

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    // Children re-read the inherited value after this control's changes.
    for (TControl* c : m_controls)
        c->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* c : m_controls)
        c->ParentColorChanged();
}

void TWinControl::ShowHintChanged()
{
    TControl::ShowHintChanged();
    for (TControl* c : m_controls)
        c->ParentShowHintChanged();
}

void TWinControl::BoundsChanged()
{
    TControl::BoundsChanged();
    // A resize changes the client area, so children are laid out again.
    Realign();
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Realign was skipped while loading, so layout runs once here.
    Realign();
}

} // namespace kvtr
