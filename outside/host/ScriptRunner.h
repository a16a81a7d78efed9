#pragma once
// Runs a script against a shown form: controls are found by name, dialogs and the host's own
// lookup windows and date pickers are answered through the scripted dialog driver.

#include "host/HostScript.h"

#include "platform/forms/ScriptedDialogDriver.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kvtr {
class TComponent;
class TForm;
} // namespace kvtr

namespace kvtr::host {

class ScriptRunner {
public:
    /// log receives what print writes and the notes of the run (UTF-8).
    ScriptRunner(ScriptedDialogDriver& driver, std::vector<ScriptLine> script, std::ostream& log);

    /// Runs the script on form until its end, the first error, or until the form closes.
    void Run(TForm& form);

    /// Hands the form a host request of a mode (the controller's RunWithParams); answers the
    /// controller's result, 0 when the request was taken.
    using HostRequest = std::function<int(int mode)>;
    void SetHostRequest(HostRequest request) { m_hostRequest = std::move(request); }

    /// The errors of the run, each naming its line; empty when the script ran through.
    const std::vector<std::string>& Errors() const { return m_state->Errors; }
    /// The lines that did not run because the form closed before them.
    int SkippedLines() const { return m_skipped; }

    /// A component of form named by a dotted path and the property path left over ("" when the
    /// whole path names components). Raises kvtr::Exception when the first name is unknown.
    static TComponent* Resolve(TForm& form, const std::string& path, std::string& property);

private:
    struct State {
        std::vector<std::string> Errors;
    };
    void Execute(TForm& form, const ScriptLine& line);
    void Set(TForm& form, const ScriptLine& line);
    void Focus(TForm& form, const std::string& path);
    void Click(TForm& form, const std::string& path);
    void Key(TForm& form, const std::string& key);
    void Answer(const ScriptLine& line);
    void AnswerForm(const ScriptLine& line, const std::string& where);
    void Expect(TForm& form, const ScriptLine& line);
    void Print(TForm& form, const std::string& path);
    void Snapshot(TForm& form, const std::string& file);
    void HostMode(const std::string& mode);

    ScriptedDialogDriver& m_driver;
    std::vector<ScriptLine> m_script;
    std::ostream& m_log;
    // Shared with the answers still queued in the driver, which report their own errors.
    std::shared_ptr<State> m_state = std::make_shared<State>();
    int m_skipped = 0;
    HostRequest m_hostRequest;
};

} // namespace kvtr::host
