#pragma once
// The page control with owner-drawn tabs: the active tab in the caption colours, bold.

#include <platform/controls/TPageControl.h>

namespace kvtr {

class KVTR_API TExtPageControl : public TPageControl {
    KVTR_PUBLISHED
public:
    explicit TExtPageControl(TComponent* owner);
    ~TExtPageControl() override;

    /// The page that tab number tabIndex shows: pages whose tab is hidden are skipped. When
    /// the pages run out first, the last page; null without pages.
    TTabSheet* TabPage(int tabIndex) const;
    /// OnDrawTab when set; otherwise the active tab in the active-caption colours and bold,
    /// the others in the inactive-caption colours, each with its page's caption centred.
    void DrawTab(int tabIndex, const TRect& rect, bool active) override;
};

} // namespace kvtr
