/*
 * Holds application-wide screen state, reached through Screen, whose operator-> creates one
 * TScreen on first use and never frees it. Forms report themselves through AddForm, RemoveForm and
 * SetActive. The cursor is mirrored onto Qt's override cursor stack. Sizes come from the primary
 * screen, with fixed fallbacks when no GUI application runs.
 */
#include "platform/forms/TScreen.h"

#include "platform/forms/TForm.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace kvtr {

const PropertyTable& TScreen::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TScreen", TComponent::Published(), {});
    return table;
}

TScreen::TScreen(TComponent* owner)
    : TComponent(owner)
{
    // All three system fonts start with the same face name and height.
    for (TFont* font : {&m_hintFont, &m_iconFont, &m_menuFont}) {
        font->SetName("MS Sans Serif");
        font->SetHeight(-11);
    }
}

TScreen::~TScreen() = default;

void TScreen::SetCursor(TCursor cursor)
{
    if (m_cursor == cursor)
        return;
    // Qt keeps a stack of override cursors. The first non-default cursor pushes one entry, later
    // ones replace it, and crDefault pops it, so this class holds at most one entry.
    const bool wasOverridden = m_cursor != crDefault;
    m_cursor = cursor;
    // Without a widget application only the stored value changes.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (cursor == crDefault) {
        if (wasOverridden)
            QApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(static_cast<Qt::CursorShape>(ToQtCursorShape(cursor)));
    if (wasOverridden)
        QApplication::changeOverrideCursor(shape);
    else
        QApplication::setOverrideCursor(shape);
}

int TScreen::Width() const
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->geometry().width();
    // Without a GUI application or a primary screen the size is 1024 by 768.
    return 1024;
}

int TScreen::Height() const
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->geometry().height();
    return 768;
}

int TScreen::DesktopWidth() const
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->virtualGeometry().width();
    // Falls back to the single-screen width, so with no GUI both desktop and screen report 1024.
    return Width();
}

int TScreen::DesktopHeight() const
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->virtualGeometry().height();
    return Height();
}

void TScreen::AddForm(TForm* form)
{
    // Adding a form twice keeps a single entry.
    if (std::find(m_forms.begin(), m_forms.end(), form) == m_forms.end())
        m_forms.push_back(form);
}

void TScreen::RemoveForm(TForm* form)
{
    std::erase(m_forms, form);
    // Losing the active form also clears the active control, which was recorded with it.
    if (m_activeForm == form) {
        m_activeForm = nullptr;
        m_activeControl = nullptr;
    }
}

void TScreen::SetActive(TForm* form, TWinControl* control)
{
    m_activeForm = form;
    m_activeControl = control;
}

ScreenAccess::operator TScreen*() const
{
    return operator->();
}

TScreen* ScreenAccess::operator->() const
{
    // A function-local static is initialised once, even under concurrent first calls, and is never
    // deleted.
    static TScreen* screen = new TScreen(nullptr);
    return screen;
}

} // namespace kvtr
