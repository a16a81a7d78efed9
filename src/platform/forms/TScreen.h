#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/classes/TComponent.h"
#include "platform/graphics/TFont.h"

#include <vector>

namespace kvtr {

class TForm;
class TWinControl;

/// The screen object (the global Screen): cursor, forms, active form and control, system fonts.
class KVTR_API TScreen : public TComponent {
    KVTR_PUBLISHED
public:
    explicit TScreen(TComponent* owner);
    ~TScreen() override;

    TCursor Cursor() const { return m_cursor; }
    /// crHourGlass (or any cursor but crDefault) overrides the cursor of every window until crDefault.
    void SetCursor(TCursor cursor);

    TForm* ActiveForm() const { return m_activeForm; }
    TWinControl* ActiveControl() const { return m_activeControl; }
    int FormCount() const { return static_cast<int>(m_forms.size()); }
    TForm* Forms(int index) const { return m_forms.at(static_cast<std::size_t>(index)); }

    TFont* HintFont() { return &m_hintFont; }
    TFont* IconFont() { return &m_iconFont; }
    TFont* MenuFont() { return &m_menuFont; }
    int Width() const;
    int Height() const;
    /// The size of the desktop that all monitors together make.
    int DesktopWidth() const;
    int DesktopHeight() const;
    int PixelsPerInch() const { return 96; }

    // Kept by the forms.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    void SetActive(TForm* form, TWinControl* control);

private:
    TCursor m_cursor = 0;
    TForm* m_activeForm = nullptr;
    TWinControl* m_activeControl = nullptr;
    std::vector<TForm*> m_forms;
    TFont m_hintFont;
    TFont m_iconFont;
    TFont m_menuFont;
};

struct KVTR_API ScreenAccess {
    TScreen* operator->() const;
    operator TScreen*() const;
};
inline constexpr ScreenAccess Screen{};

} // namespace kvtr
