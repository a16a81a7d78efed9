/*
 * Page control whose TTabSheet pages register through InsertPage and RemovePage, with m_pages
 * holding their order. PageTabBar shows one tab for each page whose TabVisible is set, so tab
 * indices can differ from page indices; PageForTab maps a tab to its page. A click goes through
 * TabClicked: OnChanging may refuse, focus leaves the old page, SetActivePage shows the new page
 * and runs OnHide and OnShow, and Change runs OnChange. SetActivePage from code runs neither
 * OnChanging nor OnChange. PageFrame draws the border around DisplayRect, which PlacePages gives
 * to every page.
 */
#include "platform/controls/TPageControl.h"

#include "platform/forms/ControlProperties.h"
#include "platform/forms/Keys.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/controls/TTabSheet.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

namespace kvtr {

namespace {

/// The tab row: clicks go to the control (which may refuse the change); owner-drawn tabs are
/// painted by the control.
class PageTabBar : public QTabBar {
public:
    PageTabBar(TPageControl* control, QWidget* parent)
        : QTabBar(parent)
        , m_control(control)
    {
        // The tab row never takes focus; the frame, with StrongFocus, gets the keys.
        setFocusPolicy(Qt::NoFocus);
        setDrawBase(false);
        setExpanding(false);
    }
    void Detach() { m_control = nullptr; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Neither press nor release reaches QTabBar, so the row never switches by itself; every
        // change goes through TabClicked, which can refuse it.
        if (!m_control || event->button() != Qt::LeftButton)
            return;
        const int tab = tabAt(event->position().toPoint());
        if (tab < 0)
            return;
        try {
            m_control->TabClicked(tab);
        } catch (...) {
            // An exception cannot pass through Qt's event handling, so it goes to the
            // application's handler.
            Application->HandleException(m_control);
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override { }

    void paintEvent(QPaintEvent* event) override
    {
        if (!m_control || !m_control->OwnerDraw()) {
            QTabBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        TCanvas* canvas = m_control->Canvas();
        canvas->BeginPainter(&painter);
        canvas->Font()->Assign(m_control->Font());
        for (int i = 0; i < count(); ++i) {
            const QRect r = tabRect(i);
            try {
                // The right and bottom edges are exclusive in TRect. Example: a tab from 0 to 79
                // becomes Right 80.
                m_control->DrawTab(i, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), i == currentIndex());
            } catch (...) {
                // A paint event cannot report an error; the tab stays as far as it was drawn.
            }
        }
        canvas->EndPainter();
    }

private:
    TPageControl* m_control;
};

/// The page control's widget: the frame around the pages.
class PageFrame : public QWidget {
public:
    std::function<QRect()> Display;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!Display)
            return;
        QPainter painter(this);
        // The border sits just outside the display area: light on top and left, dark on bottom and
        // right.
        const QRect r = Display().adjusted(-2, -2, 1, 1);
        painter.setPen(ToQColor(clBtnHighlight));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(ToQColor(cl3DDkShadow));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
};

} // namespace

const PropertyTable& TPageControl::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TPageControl", TWinControl::Published(), {
        KVTR_CONTROL_PROPERTIES,
        KVTR_WINCONTROL_PROPERTIES,
        Property::Object("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage, "TTabSheet"),
        Property::Int("ActivePageIndex", &TPageControl::ActivePageIndex, &TPageControl::SetActivePageIndex),
        Property::Bool("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw),
        Property::Event("OnChange", &TPageControl::OnChange, &TPageControl::SetOnChange),
        Property::Event("OnChanging", &TPageControl::OnChanging, &TPageControl::SetOnChanging, "TTabChangingEvent"),
        Property::Event("OnDrawTab", &TPageControl::OnDrawTab, &TPageControl::SetOnDrawTab, "TDrawTabEvent"),
    });
    return table;
}

TPageControl::TPageControl(TComponent* owner)
    : TWinControl(owner)
{
    SetBounds(Left(), Top(), 289, 193);
    SetTabStop(true);
    SetControlStyle(TControlStyle{csDoubleClicks});
}

TPageControl::~TPageControl()
{
    if (m_tabBar) {
        // Detached so that late tab-row events do not reach a destroyed control.
        static_cast<PageTabBar*>(m_tabBar)->Detach();
        QObject::disconnect(m_tabBar, nullptr, nullptr, nullptr);
    }
    // The pages are children and go with the control; they must not call back into it.
    for (TTabSheet* page : m_pages)
        page->m_pageControl = nullptr;
    m_pages.clear();
}

// ---- pages ----

void TPageControl::InsertPage(TTabSheet* page)
{
    // A page already in the list is ignored.
    if (std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    m_pages.push_back(page);
    page->m_pageControl = this;
    PlacePages();
    UpdateTabs();
    // The first page with a visible tab becomes active; any other page is hidden unless it is the
    // active one.
    if (!m_activePage && page->TabVisible())
        SetActivePage(page);
    else
        page->SetVisible(page == m_activePage);
}

void TPageControl::RemovePage(TTabSheet* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    TTabSheet* next = nullptr;
    // While the control is being destroyed, no page is activated and the tabs are not rebuilt.
    if (page == m_activePage && !IsDestroying()) {
        // The next page is found before the erase, since FindNextPage needs the page's position.
        // If it returns the page itself, no other page has a visible tab, and none becomes active.
        next = FindNextPage(page, true, true);
        if (next == page)
            next = nullptr;
    }
    m_pages.erase(it);
    page->m_pageControl = nullptr;
    if (page == m_activePage) {
        m_activePage = nullptr;
        if (!IsDestroying())
            SetActivePage(next);
    }
    if (!IsDestroying())
        UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    m_pages.erase(it);
    // Clamped after the erase, so an index equal to the count appends the page.
    index = std::clamp(index, 0, PageCount());
    m_pages.insert(m_pages.begin() + index, page);
    UpdateTabs();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A page of another control is ignored.
    if (page && page->m_pageControl != this)
        return;
    if (page == m_activePage)
        return;
    TTabSheet* old = m_activePage;
    m_activePage = page;
    ShowActivePage();
    UpdateTabs();
    TComponentGuard<TPageControl> guard(this);
    // A page already removed (RemovePage cleared its control) gets no OnHide.
    if (old && old->PageControl() == this)
        old->m_onHide(old);
    // The guard is tested after OnHide, so OnShow does not run if the control has gone.
    if (guard && page)
        page->m_onShow(page);
}

void TPageControl::ShowActivePage()
{
    // The new page shows before the old one hides, so the area never flashes empty.
    if (m_activePage) {
        // Brought to the front so it covers the other pages while they hide.
        m_activePage->BringToFront();
        m_activePage->SetVisible(true);
    }
    for (TTabSheet* page : m_pages)
        if (page != m_activePage)
            page->SetVisible(false);
}

int TPageControl::ActivePageIndex() const
{
    // An index among all pages; TabIndex below counts only pages with visible tabs.
    return m_activePage ? m_activePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index)
{
    SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

int TPageControl::TabIndex() const
{
    return m_activePage ? m_activePage->TabIndex() : -1;
}

TTabSheet* TPageControl::PageForTab(int tabIndex) const
{
    if (tabIndex < 0)
        return nullptr;
    // Example: with A visible, B hidden and C visible, tab 1 is C.
    int tab = 0;
    for (TTabSheet* page : m_pages) {
        if (!page->TabVisible())
            continue;
        if (tab == tabIndex)
            return page;
        ++tab;
    }
    return nullptr;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const
{
    if (m_pages.empty())
        return nullptr;
    const int count = PageCount();
    auto it = std::find(m_pages.begin(), m_pages.end(), current);
    // When current is not in the list, the start is chosen so that the first step lands on page 0
    // going forward and on the last page going backward.
    int start = it == m_pages.end() ? (goForward ? count - 1 : 0) : static_cast<int>(it - m_pages.begin());
    int i = start;
    for (int step = 0; step < count; ++step) {
        // Wraps around. Example: with 3 pages, forward from 2 gives 0. When current is the only
        // candidate, the loop comes back to current itself.
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = m_pages[static_cast<std::size_t>(i)];
        if (!checkTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward)
{
    TTabSheet* page = FindNextPage(m_activePage, goForward, true);
    // The keyboard path runs OnChanging and OnChange like a click does.
    if (page && page != m_activePage && CanChange()) {
        SetActivePage(page);
        Change();
    }
}

// ---- a person's change ----

void TPageControl::TabClicked(int tabIndex)
{
    TTabSheet* page = PageForTab(tabIndex);
    if (!page || page == m_activePage)
        return;
    TComponentGuard<TPageControl> guard(this);
    if (!CanChange() || !guard)
        return;
    // Focus inside the page that goes away leaves it first; an exit check may keep it there.
    TForm* form = GetParentForm(this);
    if (form && m_activePage && form->ActiveControl() && m_activePage->ContainsControl(form->ActiveControl())) {
        form->SetFocusedControl(this);
        // The exit check may have kept focus inside the old page, or a handler may have destroyed
        // the control; either way the change stops.
        if (!guard || (form->ActiveControl() && m_activePage->ContainsControl(form->ActiveControl())))
            return;
    }
    SetActivePage(page);
    if (guard)
        Change();
}

bool TPageControl::CanChange()
{
    bool allow = true;
    m_onChanging(this, allow);
    return allow;
}

void TPageControl::Change()
{
    m_onChange(this);
}

bool TPageControl::WantsKey(Word key, TShiftState shift) const
{
    // Ctrl+Tab is always wanted; arrows are acted on in KeyDown only while the control has focus.
    return key == VK_LEFT || key == VK_RIGHT || (key == VK_TAB && shift.Contains(ssCtrl));
}

void TPageControl::KeyDown(Word& key, TShiftState shift)
{
    TWinControl::KeyDown(key, shift);
    if (key == VK_TAB && shift.Contains(ssCtrl)) {
        // Shift reverses the direction; setting key to 0 keeps others from handling it.
        SelectNextPage(!shift.Contains(ssShift));
        key = 0;
    } else if ((key == VK_LEFT || key == VK_RIGHT) && Focused()) {
        SelectNextPage(key == VK_RIGHT);
        key = 0;
    }
}

// ---- drawing and geometry ----

void TPageControl::SetOwnerDraw(bool ownerDraw)
{
    if (m_ownerDraw == ownerDraw)
        return;
    m_ownerDraw = ownerDraw;
    if (m_tabBar)
        m_tabBar->update();
}

void TPageControl::DrawTab(int tabIndex, const TRect& rect, bool active)
{
    if (m_onDrawTab) {
        m_onDrawTab(this, tabIndex, rect, active);
        return;
    }
    TTabSheet* page = PageForTab(tabIndex);
    // Without OnDrawTab, the active tab is filled with the button face colour and the others
    // darker, with the caption centred by integer halves.
    m_canvas.Brush()->SetColor(active ? clBtnFace : clBtnShadow);
    m_canvas.FillRect(rect);
    if (!page)
        return;
    const AnsiString caption = page->Caption();
    const int x = rect.Left + (rect.Width() - m_canvas.TextWidth(caption)) / 2;
    const int y = rect.Top + (rect.Height() - m_canvas.TextHeight(caption)) / 2;
    m_canvas.TextRect(rect, x, y, caption);
}

int TPageControl::TabHeight() const
{
    return QFontMetrics(Font()->ToQFont()).height() + 8;
}

TRect TPageControl::DisplayRect() const
{
    // The tab row is TabHeight + 2 high and pages start 2 below it, with 4 pixels at the other
    // edges. Example: font height 13 on 289 by 193 gives (4, 25, 285, 189); the max calls keep the
    // rectangle from turning inside out.
    const int top = TabHeight() + 2;
    return Rect(4, top + 2, std::max(4, Width() - 4), std::max(top + 2, Height() - 4));
}

void TPageControl::AlignControls(TRect& rect)
{
    // Aligned children are laid out inside the display area, not over the tabs.
    rect = DisplayRect();
    TWinControl::AlignControls(rect);
    PlacePages();
}

void TPageControl::PlacePages()
{
    const TRect display = DisplayRect();
    for (TTabSheet* page : m_pages)
        page->SetBoundsRect(display);
    // The tab row spans the width inside 2-pixel margins.
    if (m_tabBar)
        m_tabBar->setGeometry(2, 0, std::max(0, Width() - 4), TabHeight() + 2);
}

QTabBar* TPageControl::TabBar() const
{
    return m_tabBar;
}

int TPageControl::TabCount() const
{
    return static_cast<int>(std::count_if(m_pages.begin(), m_pages.end(), [](const TTabSheet* page) { return page->TabVisible(); }));
}

TRect TPageControl::TabRect(int tabIndex) const
{
    if (!m_tabBar || tabIndex < 0 || tabIndex >= m_tabBar->count())
        return TRect{};
    // Translated into the control's coordinates; an empty rectangle comes back before the widget
    // exists or for a bad index.
    const QRect r = m_tabBar->tabRect(tabIndex).translated(m_tabBar->pos());
    return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TPageControl::UpdateTabs()
{
    if (!m_tabBar)
        return;
    // Blocked so that rebuilding the tabs does not report a change; existing tabs are reused and
    // extra ones removed from the end.
    QSignalBlocker block(m_tabBar);
    int tab = 0;
    for (TTabSheet* page : m_pages) {
        if (!page->TabVisible())
            continue;
        const QString caption = ToScreenText(page->Caption());
        if (tab < m_tabBar->count())
            m_tabBar->setTabText(tab, caption);
        else
            m_tabBar->addTab(caption);
        ++tab;
    }
    while (m_tabBar->count() > tab)
        m_tabBar->removeTab(m_tabBar->count() - 1);
    const int current = TabIndex();
    if (current >= 0)
        m_tabBar->setCurrentIndex(current);
    m_tabBar->update();
}

QWidget* TPageControl::CreateWidget()
{
    auto* frame = new PageFrame();
    // Evaluated at each paint, so the border follows the control's size and font.
    frame->Display = [this] {
        const TRect r = DisplayRect();
        return QRect(r.Left, r.Top, r.Width(), r.Height());
    };
    frame->setFocusPolicy(Qt::StrongFocus);
    // The tab row is a child of the frame and is owned by it.
    m_tabBar = new PageTabBar(this, frame);
    return frame;
}

void TPageControl::InitWidget()
{
    TWinControl::InitWidget();
    PlacePages();
    UpdateTabs();
    m_tabBar->show();
}

void TPageControl::BoundsChanged()
{
    TWinControl::BoundsChanged();
    PlacePages();
}

void TPageControl::FontChanged()
{
    TWinControl::FontChanged();
    // A new font changes TabHeight, so pages and tabs are placed again.
    PlacePages();
    UpdateTabs();
}

} // namespace kvtr
