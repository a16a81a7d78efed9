#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TGraphicControl.h"

class QPainter;
class QString;

namespace kvtr {

class TWinControl;

enum TTextLayout { tlTop, tlCenter, tlBottom };
inline constexpr const char* TextLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
inline constexpr EnumType TextLayoutType{"TTextLayout", TextLayoutNames};

/// A text on its parent. With AutoSize the label takes the size of its text (keeping its width
/// when WordWrap). "&" marks the accelerator character (underlined; "&&" is a plain "&").
/// FocusControl is the control the label names; it is forgotten when that control is freed.
class KVTR_API TLabel : public TGraphicControl {
    KVTR_PUBLISHED
public:
    explicit TLabel(TComponent* owner);
    ~TLabel() override;

    TWinControl* FocusControl() const { return m_focusControl; }
    virtual void SetFocusControl(TWinControl* control);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool show);

    /// Fits the bounds to the text when AutoSize.
    void AdjustBounds();
    void Loaded() override;

protected:
    QWidget* CreateWidget() override;
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    int TextFlags() const;
    QString ShownText() const;

    TWinControl* m_focusControl = nullptr;
    bool m_autoSize = true;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    bool m_transparent = false;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_adjusting = false;
    QPainter* m_painter = nullptr;
};

/// An auto-sized label with caption at (left, top) on parent, named name (empty: unnamed): how
/// forms build the labels they were designed with.
KVTR_API TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top);

} // namespace kvtr
