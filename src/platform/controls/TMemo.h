#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/TControlStrings.h"
#include "platform/forms/TWinControl.h"

class QPlainTextEdit;

namespace kvtr {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
inline constexpr const char* ScrollStyleNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
inline constexpr EnumType ScrollStyleType{"TScrollStyle", ScrollStyleNames};

/// The multi-line edit. Lines holds the text line by line; Text is the lines joined by CR LF.
/// Typing updates Lines and runs OnChange, as does changing the text from code.
class KVTR_API TMemo : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;

    TStrings* Lines() const { return const_cast<TControlStrings*>(&m_lines); }
    void SetLines(TStrings* lines);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle scrollBars);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength < 0 ? 0 : maxLength; }
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool want) { m_wantReturns = want; }
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool want) { m_wantTabs = want; }
    void Clear() { m_lines.Clear(); }
    /// The caret: X is the column, Y the line, both from 0.
    TPoint CaretPos() const;
    void SetCaretPos(TPoint pos);

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    virtual void Change();
    QWidget* CreateWidget() override;
    void InitWidget() override;
    AnsiString GetControlText() const override;
    void SetControlText(const AnsiString& text) override;
    void TextChanged() override;

private:
    QPlainTextEdit* Editor() const;
    void PushLines();
    void UserEdited();
    void PushOptions();

    TControlStrings m_lines;
    TScrollStyle m_scrollBars = ssNone;
    bool m_wordWrap = true;
    bool m_readOnly = false;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
    bool m_pulling = false;
    int m_maxLength = 0;
    /// The caret while there is no widget.
    TPoint m_caret{0, 0};
    TNotifyEvent m_onChange;
};

} // namespace kvtr
