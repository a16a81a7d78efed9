#pragma once
// Reads an INI file with the semantics of the Windows profile functions.

#include <kvtr/Variant.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvtr {

/// A read-only INI file. Sections and keys are matched without regard to ASCII
/// case; of repeated sections or keys the first one counts; values are trimmed and
/// lose one pair of enclosing quotes. Texts are kept as the bytes of the file (the
/// machine's code page). The file is read once, when the object is created; a missing
/// or unreadable file reads as an empty one, so every read gives its default.
/// Lines starting with ";" or "#" are comments; lines that are neither a section
/// header nor name=value are skipped.
class TIniFile {
public:
    explicit TIniFile(const std::string& fileName);
    /// An INI read from bytes in memory; FileName() is empty.
    static TIniFile FromText(const std::string& bytes);

    const std::string& FileName() const { return m_fileName; }

    /// The value, or defaultValue when the section or key is missing. A key with an
    /// empty value gives "".
    AnsiString ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& defaultValue) const;
    /// A decimal or "$"/"0x" hexadecimal value; defaultValue when missing or not a number.
    int ReadInteger(const AnsiString& section, const AnsiString& ident, int defaultValue) const;
    /// An integer value other than 0; defaultValue when missing or not a number.
    bool ReadBool(const AnsiString& section, const AnsiString& ident, bool defaultValue) const;

    /// Key names of a section, in file order.
    std::vector<AnsiString> ReadSection(const AnsiString& section) const;
    /// Section names, in file order.
    std::vector<AnsiString> ReadSections() const;
    /// "name=value" lines of a section, in file order.
    std::vector<AnsiString> ReadSectionValues(const AnsiString& section) const;

    bool SectionExists(const AnsiString& section) const;
    bool ValueExists(const AnsiString& section, const AnsiString& ident) const;
    /// The line of the file (from 1) that gave a key its value; 0 when the key is missing.
    int LineOf(const AnsiString& section, const AnsiString& ident) const;

private:
    struct Entry {
        AnsiString name;
        AnsiString value;
        int line = 0;
    };
    struct Section {
        AnsiString name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> index; // upper-cased name -> entry
    };

    TIniFile() = default;
    void Parse(const std::string& bytes);
    void ParseLine(std::string_view line, int number, Section*& current);
    const Section* FindSection(const AnsiString& section) const;
    const Entry* FindEntry(const AnsiString& section, const AnsiString& ident) const;

    std::string m_fileName;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t> m_index; // upper-cased name -> section
};

} // namespace kvtr
