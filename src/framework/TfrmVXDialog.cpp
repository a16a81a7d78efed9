#include "framework/TfrmVXDialog.h"

#include "controls/LookupRequest.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Keys.h"

namespace kvtr {

namespace {

// The three messages stand for F2, F3 and F4, in that order.
constexpr UINT FirstKeyMessage = WM_LOOKUPREQUEST;

// Memos and grids use Enter themselves; a button takes it as a press.
bool KeepsEnter(const TControl* control)
{
    return control
        && (control->InheritsFrom("TMemo") || control->InheritsFrom("TStringGrid") || control->InheritsFrom("TCustomGrid")
            || control->InheritsFrom("TButton") || control->InheritsFrom("TBitBtn"));
}

} // namespace

const PropertyTable& TfrmVXDialog::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TfrmVXDialog", TVXForm::Published(), {});
    return table;
}

TfrmVXDialog::TfrmVXDialog(TComponent* owner)
    : TVXForm(owner)
{
    SetBorderStyle(bsDialog);
    SetKeyPreview(true);
    SetOnKeyDown(TKeyEvent(this, &TfrmVXDialog::DialogKeyDown));
    SetOnKeyPress(TKeyPressEvent(this, &TfrmVXDialog::DialogKeyPress));
    const Word keys[] = {VK_F2, VK_F3, VK_F4};
    for (UINT i = 0; i < 3; ++i) {
        const Word key = keys[i];
        SetMessageHandler(FirstKeyMessage + i, [this, key](TMessage& message) {
            // Anyone who knows the window may post these: only a control of this dialog is taken.
            if (TControl* control = ControlAtAddress(message.LParam))
                KeyOperation(key, control);
        });
    }
}

TfrmVXDialog::~TfrmVXDialog() = default;

void TfrmVXDialog::FormCreate(TObject* sender)
{
    TVXForm::FormCreate(sender);
    ConvertForm();
    // A dialog designed without a title of its own speaks for the window that opened it.
    if (Caption().empty())
        if (auto* form = dynamic_cast<TForm*>(Owner()))
            SetCaption(form->Caption());
}

void TfrmVXDialog::DoF2Key(Word, TControl*) { }
void TfrmVXDialog::DoF3Key(Word, TControl*) { }
void TfrmVXDialog::DoF4Key(Word, TControl*) { }

void TfrmVXDialog::KeyOperation(Word key, TControl* control)
{
    if (key == VK_F2)
        DoF2Key(key, control);
    else if (key == VK_F3)
        DoF3Key(key, control);
    else if (key == VK_F4)
        DoF4Key(key, control);
}

void TfrmVXDialog::DialogKeyDown(TObject*, Word& key, TShiftState shift)
{
    if (shift.Empty())
        KeyOperation(key, ActiveControl());
}

void TfrmVXDialog::DialogKeyPress(TObject*, char& key)
{
    if (key != '\r' || KeepsEnter(ActiveControl()))
        return;
    key = 0;
    SelectNextControl(true);
}

} // namespace kvtr
