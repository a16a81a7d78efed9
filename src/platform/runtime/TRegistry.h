#pragma once
// Read-only access to the registry stand-in: a text file of key sections and name=value lines.

#include <kvtr/Variant.h>

#include "platform/runtime/TIniFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvtr {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

/// The registry, read only. The store is a text file whose sections name a key
/// by its full path and whose lines are the key's string values:
///
///     [HKEY_LOCAL_MACHINE\Software\VXR\Quorvel]
///     ClientPath=/opt/quorvel/client/
///
/// The roots may also be written HKLM, HKCR, HKCU. Key paths and value names are
/// matched without regard to ASCII case; a key also exists when only keys below it
/// are written. The file is $KVTR_REGISTRY, else /etc/kvtr/registry.ini, and it is
/// read again at every open, so settings are always current. A missing file has no keys.
class TRegistry {
public:
    TRegistry() = default;

    HKEY RootKey() const { return m_rootKey; }
    /// Changes the root and closes the open key.
    void SetRootKey(HKEY rootKey);

    /// Opens a key: a path starting with "\" is taken from the root, any other path
    /// from the open key (from the root when none is open). False when the key is missing.
    bool OpenKeyReadOnly(const std::string& key);
    /// The same as OpenKeyReadOnly: keys are never created, so canCreate changes nothing.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    /// Path of the open key below the root, without a leading "\"; empty when none is open.
    const std::string& CurrentPath() const { return m_currentPath; }

    /// Whether a key exists (a relative path is taken from the open key).
    bool KeyExists(const std::string& key) const;
    /// Whether the open key has the value.
    bool ValueExists(const std::string& name) const;
    /// A string value of the open key, as the bytes written in the file; "" when missing.
    AnsiString ReadString(const std::string& name) const;
    /// Value names of the open key, in file order.
    std::vector<AnsiString> GetValueNames() const;

    /// The file that holds the registry.
    static std::string StoreFileName();

private:
    struct Found {
        bool exists = false;
        std::string section; // the section that holds the key's values; empty when it has none
    };
    std::string FullPath(const std::string& key) const;
    Found Find(const TIniFile& store, const std::string& path) const;

    HKEY m_rootKey = HKEY_CURRENT_USER;
    std::string m_currentPath;
    bool m_open = false;
    std::optional<TIniFile> m_store; // the file as read when the key was opened
    std::string m_section;
};

} // namespace kvtr
