#pragma once

#include "platform/graphics/TCanvas.h"
#include "platform/forms/TWinControl.h"

#include <vector>

class QTabBar;

namespace kvtr {

class TPageControl;
class TTabSheet;

using TDrawTabEvent = TEvent<TPageControl*, int, const TRect&, bool>;
using TTabChangingEvent = TEvent<TObject*, bool&>;
template <> struct EventTypeName<TDrawTabEvent> { static constexpr const char* Value = "TDrawTabEvent"; };

/// A set of pages with a row of tabs at the top. A person's click on a tab asks OnChanging first
/// (AllowChange false keeps the page), then shows the page and runs OnChange; choosing the page
/// from code runs neither. With OwnerDraw the tabs are drawn by DrawTab (OnDrawTab when set).
class KVTR_API TPageControl : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TTabSheet* Pages(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    TTabSheet* ActivePage() const { return m_activePage; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    /// The position of the active page's tab among the visible tabs, -1 when none.
    int TabIndex() const;
    /// The page that owns visible tab number tabIndex (tabs of hidden pages are skipped).
    TTabSheet* PageForTab(int tabIndex) const;
    /// The next (or previous) page with a visible tab after current, wrapping; null when none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);

    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool ownerDraw);
    int TabHeight() const;
    TCanvas* Canvas() { return &m_canvas; }
    /// The area the pages fill, in the control's coordinates.
    TRect DisplayRect() const;

    /// A person clicked tab tabIndex: the changing check, the change, the events.
    void TabClicked(int tabIndex);
    /// Draws one tab of an owner-drawn page control (Canvas is bound to the tab row).
    virtual void DrawTab(int tabIndex, const TRect& rect, bool active);

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }
    const TTabChangingEvent& OnChanging() const { return m_onChanging; }
    void SetOnChanging(TTabChangingEvent handler) { m_onChanging = std::move(handler); }
    const TDrawTabEvent& OnDrawTab() const { return m_onDrawTab; }
    void SetOnDrawTab(TDrawTabEvent handler) { m_onDrawTab = std::move(handler); }

    /// The area of tab number tabIndex in the control's client coordinates (empty when none).
    TRect TabRect(int tabIndex) const;
    /// The number of tabs shown (pages whose tab is hidden have none).
    int TabCount() const;

    void AlignControls(TRect& rect) override;
    bool WantsKey(Word key, TShiftState shift) const override;
    void KeyDown(Word& key, TShiftState shift) override;

protected:
    virtual bool CanChange();
    virtual void Change();
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void BoundsChanged() override;
    void FontChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void UpdateTabs();
    void PlacePages();
    void ShowActivePage();
    QTabBar* TabBar() const;

    std::vector<TTabSheet*> m_pages;
    TTabSheet* m_activePage = nullptr;
    bool m_ownerDraw = false;
    TCanvas m_canvas;
    QTabBar* m_tabBar = nullptr;
    TNotifyEvent m_onChange;
    TTabChangingEvent m_onChanging;
    TDrawTabEvent m_onDrawTab;
};

} // namespace kvtr
