/*
 * Publishes a tab sheet's properties and keeps the sheet's membership in a page control in step
 * with its parent. Attaching goes through SetParent, which removes the sheet from its old page
 * control and inserts it into the new one when that parent is a TPageControl. Page and tab
 * positions are not stored; they are worked out on each call by scanning the page control's pages.
 * Hiding a tab or changing the caption asks the page control to rebuild its tabs.
 */
#include "platform/controls/TTabSheet.h"

#include "platform/forms/ControlProperties.h"
#include "platform/controls/TPageControl.h"

namespace kvtr {

namespace {

// Wrappers handed to Property::Object for the PageControl property.
TPageControl* PageControlOf(const TTabSheet& sheet)
{
    return sheet.PageControl();
}

void SetPageControlOf(TTabSheet& sheet, TPageControl* pageControl)
{
    sheet.SetPageControl(pageControl);
}

} // namespace

const PropertyTable& TTabSheet::Published()
{
    // Built once, on the first call; Derive joins the TWinControl table with these entries.
    static const PropertyTable table = PropertyTable::Derive("TTabSheet", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        KVTR_CAPTION_PROPERTY,
        Property::Int("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, "TImageIndex"),
        Property::Object<TTabSheet>("PageControl", PageControlOf, SetPageControlOf, "TPageControl"),
        Property::Int("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex),
        Property::Bool("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible),
        Property::Event("OnHide", &TTabSheet::OnHide, &TTabSheet::SetOnHide),
        Property::Event("OnShow", &TTabSheet::OnShow, &TTabSheet::SetOnShow),
    });
    return table;
}

TTabSheet::TTabSheet(TComponent* owner)
    : TWinControl(owner)
{
    // csAcceptsControls lets other controls be placed on the page.
    SetControlStyle(TControlStyle{csAcceptsControls});
    // A page shows only once its page control makes it the active one.
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    // Leaves the page control's list so it keeps no pointer to a destroyed page.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl)
{
    // Setting PageControl is the same as setting Parent, so both routes do the same removal and
    // insertion.
    SetParent(pageControl);
}

void TTabSheet::SetParent(TWinControl* parent)
{
    // Skips a needless remove and insert when the parent does not change.
    if (parent == Parent())
        return;
    // Removal happens before reparenting; only a TPageControl parent inserts the page again, and
    // any other parent leaves it outside every page control.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    TWinControl::SetParent(parent);
    if (auto* pageControl = dynamic_cast<TPageControl*>(parent))
        pageControl->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!m_pageControl)
        return -1;
    // Linear scan of the pages; -1 when this page is not among them.
    for (int i = 0; i < m_pageControl->PageCount(); ++i)
        if (m_pageControl->Pages(i) == this)
            return i;
    return -1;
}

void TTabSheet::SetPageIndex(int index)
{
    // Does nothing while the page belongs to no page control.
    if (m_pageControl)
        m_pageControl->MovePage(this, index);
}

int TTabSheet::TabIndex() const
{
    if (!m_pageControl || !m_tabVisible)
        return -1;
    // Counts only visible tabs before this page: with pages A (shown), B (hidden), C (shown), C
    // gets tab 1.
    int tab = 0;
    for (int i = 0; i < m_pageControl->PageCount(); ++i) {
        TTabSheet* page = m_pageControl->Pages(i);
        if (page == this)
            return tab;
        if (page->m_tabVisible)
            ++tab;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool visible)
{
    if (m_tabVisible == visible)
        return;
    // Read before the flag changes, because TabIndex returns -1 once the tab is hidden.
    const int oldTab = TabIndex();
    m_tabVisible = visible;
    if (!m_pageControl)
        return;
    // Hiding the active page's tab activates the page whose tab takes its place (or the last one).
    if (!visible && m_pageControl->ActivePage() == this) {
        // The page now at the hidden tab's slot takes over; if the hidden tab was the last, the
        // one before it does. With tabs 0–2 and tab 2 hidden, PageForTab(2) is null, so tab 1 is
        // used.
        TTabSheet* next = m_pageControl->PageForTab(oldTab);
        if (!next)
            next = m_pageControl->PageForTab(oldTab - 1);
        m_pageControl->SetActivePage(next);
    }
    // Tabs are rebuilt whether the tab was shown or hidden.
    m_pageControl->UpdateTabs();
}

void TTabSheet::TextChanged()
{
    // The caption is the tab's label, so a caption change rebuilds the tabs.
    if (m_pageControl)
        m_pageControl->UpdateTabs();
}

} // namespace kvtr
