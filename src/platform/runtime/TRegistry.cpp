/*
 * Answers registry queries from an INI file whose sections name a key by root and path and whose
 * name=value lines are the key's values. OpenKeyReadOnly resolves a path against the open key with
 * FullPath, rereads the file, and asks Find which section holds that key. On success it keeps the
 * parsed file, the path and the section name, and ValueExists, ReadString and GetValueNames read
 * only that kept copy. CloseKey drops all three, and SetRootKey calls it when the root changes.
 */
#include "platform/runtime/TRegistry.h"

#include <cstdlib>

namespace kvtr {

namespace {

// One "\" between names and none at either end; upper-cased for comparing.
enum class Case { Keep, Upper };
// Runs of backslashes collapse to one, and leading and trailing ones vanish: "\Software\\VXR\"
// gives "SOFTWARE\VXR". A pending separator is written only before the next name character, which
// drops trailing ones; one seen while result is empty is ignored, which drops leading ones. Only
// ASCII a–z are upper-cased.
std::string NormalizePath(std::string_view path, Case letterCase = Case::Upper)
{
    std::string result;
    bool separator = false;
    for (char c : path) {
        if (c == '\\') {
            separator = !result.empty();
            continue;
        }
        if (separator) {
            result += '\\';
            separator = false;
        }
        result += (letterCase == Case::Upper && c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    return result;
}

// Compares the whole, already upper-cased first path component against the long and short
// spellings; on no match root is left unchanged.
bool RootFromName(const std::string& name, HKEY& root)
{
    struct RootName {
        const char* name;
        HKEY root;
    };
    static const RootName names[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"HKCR", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER}, {"HKCU", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS}, {"HKU", HKEY_USERS},
    };
    for (const RootName& n : names)
        if (name == n.name) {
            root = n.root;
            return true;
        }
    return false;
}

} // namespace

// A variable that is set but empty falls back to the default path.
std::string TRegistry::StoreFileName()
{
    const char* path = std::getenv("KVTR_REGISTRY");
    return path && *path ? path : "/etc/kvtr/registry.ini";
}

void TRegistry::SetRootKey(HKEY rootKey)
{
    // The same root keeps the open key; any other root closes it first, because m_currentPath and
    // m_section belong to the old root.
    if (m_rootKey == rootKey)
        return;
    CloseKey();
    m_rootKey = rootKey;
}

std::string TRegistry::FullPath(const std::string& key) const
{
    const std::string path = NormalizePath(key, Case::Keep);
    // A leading backslash, no open key, or the root being the open key all mean the path is taken
    // from the root. Case is kept, so with "Software" open, "VXR\" gives "Software\VXR" and ""
    // gives "Software".
    if ((!key.empty() && key.front() == '\\') || !m_open || m_currentPath.empty())
        return path;
    return path.empty() ? m_currentPath : m_currentPath + "\\" + path;
}

// An exact match returns at once with its section. A section below the path only marks the key as
// existing, leaving found.section empty, so the key has no values: for path "SOFTWARE\VXR",
// [HKLM\Software\VXR\Quorvel] counts, while "SOFTWARE\VX" fails, because the next character must
// be a backslash.
TRegistry::Found TRegistry::Find(const TIniFile& store, const std::string& fullPath) const
{
    const std::string path = NormalizePath(fullPath);
    Found found;
    found.exists = path.empty(); // the root itself always exists
    for (const AnsiString& section : store.ReadSections()) {
        const std::string normalized = NormalizePath(section);
        const std::size_t slash = normalized.find('\\');
        HKEY root = 0;
        if (!RootFromName(normalized.substr(0, slash), root) || root != m_rootKey)
            continue;
        const std::string keyPath = slash == std::string::npos ? std::string() : normalized.substr(slash + 1);
        if (keyPath == path) {
            found.exists = true;
            found.section = section;
            return found;
        }
        if (keyPath.size() > path.size() && keyPath.compare(0, path.size(), path) == 0
            && (path.empty() || keyPath[path.size()] == '\\'))
            found.exists = true;
    }
    return found;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    const std::string path = FullPath(key);
    TIniFile store(StoreFileName());
    const Found found = Find(store, path);
    if (!found.exists)
        return false;
    m_open = true;
    m_currentPath = path;
    m_section = found.section;
    // The store is moved in only after the key is found, so a failed open leaves the previous key
    // open and unchanged.
    m_store = std::move(store);
    return true;
}

bool TRegistry::OpenKey(const std::string& key, bool)
{
    return OpenKeyReadOnly(key);
}

void TRegistry::CloseKey()
{
    m_open = false;
    m_currentPath.clear();
    m_section.clear();
    m_store.reset();
}

bool TRegistry::KeyExists(const std::string& key) const
{
    // Reads the file afresh and keeps nothing, so the open key and its kept copy are untouched.
    return Find(TIniFile(StoreFileName()), FullPath(key)).exists;
}

bool TRegistry::ValueExists(const std::string& name) const
{
    return m_open && !m_section.empty() && m_store->ValueExists(m_section, name);
}

AnsiString TRegistry::ReadString(const std::string& name) const
{
    return ValueExists(name) ? m_store->ReadString(m_section, name, "") : AnsiString();
}

std::vector<AnsiString> TRegistry::GetValueNames() const
{
    return m_open && !m_section.empty() ? m_store->ReadSection(m_section) : std::vector<AnsiString>();
}

} // namespace kvtr
