// Pop-up menus reached by a person: the right mouse button on a control, and the arrow part of a
// drop-down tool button.

#include "support/QtApp.h"

#include <platform/runtime/SysUtils.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TListView.h>
#include <platform/forms/TMenuItem.h>
#include <platform/controls/TPanel.h>
#include <platform/forms/TPopupMenu.h>
#include <platform/controls/TToolBar.h>
#include <platform/controls/TToolButton.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QMouseEvent>

using namespace kvtr;

namespace {

// The fixture has a toolbar aligned to the top, with one button that counts its clicks. Below it
// is a panel holding a list view. The menu has a single "Open" item; the form owns it and it has
// no parent.
class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        test::InstallScriptedDriver();
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Panel = Make<TPanel>(Form, Form, "Panel", 0, 30, 300, 170);
        List = Make<TListView>(Form, Panel, "List", 0, 0, 200, 150);
        Menu = Make<TPopupMenu>(Form, nullptr, "Menu");
        auto* item = Make<TMenuItem>(Form, nullptr, "Open");
        item->SetCaption("Open");
        Menu->Items()->Add(item);
        Bar = Make<TToolBar>(Form, Form, "Bar");
        Bar->SetAlign(alTop);
        Button = Make<TToolButton>(Form, Bar, "Button");
        Button->SetOnClick(TNotifyEvent([this](TObject*) { ++Clicks; }));
        Form->Show();
        QApplication::processEvents();
    }
    // The Qt menu is closed here in case a test stopped while it was open. Menu() may be null if
    // the menu never popped up.
    void TearDown() override
    {
        if (Menu->Menu())
            Menu->Menu()->close();
        FreeAndNil(Form);
    }

    // Menu() is null until the first popup, so it is checked before isVisible.
    bool MenuShown() const { return Menu->Menu() && Menu->Menu()->isVisible(); }

    /// Right mouse button over widget (the list's viewport, where a person's click lands).
    bool RightClick(QWidget* widget)
    {
        // The event is at local (5, 5), with the matching global point. The return value says
        // whether a handler accepted it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }

    // One press and release at x, y 5, in button coordinates. Only x decides whether the press
    // lands on the arrow part.
    void Press(int x)
    {
        QWidget* w = Button->Widget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 5), w->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
    TListView* List = nullptr;
    TPopupMenu* Menu = nullptr;
    TToolBar* Bar = nullptr;
    TToolButton* Button = nullptr;
    int Clicks = 0;
};

} // namespace

TEST_F(PopupMenuTest, RightClickShowsTheMenuOfTheControlOrOfItsNearestParent)
{
    // Right clicks go to the scroll area's viewport inside the list widget.
    auto* view = List->Widget()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(view, nullptr);
    QWidget* viewport = view->viewport();
    RightClick(viewport);
    EXPECT_FALSE(MenuShown()) << "no control on the way has a menu";

    // The list has no menu, so the panel's menu is used, and PopupComponent reports the panel
    // rather than the list.
    Panel->SetPopupMenu(Menu);
    RightClick(viewport);
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(Menu->PopupComponent(), Panel);
    Menu->Menu()->close();

    List->SetPopupMenu(Menu);
    RightClick(viewport);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Menu->PopupComponent(), List);
    Menu->Menu()->close();

    // With AutoPopup off, a right click shows nothing, even though the list has a menu.
    Menu->SetAutoPopup(false);
    RightClick(viewport);
    EXPECT_FALSE(MenuShown());
}

TEST_F(PopupMenuTest, TheArrowOfADropDownButtonShowsItsMenuAndTheRestClicks)
{
    Button->SetStyle(tbsDropDown);
    Button->SetDropdownMenu(Menu);
    const int width = Button->Width();
    // The arrow takes DropDownWidth pixels at the right edge. The button must be wider than that,
    // so that x 2 falls outside the arrow.
    ASSERT_GT(width, TToolButton::DropDownWidth);
    Press(2);
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(MenuShown());
    // At width - 3 the press is on the arrow: the menu shows and Clicks stays 1.
    Press(width - 3);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Menu->PopupComponent(), Button);
    Menu->Menu()->close();

    // Deleting the menu clears the button's reference. The new menu only gives TearDown something
    // to check; a press on the arrow still makes no click.
    delete Menu;
    EXPECT_EQ(Button->DropdownMenu(), nullptr);
    Menu = new TPopupMenu(Form);
    Press(width - 3);
    EXPECT_EQ(Clicks, 1);
}
