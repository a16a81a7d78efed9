#pragma once

#include "platform/runtime/MaskFormat.h"
#include "platform/controls/TCustomEdit.h"

#include <kvtr/Exception.h>

namespace kvtr {

/// Input that does not fill the mask's required places.
KVTR_DECLARE_EXCEPTION(EDBEditError, Exception)

/// An edit with an edit mask ("9999/99/99;1; "). Under a mask the field always shows its full
/// edit text (literals, typed characters, blanks); typing fills the places the mask allows and
/// skips the literals. Text gives the typed characters with spaces for empty places, laid out with
/// the literals when the mask saves them. Without a mask it is a plain edit.
class KVTR_API TMaskEdit : public TCustomEdit {
    KVTR_PUBLISHED
public:
    explicit TMaskEdit(TComponent* owner);
    ~TMaskEdit() override;

    const AnsiString& EditMask() const { return m_editMask; }
    /// Keeps what was typed and lays it out under the new mask.
    void SetEditMask(const AnsiString& mask);
    bool IsMasked() const { return m_mask.IsMasked(); }
    /// The text as shown: literals, characters and blank characters.
    AnsiString EditText() const;
    void SetEditText(const AnsiString& text);
    /// Raises EDBEditError ("Invalid input value...") when a required place is empty.
    void ValidateEdit() const;

    bool HandleWidgetKey(QKeyEvent* event) override;

protected:
    AnsiString GetControlText() const override;
    void SetControlText(const AnsiString& text) override;
    void TextChanged() override;
    void UserEdited(const QString& shown) override;
    void InitWidget() override;
    /// A click past what was typed puts the caret where typing goes on.
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void TypeChar(QChar c);
    void EraseBack();
    void EraseForward();
    void Paste();
    /// Blanks the typing places of the selection; returns where it began (-1 without one).
    int EraseSelection();
    void SetEdit(const QString& edit, int cursor);
    void ShowEdit(int cursor);

    AnsiString m_editMask;
    MaskFormat m_mask;
    QString m_edit; ///< the edit text while masked
};

} // namespace kvtr
