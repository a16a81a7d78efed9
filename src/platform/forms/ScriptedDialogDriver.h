#pragma once

#include "platform/forms/DialogDriver.h"
#include "platform/forms/Dialogs.h"

#include <kvtr/Variant.h>

#include <deque>
#include <functional>
#include <vector>

namespace kvtr {

/// Answers modal forms and message dialogs from a queue, and records each one shown.
/// With the queue empty, a message dialog gets its default button and a form mrCancel; both
/// are recorded as unexpected. Nothing ever waits for a person.
class KVTR_API ScriptedDialogDriver : public DialogDriver {
public:
    struct Button {
        AnsiString Name;
        AnsiString Caption;
    };
    struct Record {
        bool IsMessage = false;       ///< a message dialog (else another modal form)
        TMsgDlgType Type = mtCustom;  ///< the message dialog's kind
        AnsiString FormClass;         ///< "TMessageForm", "TfrmSchemeDialog" ...
        AnsiString FormName;
        AnsiString Caption;
        AnsiString Text;              ///< the message text; empty for other forms
        std::vector<Button> Buttons;  ///< message dialog buttons, in display order
        TModalResult Result = mrNone;
        bool Unexpected = false;      ///< no scripted answer was waiting
    };
    using Action = std::function<void(TForm& form)>;

    /// The next dialog is answered with this modal result.
    void Answer(TModalResult result);
    /// The next dialog is answered by clicking its button of that component name ("Yes").
    void AnswerButton(const AnsiString& buttonName);
    /// The next dialog is handed to action, which may set controls, click buttons and set the
    /// modal result; a form left without one gets mrCancel.
    void Act(Action action);

    /// The next progress window stops its action at the first update, as if Cancel was pressed.
    void CancelNextProgress() { m_cancelProgress = true; }

    const std::vector<Record>& Records() const { return m_records; }
    const Record& Last() const;
    int UnexpectedCount() const;
    std::size_t PendingAnswers() const { return m_script.size(); }
    void Clear();

    TModalResult RunModal(TForm& form) override;
    /// Records the window (class "TProgressDialog") and follows the action without waiting.
    std::unique_ptr<ProgressReport> BeginProgress(const AnsiString& caption, const AnsiString& text) override;

private:
    struct Step {
        TModalResult Result = mrNone;
        AnsiString ButtonName;
        Action Run;
    };
    Record Describe(TForm& form) const;
    TModalResult DefaultAnswer(TForm& form) const;

    std::deque<Step> m_script;
    std::vector<Record> m_records;
    bool m_cancelProgress = false;
};

} // namespace kvtr
