/*
 * Answers modal forms from a queue of scripted steps instead of showing them, and records each
 * form it is given. Answer, AnswerButton and Act append a step that sets a result, clicks a named
 * button or runs an action. RunModal uses the first step for each form. With no steps left, it
 * gives the default button's result, or Cancel, and marks the record unexpected. BeginProgress
 * records a progress window; its report stops the action when m_cancelProgress was set.
 */
#include "platform/forms/ScriptedDialogDriver.h"

#include "platform/forms/TMessageButton.h"
#include "platform/forms/TMessageForm.h"

#include <kvtr/Exception.h>

namespace kvtr {

void ScriptedDialogDriver::Answer(TModalResult result)
{
    m_script.push_back(Step{result, {}, {}});
}

void ScriptedDialogDriver::AnswerButton(const AnsiString& buttonName)
{
    m_script.push_back(Step{mrNone, buttonName, {}});
}

void ScriptedDialogDriver::Act(Action action)
{
    m_script.push_back(Step{mrNone, {}, std::move(action)});
}

const ScriptedDialogDriver::Record& ScriptedDialogDriver::Last() const
{
    if (m_records.empty())
        throw Exception("No dialog was shown");
    return m_records.back();
}

int ScriptedDialogDriver::UnexpectedCount() const
{
    int count = 0;
    for (const Record& r : m_records)
        count += r.Unexpected ? 1 : 0;
    return count;
}

void ScriptedDialogDriver::Clear()
{
    m_script.clear();
    m_records.clear();
    m_cancelProgress = false;
}

ScriptedDialogDriver::Record ScriptedDialogDriver::Describe(TForm& form) const
{
    Record record;
    record.FormClass = form.ClassName();
    record.FormName = form.Name();
    record.Caption = form.Caption();
    if (auto* message = dynamic_cast<TMessageForm*>(&form)) {
        record.IsMessage = true;
        record.Type = message->DialogType();
        record.Text = message->Message();
        for (TMessageButton* b : message->Buttons())
            record.Buttons.push_back({b->Name(), b->Caption()});
    }
    return record;
}

TModalResult ScriptedDialogDriver::DefaultAnswer(TForm& form) const
{
    if (auto* message = dynamic_cast<TMessageForm*>(&form))
        if (message->DefaultButton())
            return message->DefaultButton()->ModalResult();
    return mrCancel;
}

TModalResult ScriptedDialogDriver::RunModal(TForm& form)
{
    // The record is taken before the answer: an action may change the form.
    m_records.push_back(Describe(form));
    // Dialogs opened by the step append their own records after this one, so this record is
    // updated through its index after the step has run.
    const std::size_t index = m_records.size() - 1;
    TComponentGuard<TForm> guard(&form);
    TModalResult result = mrNone;
    if (m_script.empty()) {
        m_records[index].Unexpected = true;
        result = DefaultAnswer(form);
        form.SetModalResult(result);
    } else {
        Step step = std::move(m_script.front());
        m_script.pop_front();
        if (step.Run) {
            step.Run(form);
        } else if (!step.ButtonName.empty()) {
            // The component must be a control. The result is then read from the form, so a button
            // that sets no modal result ends as Cancel.
            auto* button = dynamic_cast<TControl*>(form.FindComponent(step.ButtonName));
            if (!button)
                throw Exception("The dialog has no button " + step.ButtonName);
            button->Click();
        } else {
            form.SetModalResult(step.Result);
        }
        // A step that freed the form counts as Cancel. A step that left no modal result, such as
        // an action that only edits fields, is turned into Cancel on the form too.
        if (guard) {
            result = form.ModalResult();
            if (result == mrNone) {
                result = mrCancel;
                form.SetModalResult(result);
            }
        } else {
            result = mrCancel;
        }
    }
    m_records[index].Result = result;
    return result;
}

namespace {

class ScriptedProgressReport : public ProgressReport {
public:
    explicit ScriptedProgressReport(bool cancel)
        : m_cancel(cancel)
    {
    }
    bool Update(std::int64_t, std::int64_t) override { return !m_cancel; }

private:
    bool m_cancel = false;
};

} // namespace

std::unique_ptr<ProgressReport> ScriptedDialogDriver::BeginProgress(const AnsiString& caption, const AnsiString& text)
{
    Record record;
    record.FormClass = "TProgressDialog";
    record.Caption = caption;
    record.Text = text;
    record.Result = m_cancelProgress ? mrCancel : mrNone;
    m_records.push_back(record);
    // The flag is read and reset, so it cancels one progress window only.
    const bool cancel = m_cancelProgress;
    m_cancelProgress = false;
    return std::make_unique<ScriptedProgressReport>(cancel);
}

} // namespace kvtr
