#pragma once

#include "platform/forms/TMenuItem.h"

#include <QMenu>
#include <QPointer>


namespace kvtr {

class TImageList;

/// A popup menu: its Items show at a point of the screen. Popup never waits: the menu stays up
/// until a person chooses an item (which runs the item's Click) or dismisses it.
class KVTR_API TPopupMenu : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return m_items; }
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool autoPopup) { m_autoPopup = autoPopup; }
    /// Owner-drawn menus draw their items with the screen's menu font.
    bool OwnerDraw() const { return m_ownerDraw; }
    void SetOwnerDraw(bool ownerDraw) { m_ownerDraw = ownerDraw; }
    TComponent* PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(TComponent* component) { m_popupComponent = component; }

    /// Builds the Qt menu from the items and shows it at (x, y) in screen coordinates.
    virtual void Popup(int x, int y);
    /// The Qt menu last shown (null before the first Popup).
    QMenu* Menu() const { return m_menu; }

    const TNotifyEvent& OnPopup() const { return m_onPopup; }
    void SetOnPopup(TNotifyEvent handler) { m_onPopup = std::move(handler); }

private:
    TMenuItem* m_items;
    bool m_autoPopup = true;
    bool m_ownerDraw = false;
    TComponent* m_popupComponent = nullptr;
    QPointer<QMenu> m_menu;
    TNotifyEvent m_onPopup;
};

} // namespace kvtr
