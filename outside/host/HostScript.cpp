/*
 * Turns a script text into commands. Each line is checked on its own: blank lines and lines whose
 * first non-blank character is "#" are skipped, but they still count for line numbers. Other lines
 * are split into words, and the first word, lowered, must be a known command with at least its
 * fewest arguments. Any failure raises at once, naming the line, so no partial script is returned.
 * DemoScript returns a fixed script in the same syntax.
 */
#include "host/HostScript.h"

#include <kvtr/Exception.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace kvtr::host {

namespace {

// Fewest words each command takes.
const std::map<std::string, std::size_t>& Commands()
{
    // Only the minimum number of words is checked; extra words are kept and left to the runner.
    static const std::map<std::string, std::size_t> commands = {
        {"set", 2}, {"focus", 1}, {"key", 1}, {"type", 1}, {"click", 1}, {"answer", 2},
        {"expect", 2}, {"print", 1}, {"wait", 0}, {"snapshot", 1}, {"scheme", 1},
        {"hostmode", 1},
    };
    return commands;
}

// The one set of blanks that separates words and makes a line empty: space, tab, line feed,
// vertical tab, form feed and carriage return.
bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::vector<std::string> SplitWords(const std::string& line, int number)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a word only at the start of a word. A quote inside a word stays literal,
        // so a"b c" splits into a"b and c". Blanks inside quotes are kept, and "" gives an empty
        // word.
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                throw Exception("script line " + std::to_string(number) + ": a quote is not closed");
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && !IsBlank(line[i]))
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

} // namespace

std::vector<ScriptLine> ParseScript(const std::string& text)
{
    std::vector<ScriptLine> script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The line is known to hold a non-blank character here, so SplitWords returns at least one
        // word and words.front() is valid.
        const auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
        if (first == line.end() || *first == '#')
            continue;
        std::vector<std::string> words = SplitWords(line, number);
        ScriptLine command{number, words.front(), {words.begin() + 1, words.end()}};
        // Only the command is lowered; its arguments keep their case.
        std::transform(command.Command.begin(), command.Command.end(), command.Command.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const auto known = Commands().find(command.Command);
        if (known == Commands().end())
            throw Exception("script line " + std::to_string(number) + ": unknown command " + command.Command);
        if (command.Words.size() < known->second)
            throw Exception("script line " + std::to_string(number) + ": " + command.Command + " needs "
                            + std::to_string(known->second) + " argument(s)");
        script.push_back(std::move(command));
    }
    return script;
}

std::string DemoScript()
{
    return "# The built-in demo: products 5101-0001 to 5101-0020, components effective on 2024/05/01.\n"
           "set sp01.UserChoice True\n"
           "focus sp01.edBegin\n"
           "set sp01.edBegin.Text 5101-0001\n"
           "set sp01.edFinal.Text 5101-0020\n"
           "focus me02\n"
           "set me02.Text 2024/05/01\n"
           "answer dialog OK\n"
           "click btnOk\n";
}

} // namespace kvtr::host
