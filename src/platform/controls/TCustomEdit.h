#pragma once

#include "platform/forms/TForm.h"

class QKeyEvent;
class QLineEdit;

namespace kvtr {

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
inline constexpr const char* EditCharCaseNames[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
inline constexpr EnumType EditCharCaseType{"TEditCharCase", EditCharCaseNames};

/// The border of a control: the first two values of the form's border styles.
using TBorderStyle = TFormBorderStyle;
inline constexpr const char* BorderStyleNames[] = {"bsNone", "bsSingle"};
inline constexpr EnumType BorderStyleType{"TBorderStyle", BorderStyleNames};

/// The single-line edit that the edit, mask edit and spin edit share. The text is the byte string
/// held in the control; the Qt line edit shows it decoded by the font's charset, and what a person
/// types is encoded back the same way. MaxLength and the selection count bytes, as held.
class KVTR_API TCustomEdit : public TWinControl {
    KVTR_PUBLISHED
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    /// Longest text a person can type, in bytes; 0 means no limit. Text set by code is not cut.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    TEditCharCase CharCase() const { return m_charCase; }
    /// Also converts the current text.
    void SetCharCase(TEditCharCase charCase);
    /// Non-zero hides what is typed.
    char PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(char passwordChar);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    /// True once a person changed the text; setting the text from code clears it.
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    /// Selection in bytes of the text.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    AnsiString SelText() const;
    /// Replaces the selection as if typed (OnChange runs).
    void SetSelText(const AnsiString& text);
    void SelectAll();
    void ClearSelection() { SetSelText(AnsiString()); }
    void Clear() { SetText(AnsiString()); }

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

    bool WantsKey(Word key, TShiftState shift) const override;
    void DoEnter() override;

    /// A Qt key event reached the line edit (after the layer's key steps). True when handled
    /// here; the line edit's own handling is then skipped. The mask edit types through this.
    virtual bool HandleWidgetKey(QKeyEvent* event) { return false; }

protected:
    /// The text changed (by a person or by code): runs OnChange. Subclasses may filter first.
    virtual void Change();
    QWidget* CreateWidget() override;
    void InitWidget() override;
    void SetControlText(const AnsiString& text) override;
    void TextChanged() override;
    /// What a person's edit left in the line edit; the base checks MaxLength and CharCase.
    virtual void UserEdited(const QString& shown);
    /// Shows m_text in the line edit without raising anything.
    void PushText();
    /// Stores text from a person's edit, shows it again when the charset changed it, runs Change.
    void AcceptEdit(const AnsiString& text);
    QLineEdit* LineEdit() const;
    /// Byte offset of a position in the shown text, and the reverse.
    int ByteOffset(const QString& shown, int position) const;
    int ScreenOffset(const QString& shown, int byteOffset) const;
    AnsiString ApplyCharCase(const AnsiString& text) const;

private:
    int m_maxLength = 0;
    bool m_readOnly = false;
    TEditCharCase m_charCase = ecNormal;
    char m_passwordChar = 0;
    bool m_autoSelect = true;
    bool m_modified = false;
    TBorderStyle m_borderStyle = bsSingle;
    int m_selStart = 0;
    int m_selLength = 0;
    TNotifyEvent m_onChange;
};

} // namespace kvtr
