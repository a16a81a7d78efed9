#pragma once
// The scripts of scripted runs: one command a line, words separated by blanks, a word with
// blanks in double quotes, "#" starts a comment line. The script is UTF-8.
//
//   set PATH VALUE        write a property (PATH = control[.child...][.Property]; Text by default)
//   focus PATH            move the focus to a control (its exit and enter checks run)
//   key KEY               press a key at the focused control: F1..F12, Enter, Tab, Esc, Space,
//                         Up, Down, Left, Right, Home, End, Delete, Backspace, PgUp, PgDn, a
//                         letter or digit; with Shift+, Ctrl+ or Alt+ in front
//   type TEXT             type characters at the focused control
//   click PATH            click a control
//   answer dialog BUTTON  the next dialog is answered with its button of that name (Yes, OK ...)
//   answer lookup CODE... the next lookup window chooses the records of these codes; "first"
//                         chooses the first record, "cancel" cancels
//   answer date YYYYMMDD  the next date picker chooses that date; "today", "cancel"
//   answer form NAME CMDS the next modal form, named NAME, runs the commands CMDS (one word,
//                         commands separated by ";") as its own script
//   expect PATH VALUE     stop with an error unless the property holds VALUE
//   print PATH            write the property's value to the log
//   wait                  let pending window messages run
//   snapshot FILE         save a picture of the form as it looks now (PNG)
//   answer scheme ...     answer the next scheme dialog; scheme open|rename|delete|expect|list:
//                         the condition schemes (see SchemeScript.h)
//   hostmode N            hand the form a host request of mode N (1, 2: OK without a person;
//                         3: design the report, 4: direct query; 3 and 4 close the form)
//
// Answers must come before the command that opens their dialog.

#include <cstddef>
#include <string>
#include <vector>

namespace kvtr::host {

/// The largest script file a run reads (a script is a few hundred lines; anything larger is
/// taken for a wrong file).
inline constexpr std::size_t MaxScriptBytes = 1024 * 1024;

struct ScriptLine {
    int Number = 0;                 ///< line number in the file, from 1
    std::string Command;            ///< lower case
    std::vector<std::string> Words; ///< the words after the command
};

/// The commands of a script text; raises kvtr::Exception naming the line for an unknown
/// command, a missing argument or an unclosed quote.
std::vector<ScriptLine> ParseScript(const std::string& text);

/// The built-in demo: a range of main items on sp01, the effective date on me02, then OK.
std::string DemoScript();

} // namespace kvtr::host
