#pragma once

#include "platform/forms/TWinControl.h"

namespace kvtr {

class TPageControl;

/// A page of a page control. Only the active page is visible; TabVisible hides the page's tab
/// without removing the page. Setting Parent or PageControl to a page control adds it there.
class KVTR_API TTabSheet : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return m_pageControl; }
    void SetPageControl(TPageControl* pageControl);
    void SetParent(TWinControl* parent) override;
    /// Position among the page control's pages.
    int PageIndex() const;
    void SetPageIndex(int index);
    /// Position among the visible tabs; -1 when the tab is hidden.
    int TabIndex() const;
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool visible);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }

    const TNotifyEvent& OnShow() const { return m_onShow; }
    void SetOnShow(TNotifyEvent handler) { m_onShow = std::move(handler); }
    const TNotifyEvent& OnHide() const { return m_onHide; }
    void SetOnHide(TNotifyEvent handler) { m_onHide = std::move(handler); }

protected:
    void TextChanged() override;

private:
    friend class TPageControl;
    TPageControl* m_pageControl = nullptr;
    bool m_tabVisible = true;
    int m_imageIndex = -1;
    TNotifyEvent m_onShow;
    TNotifyEvent m_onHide;
};

} // namespace kvtr
