/*
 * Tests the file-backed registry reader. The fixture writes an INI-style store whose section
 * headers are full key paths under a root name, and points KVTR_REGISTRY at it; the former value
 * of the variable is put back afterward. TRegistry opens a key under a chosen root and reads its
 * values. Paths match without regard to case or extra backslashes, HKLM stands for the same root
 * as HKEY_LOCAL_MACHINE, and the store is read again at each OpenKeyReadOnly. A missing or broken
 * store has no keys, and with the variable unset the store falls back to a fixed system path.
 */
#include "platform/runtime/TRegistry.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace kvtr;

namespace {

// Holds headers under the long and short root names, one under another root, and two headers that
// are not key paths. Inside the first key there is also a line without '='.
const char* const Store =
    "; registry of a test machine\n"
    "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\n"
    "ClientPath=/opt/quorvel/client/\n"
    "ProfileType=0\n"
    "Empty=\n"
    "garbage line\n"
    "[HKLM\\Software\\PLMQ\\Zelvorin]\n"
    "GoAhead=Y\n"
    "[HKEY_CLASSES_ROOT\\Fake.Server]\n"
    "Library=FakeServer.so\n"
    "[not a key path\n"
    "[]\n";

// Points the registry at a file of the test's own folder for the test's lifetime.
class TRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saves the value only when the variable is set, so TearDown can tell unset from empty and
        // restore the exact state.
        if (const char* old = std::getenv("KVTR_REGISTRY"))
            m_old = old;
        Use(Store);
    }
    void TearDown() override
    {
        if (m_old)
            setenv("KVTR_REGISTRY", m_old->c_str(), 1);
        else
            unsetenv("KVTR_REGISTRY");
    }
    // Writes the bytes to registry.ini in the test's folder and points the variable at that path.
    // Later calls overwrite the same file.
    void Use(const std::string& bytes) { setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", bytes).c_str(), 1); }

    test::TempDir m_dir;
    // Stays empty when the variable was unset before the test.
    std::optional<std::string> m_old;
};

} // namespace

TEST_F(TRegistryTest, ReadsValuesOfAnOpenKey)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\VXR\\Quorvel"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "/opt/quorvel/client/");
    EXPECT_EQ(reg.ReadString("profiletype"), "0");
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_FALSE(reg.ValueExists("ServerPath"));
    EXPECT_EQ(reg.ReadString("ServerPath"), "");
    // Names come in store order with their stored spelling, and the line without '=' is not a
    // value.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<AnsiString>{"ClientPath", "ProfileType", "Empty"}));
    // With no key open, reads find nothing and return an empty string instead of throwing.
    reg.CloseKey();
    EXPECT_FALSE(reg.ValueExists("ClientPath"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "");
}

TEST_F(TRegistryTest, KeyPathsMatchWithoutRegardToCaseOrLeadingSeparator)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Leading, trailing and doubled backslashes are all ignored when paths are matched.
    for (const char* path : {"SOFTWARE\\vxr\\QUORVEL", "\\Software\\VXR\\Quorvel", "Software\\VXR\\Quorvel\\",
                             "\\\\Software\\\\VXR\\Quorvel"}) {
        ASSERT_TRUE(reg.OpenKeyReadOnly(path)) << path;
        EXPECT_EQ(reg.ReadString("CLIENTPATH"), "/opt/quorvel/client/") << path;
        reg.CloseKey();
    }
    // HKLM is the short name of the same root.
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\PLMQ\\Zelvorin"));
    EXPECT_EQ(reg.ReadString("GoAhead"), "Y");
}

TEST_F(TRegistryTest, MissingKeysAndOtherRootsAreNotFound)
{
    TRegistry reg;
    // A new TRegistry starts at HKEY_CURRENT_USER, which has no keys in this store.
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\VXR\\Quorvel"));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\VXR\\Other"));
    // Only a full path opens a key. A deeper path and a cut-short name both fail, and a failed
    // open leaves no key to read.
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\VXR\\Quorvel\\Deeper"));
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\VXR\\Quorv"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "");
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    EXPECT_TRUE(reg.OpenKeyReadOnly("fake.server"));
    EXPECT_EQ(reg.ReadString("Library"), "FakeServer.so");
}

TEST_F(TRegistryTest, ParentKeysExistAndRelativePathsFollowTheOpenKey)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Any leading run of whole parts of a stored path exists as a key, even without a section of
    // its own. Opening such a key shows no values.
    EXPECT_TRUE(reg.KeyExists("Software"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\VXR"));
    EXPECT_FALSE(reg.KeyExists("Software\\VX"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software"));
    EXPECT_FALSE(reg.ValueExists("ClientPath"));
    // Without a leading backslash a path is taken relative to the open key; with one it starts
    // again at the root.
    EXPECT_TRUE(reg.KeyExists("VXR\\Quorvel"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("VXR\\Quorvel"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\VXR\\Quorvel");
    EXPECT_EQ(reg.ReadString("ClientPath"), "/opt/quorvel/client/");
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\PLMQ\\Zelvorin"));
    EXPECT_EQ(reg.ReadString("GoAhead"), "Y");
}

TEST_F(TRegistryTest, TheFileIsReadAgainAtEveryOpen)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\VXR\\Quorvel"));
    Use("[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=/srv/new/\n");
    EXPECT_EQ(reg.ReadString("ClientPath"), "/opt/quorvel/client/"); // the open key keeps what it read
    // Opening again reads the rewritten file.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\VXR\\Quorvel"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "/srv/new/");
}

TEST_F(TRegistryTest, AMissingOrBrokenFileHasNoKeys)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    setenv("KVTR_REGISTRY", m_dir.File("missing.ini").c_str(), 1);
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\VXR\\Quorvel"));
    EXPECT_FALSE(reg.KeyExists("Software"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "");

    // Contains NUL bytes, a key with a NUL in its name, and bytes above 0x7F. The length comes
    // from sizeof minus the terminator, because building the string from a bare pointer would stop
    // at the first NUL.
    const char broken[] = "\0\xFF[\x01\\]\n=\n[HKEY_LOCAL_MACHINE\\\0]\nx=\xFE\n";
    Use(std::string(broken, sizeof broken - 1));
    EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\VXR\\Quorvel"));
}

TEST_F(TRegistryTest, TheStoreDefaultsToTheSystemFile)
{
    // With the variable unset the store is the fixed system path; once it is set, its value is
    // used as given.
    unsetenv("KVTR_REGISTRY");
    EXPECT_EQ(TRegistry::StoreFileName(), "/etc/kvtr/registry.ini");
    setenv("KVTR_REGISTRY", "/tmp/elsewhere.ini", 1);
    EXPECT_EQ(TRegistry::StoreFileName(), "/tmp/elsewhere.ini");
}
