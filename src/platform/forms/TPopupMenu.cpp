/*
 * Shows a tree of menu items as a Qt menu that is built fresh on each Popup. OnPopup runs first so
 * its handler can change the items; then the previous Qt menu is deleted and a new one is filled
 * from Items. The root item belongs to this component and is freed with it. m_menu is a QPointer,
 * so a menu deleted elsewhere reads as null.
 */
#include "platform/forms/TPopupMenu.h"

#include "platform/runtime/CodePage.h"
#include "platform/forms/TScreen.h"

#include <QMenu>

namespace kvtr {

const PropertyTable& TPopupMenu::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TPopupMenu", TComponent::Published(), {
        Property::Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup),
        Property::Object("Items", &TPopupMenu::Items, nullptr, "TMenuItem"),
        Property::Bool("OwnerDraw", &TPopupMenu::OwnerDraw, &TPopupMenu::SetOwnerDraw),
        Property::Event("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup),
    });
    return table;
}

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner)
    , m_items(new TMenuItem(nullptr))
{
}

TPopupMenu::~TPopupMenu()
{
    delete m_menu.data();
    m_items->Free();
}

void TPopupMenu::Popup(int x, int y)
{
    TComponentGuard<TPopupMenu> guard(this);
    m_onPopup(this);
    // OnPopup may free this component, and then no menu is built.
    if (!guard)
        return;
    delete m_menu.data();
    m_menu = new QMenu();
    m_menu->setAttribute(Qt::WA_DeleteOnClose, false);
    // An owner-drawn menu uses the screen's menu font (and its charset); otherwise the machine's.
    const int codePage = m_ownerDraw ? Screen->MenuFont()->CodePage() : AnsiCodePage();
    if (m_ownerDraw)
        m_menu->setFont(Screen->MenuFont()->ToQFont());
    m_items->FillMenu(m_menu, codePage);
    m_menu->popup(QPoint(x, y));
}

} // namespace kvtr
