/*
 * Reads an INI file, or given bytes, once into memory and answers lookups from it. Parse splits
 * the bytes into lines and ParseLine fills sections and their entries in file order, along with
 * one index of sections and one of entries per section. FindSection and FindEntry compare names
 * through Key, so the case of a-z and surrounding blanks never matter. A missing or unreadable
 * file gives an empty result, and every Read method returns the default instead.
 */
#include "platform/runtime/TIniFile.h"

#include "platform/runtime/SysUtils.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace kvtr {

namespace {

std::string_view Trim(std::string_view text)
{
    // Only these ASCII whitespace bytes are stripped, so other control bytes stay part of a name
    // or value.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The lookup key of a name: trimmed, ASCII letters upper-cased (other bytes are kept,
// so that multi-byte characters of the code page never change).
std::string Key(std::string_view name)
{
    std::string key(Trim(name));
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return key;
}

} // namespace

TIniFile::TIniFile(const std::string& fileName)
    : m_fileName(fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return; // a missing or unreadable file reads as an empty one
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Parse(bytes.str());
}

TIniFile TIniFile::FromText(const std::string& bytes)
{
    TIniFile ini;
    ini.Parse(bytes);
    return ini;
}

void TIniFile::Parse(const std::string& bytes)
{
    std::string_view text(bytes);
    // The UTF-8 byte order mark is skipped so the first header or name does not begin with it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Section* current = nullptr;
    // Lines count from 1, blank and comment lines included, so an entry keeps its line number in
    // the file.
    int number = 0;
    while (!text.empty()) {
        // A lone "\r" or "\n" also ends a line, so "a\r\rb" gives three lines with an empty middle
        // one.
        const std::size_t end = text.find_first_of("\r\n");
        ParseLine(text.substr(0, end), ++number, current);
        if (end == std::string_view::npos)
            break;
        // "\r\n" ends one line.
        text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    }
}

void TIniFile::ParseLine(std::string_view line, int number, Section*& current)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return;
    if (line.front() == '[') {
        const std::size_t close = line.find(']');
        if (close == std::string_view::npos)
            return; // not a header; the lines below stay in the previous section
        // Text after "]" is ignored, so "[ Main ] x" names the section "Main", and "[]" gives a
        // section with an empty name.
        const std::string_view name = Trim(line.substr(1, close - 1));
        // A repeated section is ignored as a whole: its first occurrence is the one read.
        const auto [it, added] = m_index.emplace(Key(name), m_sections.size());
        if (!added) {
            // Entries that follow a repeated header are dropped, not merged into the earlier
            // section.
            current = nullptr;
            return;
        }
        // The index took m_sections.size() before this push, so it holds the new section's
        // position.
        m_sections.push_back({AnsiString(name), {}, {}});
        current = &m_sections.back();
        return;
    }
    const std::size_t equals = line.find('=');
    if (!current || equals == std::string_view::npos)
        return;
    const std::string_view name = Trim(line.substr(0, equals));
    // A repeated name keeps its first value, and a line such as "=x" is skipped.
    if (name.empty() || !current->index.emplace(Key(name), current->entries.size()).second)
        return;
    std::string_view value = Trim(line.substr(equals + 1));
    // One pair of matching quotes is removed: "'a'" gives a, but "\"a'" and a lone quote stay as
    // they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    current->entries.push_back({AnsiString(name), AnsiString(value), number});
}

const TIniFile::Section* TIniFile::FindSection(const AnsiString& section) const
{
    const auto it = m_index.find(Key(section));
    return it == m_index.end() ? nullptr : &m_sections[it->second];
}

const TIniFile::Entry* TIniFile::FindEntry(const AnsiString& section, const AnsiString& ident) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = s->index.find(Key(ident));
    return it == s->index.end() ? nullptr : &s->entries[it->second];
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& defaultValue) const
{
    const Entry* entry = FindEntry(section, ident);
    return entry ? entry->value : defaultValue;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int defaultValue) const
{
    const Entry* entry = FindEntry(section, ident);
    int value = 0;
    // TryStrToInt accepts "$10" as 16; text that is not an integer gives defaultValue.
    return entry && TryStrToInt(AnsiString(Trim(entry->value)), value) ? value : defaultValue;
}

int TIniFile::LineOf(const AnsiString& section, const AnsiString& ident) const
{
    const Entry* entry = FindEntry(section, ident);
    // 0 means absent, because line numbers start at 1.
    return entry ? entry->line : 0;
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool defaultValue) const
{
    // Any non-zero integer is true: "2" gives true, and "yes" gives defaultValue.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

std::vector<AnsiString> TIniFile::ReadSection(const AnsiString& section) const
{
    std::vector<AnsiString> names;
    if (const Section* s = FindSection(section))
        for (const Entry& entry : s->entries)
            names.push_back(entry.name);
    return names;
}

std::vector<AnsiString> TIniFile::ReadSections() const
{
    std::vector<AnsiString> names;
    // Sections come in file order, with the spelling of their first header.
    for (const Section& s : m_sections)
        names.push_back(s.name);
    return names;
}

std::vector<AnsiString> TIniFile::ReadSectionValues(const AnsiString& section) const
{
    std::vector<AnsiString> lines;
    if (const Section* s = FindSection(section))
        for (const Entry& entry : s->entries)
            lines.push_back(entry.name + "=" + entry.value);
    return lines;
}

bool TIniFile::SectionExists(const AnsiString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) const
{
    return FindEntry(section, ident) != nullptr;
}

} // namespace kvtr
