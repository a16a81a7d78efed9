/*
 * Runs a parsed script against a modal form. Run executes the lines in order and stops when the
 * form is destroyed or has a modal result, when a line throws, or when the shared State holds an
 * error. Execute dispatches on the command word. Controls are addressed by dotted paths that
 * Resolve splits into a component and a property. "answer" lines act later: they queue actions on
 * the driver for the next dialog. Those actions hold a copy of the shared_ptr to State, so their
 * errors stop the run too.
 */
#include "host/ScriptRunner.h"

#include "host/HostText.h"
#include "host/SchemeScript.h"
#include "host/TfrmHostCalendar.h"
#include "host/TfrmHostLookup.h"

#include "platform/forms/Keys.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TSpeedButton.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/runtime/SysUtils.h"
#include "platform/classes/TypInfo.h"

#include <kvtr/Exception.h>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace kvtr::host {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "pnMain.edName.Text" gives {"pnMain","edName","Text"}.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '.'))
        parts.push_back(part);
    return parts;
}

// Joins words from index first with single spaces, so runs of spaces in the line collapse. A first
// past the end gives "".
std::string JoinFrom(const std::vector<std::string>& words, std::size_t first)
{
    std::string text;
    for (std::size_t i = first; i < words.size(); ++i)
        text += (i > first ? " " : "") + words[i];
    return text;
}

// "Shift+Tab" -> the key and its shift state; 0 for a name that is not a key.
Word KeyOf(const std::string& text, TShiftState& shift)
{
    static const std::map<std::string, Word> names = {
        {"enter", VK_RETURN}, {"return", VK_RETURN}, {"tab", VK_TAB}, {"esc", VK_ESCAPE}, {"escape", VK_ESCAPE},
        {"space", VK_SPACE}, {"up", VK_UP}, {"down", VK_DOWN}, {"left", VK_LEFT}, {"right", VK_RIGHT},
        {"home", VK_HOME}, {"end", VK_END}, {"delete", VK_DELETE}, {"del", VK_DELETE}, {"insert", VK_INSERT},
        {"backspace", VK_BACK}, {"pgup", VK_PRIOR}, {"pgdn", VK_NEXT},
    };
    std::string rest = Lower(text);
    // The prefixes are tried once each, in the order shift, ctrl, alt. "shift+ctrl+tab" works.
    // "ctrl+shift+tab" leaves "shift+tab", which names no key, so 0 is returned.
    for (const auto& [prefix, modifier] : {std::pair{"shift+", ssShift}, std::pair{"ctrl+", ssCtrl}, std::pair{"alt+", ssAlt}}) {
        if (rest.rfind(prefix, 0) == 0) {
            shift.Include(modifier);
            rest = rest.substr(std::string(prefix).size());
        }
    }
    if (const auto named = names.find(rest); named != names.end())
        return named->second;
    // F1..F12; any other number after the F, however long, names no key.
    if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'f' && std::all_of(rest.begin() + 1, rest.end(), ::isdigit)) {
        // "f9" gives 9 and "f10" gives 10, that is VK_F1 + 9. "f0" and "f13" give 0.
        const int n = rest.size() == 2 ? rest[1] - '0' : (rest[1] - '0') * 10 + (rest[2] - '0');
        return n >= 1 && n <= 12 ? static_cast<Word>(VK_F1 + n - 1) : 0;
    }
    // A single letter or digit is its upper-case character code, so "a" gives 'A'.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0])))
        return static_cast<Word>(std::toupper(static_cast<unsigned char>(rest[0])));
    return 0;
}

} // namespace

ScriptRunner::ScriptRunner(ScriptedDialogDriver& driver, std::vector<ScriptLine> script, std::ostream& log)
    : m_driver(driver)
    , m_script(std::move(script))
    , m_log(log)
{
}

TComponent* ScriptRunner::Resolve(TForm& form, const std::string& path, std::string& property)
{
    // Walks the longest leading run of parts that are components, each looked up on the one
    // before. The rest becomes the property. For example, "edName.Font.Size" gives edName and
    // "Font.Size" when Font is no component. Only a first part that matches nothing raises; an
    // empty path raises too.
    const std::vector<std::string> parts = SplitPath(path);
    TComponent* component = &form;
    std::size_t i = 0;
    for (; i < parts.size(); ++i) {
        TComponent* child = component->FindComponent(parts[i]);
        if (!child)
            break;
        component = child;
    }
    if (i == 0)
        throw Exception("the form has no control named " + (parts.empty() ? path : parts[0]));
    property.clear();
    for (std::size_t j = i; j < parts.size(); ++j)
        property += (j > i ? "." : "") + parts[j];
    return component;
}

void ScriptRunner::Run(TForm& form)
{
    // The guard empties when the form is destroyed, so no line runs on a freed form.
    TComponentGuard<TForm> guard(&form);
    for (std::size_t i = 0; i < m_script.size(); ++i) {
        if (!guard || form.ModalResult() != mrNone) {
            // The count of lines not run, from the current line to the end.
            m_skipped = static_cast<int>(m_script.size() - i);
            m_log << "note: the form closed before line " << m_script[i].Number << "; " << m_skipped
                  << " line(s) did not run\n";
            return;
        }
        try {
            Execute(form, m_script[i]);
        } catch (const std::exception& error) {
            // The first failing line ends the run, and its error carries the script line number.
            m_state->Errors.push_back("script line " + std::to_string(m_script[i].Number) + ": " + error.what());
            return;
        }
        // Errors recorded by queued answer actions during this line also end the run.
        if (!m_state->Errors.empty())
            return;
    }
}

void ScriptRunner::Execute(TForm& form, const ScriptLine& line)
{
    const std::string& c = line.Command;
    if (c == "set")
        Set(form, line);
    else if (c == "focus")
        Focus(form, line.Words[0]);
    else if (c == "click")
        Click(form, line.Words[0]);
    else if (c == "key")
        Key(form, line.Words[0]);
    else if (c == "type")
        form.SimulateText(QString::fromUtf8(JoinFrom(line.Words, 0)));
    else if (c == "answer")
        Answer(line);
    else if (c == "expect")
        Expect(form, line);
    else if (c == "print")
        Print(form, line.Words[0]);
    else if (c == "wait")
        Application->ProcessMessages();
    else if (c == "snapshot")
        Snapshot(form, line.Words[0]);
    else if (c == "scheme")
        RunSchemeCommand(form, line.Words, m_log);
    else if (c == "hostmode")
        HostMode(line.Words[0]);
}

void ScriptRunner::HostMode(const std::string& mode)
{
    // The mode must be a non-negative integer. Any result other than 0 from the host request
    // counts as a refusal.
    int value = 0;
    if (!TryStrToInt(mode, value) || value < 0)
        throw Exception("hostmode takes a mode number, not " + mode);
    if (!m_hostRequest)
        throw Exception("this run has no controller to hand a host request to");
    if (m_hostRequest(value) != 0)
        throw Exception("the form refused the host request of mode " + mode);
}

void ScriptRunner::Set(TForm& form, const ScriptLine& line)
{
    std::string property;
    TComponent* component = Resolve(form, line.Words[0], property);
    // A path with no property sets Text. The value is the rest of the line: "set edName Ann Lee"
    // sets "Ann Lee", converted to ANSI.
    if (property.empty())
        property = "Text";
    if (!HasProperty(component, property))
        throw Exception(line.Words[0] + ": " + component->Name() + " has no property " + property);
    SetPropValue(component, property, Variant(Utf8ToAnsi(JoinFrom(line.Words, 1))));
}

void ScriptRunner::Focus(TForm& form, const std::string& path)
{
    std::string property;
    auto* control = dynamic_cast<TWinControl*>(Resolve(form, path, property));
    if (!control || !property.empty())
        throw Exception(path + " is not a control that can take the focus");
    if (!control->CanFocus())
        throw Exception(path + " cannot take the focus (hidden or disabled)");
    control->SetFocus();
    // A focus that ends up elsewhere after SetFocus is logged, not raised.
    if (form.ActiveControl() != control)
        m_log << "note: the focus did not reach " << path << "; it is on "
              << (form.ActiveControl() ? form.ActiveControl()->Name() : std::string("the form")) << "\n";
}

void ScriptRunner::Click(TForm& form, const std::string& path)
{
    std::string property;
    auto* control = dynamic_cast<TControl*>(Resolve(form, path, property));
    if (!control || !property.empty())
        throw Exception(path + " is not a control");
    if (!control->Enabled())
        throw Exception(path + " is disabled");
    // A person's click focuses the button first, so the check of the field being left runs.
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && windowed->CanFocus()) {
        windowed->SetFocus();
        // When the focus stays on another control, the click is skipped and only logged, and the
        // script goes on.
        if (form.ActiveControl() != windowed) {
            m_log << "note: " << path << " was not clicked: the focus stayed on "
                  << (form.ActiveControl() ? form.ActiveControl()->Name() : std::string("the form")) << "\n";
            return;
        }
    }
    // A speed button acts on the mouse's release over it: a toggle goes down or up before its click.
    if (auto* speed = dynamic_cast<TSpeedButton*>(control)) {
        // Both halves of the press land in the button's middle, which is where the release counts
        // as over the button.
        speed->MouseDown(mbLeft, {}, speed->Width() / 2, speed->Height() / 2);
        speed->MouseUp(mbLeft, {}, speed->Width() / 2, speed->Height() / 2);
        return;
    }
    // The click a person gives: a radio button is checked by it, not only told.
    control->Perform(BM_CLICK);
}

void ScriptRunner::Key(TForm& form, const std::string& key)
{
    TShiftState shift;
    const Word code = KeyOf(key, shift);
    if (code == 0)
        throw Exception("unknown key " + key);
    form.SimulateKey(code, shift);
}

// Words[1] is read as the first argument for every kind. state is copied into each action, so it
// reports to this run's error list.
void ScriptRunner::Answer(const ScriptLine& line)
{
    const std::string kind = Lower(line.Words[0]);
    const std::string first = line.Words[1];
    const std::string where = "answer on line " + std::to_string(line.Number) + ": ";
    std::shared_ptr<State> state = m_state;
    if (kind == "dialog") {
        m_driver.AnswerButton(first);
    } else if (kind == "lookup") {
        std::vector<std::string> codes(line.Words.begin() + 1, line.Words.end());
        m_driver.Act([state, codes, where](TForm& form) {
            auto* lookup = dynamic_cast<TfrmHostLookup*>(&form);
            if (!lookup) {
                state->Errors.push_back(where + "a lookup window was expected, " + form.ClassName() + " came");
                return;
            }
            if (Lower(codes.front()) == "cancel") {
                lookup->btnCancel->Click();
                return;
            }
            // "first" picks the first code of the first row, and nothing when the list is empty.
            // An unknown code is recorded as an error, but OK is still clicked.
            if (Lower(codes.front()) == "first") {
                if (!lookup->Rows().empty())
                    lookup->SelectCodes({lookup->Rows().front().front()});
            } else if (!lookup->SelectCodes(codes)) {
                state->Errors.push_back(where + "a code is not in the lookup list");
            }
            lookup->btnOk->Click();
        });
    } else if (kind == "date") {
        m_driver.Act([state, first, where](TForm& form) {
            auto* picker = dynamic_cast<TfrmHostCalendar*>(&form);
            if (!picker) {
                state->Errors.push_back(where + "a date picker was expected, " + form.ClassName() + " came");
                return;
            }
            if (Lower(first) == "cancel") {
                picker->btnCancel->Click();
                return;
            }
            // "today" passes an empty text. Any other date is read back, and a mismatch is
            // recorded as an error while OK is still clicked.
            picker->SetDate(Lower(first) == "today" ? std::string() : first);
            if (Lower(first) != "today" && picker->Date() != first)
                state->Errors.push_back(where + first + " is not a date YYYYMMDD");
            picker->btnOk->Click();
        });
    } else if (kind == "form") {
        AnswerForm(line, where);
    } else if (kind == "scheme") {
        AnswerSchemeDialog(m_driver, {line.Words.begin() + 1, line.Words.end()},
                           [state, where](const std::string& problem) { state->Errors.push_back(where + problem); });
    } else {
        throw Exception("answer takes dialog, lookup, date, form or scheme, not " + line.Words[0]);
    }
}

// "answer form NAME COMMANDS": the next modal form, which must be named NAME, runs the commands
// (separated by ";") as a script of its own; its answers queue for the dialogs it opens.
void ScriptRunner::AnswerForm(const ScriptLine& line, const std::string& where)
{
    if (line.Words.size() < 3)
        throw Exception("answer form takes the form's name and its commands");
    const std::string name = line.Words[1];
    // Example: "answer form frmX set a 1; click btnOk" gives two lines, "set a 1" and "click
    // btnOk". Each gets the answering line's number, so its errors point there.
    std::string text = JoinFrom(line.Words, 2);
    for (char& c : text)
        if (c == ';')
            c = '\n';
    std::vector<ScriptLine> commands = ParseScript(text);
    for (ScriptLine& command : commands)
        command.Number = line.Number;
    std::shared_ptr<State> state = m_state;
    // The action captures this, so the runner must still exist when the named form opens.
    m_driver.Act([this, state, name, commands, where](TForm& form) {
        if (form.Name() != name) {
            state->Errors.push_back(where + "the form " + name + " was expected, " + form.Name() + " came");
            return;
        }
        TComponentGuard<TForm> guard(&form);
        for (const ScriptLine& command : commands) {
            // Checked before each command, so the sub-script stops once the form closes or any
            // error is recorded.
            if (!guard || form.ModalResult() != mrNone || !state->Errors.empty())
                return;
            try {
                Execute(form, command);
            } catch (const std::exception& error) {
                state->Errors.push_back(where + error.what());
                return;
            }
        }
    });
}

void ScriptRunner::Expect(TForm& form, const ScriptLine& line)
{
    std::string property;
    TComponent* component = Resolve(form, line.Words[0], property);
    if (property.empty())
        property = "Text";
    // Compares the property's text as UTF-8 with the rest of the line joined by single spaces. A
    // property missing from the path means Text.
    const std::string actual = AnsiToUtf8(GetPropValue(component, property).ToString());
    const std::string wanted = JoinFrom(line.Words, 1);
    if (actual != wanted)
        throw Exception(line.Words[0] + " holds \"" + actual + "\", not \"" + wanted + "\"");
}

void ScriptRunner::Print(TForm& form, const std::string& path)
{
    std::string property;
    TComponent* component = Resolve(form, path, property);
    if (property.empty())
        property = "Text";
    m_log << path << " = " << AnsiToUtf8(GetPropValue(component, property).ToString()) << "\n";
}

void ScriptRunner::Snapshot(TForm& form, const std::string& file)
{
    // Pending events are processed first, so the picture shows the form's latest state. A failed
    // save raises.
    Application->ProcessMessages();
    QWidget* window = form.Widget();
    if (!window->grab().save(QString::fromStdString(file), "PNG"))
        throw Exception("the picture of the form could not be saved to " + file);
    m_log << "snapshot: " << file << "\n";
}

} // namespace kvtr::host
