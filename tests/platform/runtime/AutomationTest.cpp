/*
 * Tests late-bound automation: objects made by ProgID are then called through Variant by name.
 * They come either from in-process factories registered with RegisterProgID, or from shared
 * libraries listed in an ini registry file named by KVTR_REGISTRY and searched along
 * KVTR_LIBRARY_PATH. The fixture registers a Counter factory for each test and uses EnvGuard to
 * restore both variables afterwards, so a test can point them at files in its own temporary
 * folder. OleErrorOf turns an EOleError into its message so that the text can be checked.
 */
#include <kvtr/Automation.h>

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace kvtr;

namespace kvtr {
// Lets test failures show a readable value.
void PrintTo(const Variant& value, std::ostream* out)
{
    *out << value.Debug();
}
} // namespace kvtr

namespace {

// An in-process object: a counter with a read-only and a writable property.
class Counter : public AutomationObject {
public:
    // Methods and properties are registered by name. They all share m_value, which starts at 0.
    Counter()
    {
        AddMethod("Next", [this](std::vector<Variant>& args) {
            // Starting from 0, Next() gives 1 and then Next(5) gives 6.
            m_value += args.empty() ? 1 : args[0].ToInt();
            return Variant(m_value);
        });
        // QueryData(var Code, var Result): fills Result, upper-cases Code, answers True.
        AddMethod("QueryData", [](std::vector<Variant>& args) {
            // Writes into the argument vector. A caller sees these writes only through CallRef or
            // CallVars.
            args.at(1) = "found " + args.at(0).ToString();
            args.at(0) = "CODE";
            return Variant(true);
        });
        // args.at(5) throws std::out_of_range when there are fewer than six arguments, providing a
        // standard exception to be wrapped.
        AddMethod("Fail", [](std::vector<Variant>& args) -> Variant { return args.at(5); });
        // Value has a getter and a setter, while Kind has only a getter, so Put("Kind") raises.
        AddProperty("Value", [this] { return Variant(m_value); }, [this](const Variant& v) { m_value = v.ToInt(); });
        AddProperty("Kind", [] { return Variant("counter"); });
    }

private:
    int m_value = 0;
};

// Keeps the environment variables a test changes and restores them afterwards.
class EnvGuard {
public:
    // Remembers whether the variable existed, and if so its text, at construction.
    explicit EnvGuard(const char* name)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
    }
    // A variable that was absent is unset again rather than set to an empty string.
    ~EnvGuard()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    void Set(const std::string& value) { setenv(m_name, value.c_str(), 1); }

private:
    // Kept as a pointer, so the name must outlive the guard; the fixture passes string literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Any other exception propagates. When nothing is thrown, the marker text makes message
// comparisons fail visibly.
template <class F>
std::string OleErrorOf(F&& action)
{
    try {
        action();
    } catch (const EOleError& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

class AutomationTest : public ::testing::Test {
protected:
    // Registered afresh for each test and removed in TearDown, so no test sees another's
    // registration.
    void SetUp() override { RegisterProgID("Test.Counter", [] { return std::make_shared<Counter>(); }); }
    void TearDown() override { UnregisterProgID("Test.Counter"); }

    // Registers ProgIDs in a registry file of the test's own folder.
    void Registry(const std::string& bytes) { m_registry.Set(m_dir.Write("registry.ini", bytes)); }

    test::TempDir m_dir;
    // Both guards read the environment when the fixture is built and restore it when the fixture
    // is destroyed.
    EnvGuard m_registry{"KVTR_REGISTRY"};
    EnvGuard m_libraryPath{"KVTR_LIBRARY_PATH"};
};

} // namespace

// ProgIDs and member names match regardless of case. Calls and property reads are interchangeable:
// after Put("value", 40), Get("next") runs Next and gives 41.
TEST_F(AutomationTest, CallsAndPropertiesByNameWithoutRegardToCase)
{
    const Variant counter = CreateOleObject("test.COUNTER");
    ASSERT_EQ(counter.Type(), VarType::Dispatch);
    EXPECT_EQ(counter.Call("Next").ToInt(), 1);
    EXPECT_EQ(counter.Call("NEXT", {5}).ToInt(), 6);
    counter.Put("value", 40);
    EXPECT_EQ(counter.Get("Value").ToInt(), 40);
    EXPECT_EQ(counter.Call("Kind").ToString(), "counter"); // a call without arguments reads a property
    EXPECT_EQ(counter.Get("next").ToInt(), 41);             // and a property read may call an operation

    const Variant same = counter; // objects are shared, not copied
    same.Put("Value", 1);
    EXPECT_EQ(counter.Get("Value").ToInt(), 1);
}

// Unknown members, writing a read-only property and passing arguments to a property all raise
// EOleError.
TEST_F(AutomationTest, UnknownNamesAndFailingCallsRaiseOleErrors)
{
    const Variant counter = CreateOleObject("Test.Counter");
    EXPECT_EQ(OleErrorOf([&] { counter.Call("Missing"); }), "Method 'Missing' not supported by automation object");
    EXPECT_THROW(counter.Get("Missing"), EOleError);
    EXPECT_THROW(counter.Put("Missing", 1), EOleError);
    EXPECT_THROW(counter.Put("Kind", "x"), EOleError);
    EXPECT_THROW(counter.Call("Kind", {1}), EOleError);
    EXPECT_THROW(counter.Call("Fail"), EOleError); // a standard exception inside becomes an automation error

    // An empty variant, an integer, a string that happens to be a ProgID, and an array are all
    // rejected as call targets.
    for (const Variant& notAnObject : {Variant(), Variant(5), Variant("Test.Counter"), VarArrayOf({1})}) {
        EXPECT_THROW(notAnObject.Call("Next"), EOleError) << notAnObject.Debug();
        EXPECT_THROW(notAnObject.Get("Value"), EOleError);
        EXPECT_THROW(notAnObject.Put("Value", 1), EOleError);
    }
}

// Three calling styles. CallRef writes results back into the vector, Call passes copies so code
// and result stay as they were, and CallVars writes back into the named variables.
TEST_F(AutomationTest, ByReferenceArgumentsReturnWhatTheCalleeWrote)
{
    const Variant counter = CreateOleObject("Test.Counter");
    Variant code = "abc";
    Variant result;

    std::vector<Variant> args{code, result};
    EXPECT_TRUE(counter.CallRef("QueryData", args).ToBool());
    EXPECT_EQ(args[0], Variant("CODE"));
    EXPECT_EQ(args[1], Variant("found abc"));

    EXPECT_TRUE(counter.Call("QueryData", {code, result}).ToBool());
    EXPECT_EQ(code, Variant("abc")); // by value: unchanged
    EXPECT_TRUE(result.IsEmpty());

    EXPECT_TRUE(counter.CallVars("QueryData", code, result).ToBool());
    EXPECT_EQ(code, Variant("CODE"));
    EXPECT_EQ(result, Variant("found abc"));
}

// Each registry section names a ProgID with a Library key. The absolute path loads, but that
// library refuses any ProgID other than its own.
TEST_F(AutomationTest, CreatesObjectsFromRegisteredLibraries)
{
    Registry("[HKEY_CLASSES_ROOT\\Fake.Server]\nLibrary=FakeServer.so\n"
             "[HKEY_CLASSES_ROOT\\Fake.Absolute]\nLibrary=" KVTR_FIXTURE_DIR "/FakeServer.so\n");
    // A bare name is found beside the calling program.
    const Variant server = CreateOleObject("FAKE.SERVER");
    EXPECT_EQ(server.Call("Echo", {u"确定"}), Variant(u"确定"));
    EXPECT_EQ(server.Get("Name").ToString(), "fake");
    Variant a = 1, b = "two";
    // CallVars exchanges a and b through the server's Swap.
    EXPECT_EQ(server.CallVars("Swap", a, b).ToInt(), 2);
    EXPECT_EQ(a, Variant("two"));
    EXPECT_EQ(b, Variant(1));
    // The library serves only its own ProgID.
    EXPECT_NE(OleErrorOf([] { CreateOleObject("Fake.Absolute"); }).find("does not create 'Fake.Absolute'"), std::string::npos);
}

// The copied library is not found, and the error names it, until KVTR_LIBRARY_PATH lists its
// folder; the nonexistent first entry is passed over.
TEST_F(AutomationTest, LibrariesAreAlsoSearchedInTheLibraryPath)
{
    const std::string folder = m_dir.Path() + "/libs";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(KVTR_FIXTURE_DIR "/FakeServer.so", folder + "/Relocated.so");
    Registry("[HKEY_CLASSES_ROOT\\Fake.Server]\nLibrary=Relocated.so\n");
    EXPECT_NE(OleErrorOf([] { CreateOleObject("Fake.Server"); }).find("Relocated.so"), std::string::npos);
    m_libraryPath.Set("/nonexistent:" + folder);
    EXPECT_EQ(CreateOleObject("Fake.Server").Call("Echo", {7}).ToInt(), 7);
}

// An unknown ProgID and a section without a Library key both give "Invalid class string". A
// missing file reports its path and the loader's reason, and a library without the factory symbol
// names that symbol.
TEST_F(AutomationTest, CreationFailuresNameTheirCause)
{
    Registry("[HKEY_CLASSES_ROOT\\No.Library]\nLibrary=" KVTR_FIXTURE_DIR "/Missing.so\n"
             "[HKEY_CLASSES_ROOT\\No.Factory]\nLibrary=NoFactory.so\n"
             "[HKEY_CLASSES_ROOT\\No.Value]\nOther=x\n");

    const std::string unknown = OleErrorOf([] { CreateOleObject("Unknown.Class"); });
    EXPECT_NE(unknown.find("Invalid class string"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("Unknown.Class"), std::string::npos) << unknown;
    EXPECT_NE(OleErrorOf([] { CreateOleObject("No.Value"); }).find("Invalid class string"), std::string::npos);

    const std::string missing = OleErrorOf([] { CreateOleObject("No.Library"); });
    EXPECT_NE(missing.find(KVTR_FIXTURE_DIR "/Missing.so"), std::string::npos) << missing;
    EXPECT_NE(missing.find("No such file"), std::string::npos) << missing; // the loader's own reason

    const std::string noFactory = OleErrorOf([] { CreateOleObject("No.Factory"); });
    EXPECT_NE(noFactory.find("NoFactory.so"), std::string::npos) << noFactory;
    EXPECT_NE(noFactory.find("KvtrCreateObject"), std::string::npos) << noFactory;

    // Once the registry points at a file that does not exist, every ProgID from it is unknown.
    m_registry.Set(m_dir.File("no-registry.ini"));
    EXPECT_NE(OleErrorOf([] { CreateOleObject("No.Factory"); }).find("Invalid class string"), std::string::npos);
}
