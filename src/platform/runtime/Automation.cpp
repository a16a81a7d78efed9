/*
 * Creates late-bound automation objects by ProgID and dispatches calls on them by name.
 * CreateOleObject first looks in a process-wide table filled by RegisterProgID. Failing that, it
 * reads a Library value under the ProgID's key in HKEY_CLASSES_ROOT, resolves that name against a
 * list of folders, loads the shared library and asks its exported factory for the object.
 * AutomationObject keeps separate maps of methods, getters and setters: AddMethod and AddProperty
 * fill them, and Invoke, GetProperty and SetProperty read them. Every name is upper-cased both
 * when stored and when looked up, so ProgIDs and member names match without regard to ASCII case.
 */
#include <kvtr/Automation.h>

#include "platform/runtime/TRegistry.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace kvtr {

namespace {

// Only ASCII a-z change; bytes of 0x80 and above pass through untouched, so a double-byte name
// keeps its bytes.
std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return text;
}

[[noreturn]] void RaiseUnknownName(const std::string& name)
{
    throw EOleError("Method '" + name + "' not supported by automation object");
}

using Factory = std::function<std::shared_ptr<IAutomation>()>;

struct ProgIdTable {
    std::mutex mutex;
    std::map<std::string, Factory> factories; // keys upper-cased
};

ProgIdTable& InProcessTable()
{
    static ProgIdTable table;
    return table;
}

// The folder of the shared object (or program) that holds an address.
std::string FolderOf(const void* address)
{
    // An empty result means dladdr could not name an object holding the address; LibraryFolders
    // then skips it.
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code error;
    // canonical resolves symbolic links, so a library reached through a link is searched for
    // beside its real file; when that fails, the name's own parent is used as given.
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname).parent_path().string() : file.parent_path().string();
}

// Where a relative library name is looked for: beside the calling module, beside this
// runtime, then in every folder of $KVTR_LIBRARY_PATH (separated by ":").
std::vector<std::string> LibraryFolders(const void* caller)
{
    std::vector<std::string> folders;
    const auto add = [&folders](const std::string& folder) {
        // Empty folders and repeats are dropped, so a KVTR_LIBRARY_PATH of 'a::b:a' adds only a
        // and b.
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    add(FolderOf(caller));
    // The address of CreateOleObject lies in this runtime, which gives the runtime's own folder.
    add(FolderOf(reinterpret_cast<const void*>(&CreateOleObject)));
    if (const char* list = std::getenv("KVTR_LIBRARY_PATH")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            add(std::string(rest.substr(0, colon)));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return folders;
}

std::string ResolveLibrary(const std::string& library, const void* caller)
{
    if (std::filesystem::path(library).is_absolute())
        return library;
    const std::vector<std::string> folders = LibraryFolders(caller);
    for (const std::string& folder : folders) {
        const std::string candidate = (std::filesystem::path(folder) / library).string();
        std::error_code error;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    // When no candidate exists, the path in the first folder is returned, so the load error below
    // names that file; with no folders at all, the bare name goes to dlopen's own search.
    return folders.empty() ? library : (std::filesystem::path(folders.front()) / library).string();
}

Variant CreateFromLibrary(const std::string& progId, const std::string& library, const void* caller)
{
    const std::string path = ResolveLibrary(library, caller);
    // The library stays loaded: the objects it creates may outlive any handle we hold.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw EOleError("Cannot load library '" + path + "' of ProgID '" + progId + "': " + (reason ? reason : "unknown error"));
    }
    const auto factory = reinterpret_cast<AutomationFactory>(dlsym(handle, AutomationFactoryName));
    if (!factory) {
        dlclose(handle);
        throw EOleError("Library '" + path + "' of ProgID '" + progId + "' has no factory " + AutomationFactoryName);
    }
    // The factory receives the ProgID and returns null for one it does not create.
    IAutomation* object = factory(progId.c_str());
    if (!object)
        throw EOleError("Class not registered: library '" + path + "' does not create '" + progId + "'");
    return Variant(std::shared_ptr<IAutomation>(object));
}

} // namespace

IAutomation::~IAutomation() = default;

Variant AutomationObject::Invoke(const std::string& name, std::vector<Variant>& args)
{
    // Methods are looked up first; a name found only among getters is read as a property only when
    // args is empty, so passing one argument to a getter-only name raises the unknown-name error.
    const std::string key = UpperCase(name);
    // As with a late-bound call, an operation without arguments may also read a property.
    const auto method = m_methods.find(key);
    if (method == m_methods.end()) {
        const auto getter = m_getters.find(key);
        if (getter == m_getters.end() || !args.empty())
            RaiseUnknownName(name);
        return getter->second();
    }
    try {
        return method->second(args);
    } catch (const Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw EOleError(e.what());
    }
}

Variant AutomationObject::GetProperty(const std::string& name)
{
    const auto getter = m_getters.find(UpperCase(name));
    if (getter != m_getters.end())
        return getter->second();
    std::vector<Variant> none;
    return Invoke(name, none);
}

void AutomationObject::SetProperty(const std::string& name, const Variant& value)
{
    const std::string key = UpperCase(name);
    const auto setter = m_setters.find(key);
    // A name with a getter but no setter raises a read-only error rather than the unknown-name
    // error.
    if (setter == m_setters.end()) {
        if (m_getters.count(key))
            throw EOleError("Property '" + name + "' is read-only");
        RaiseUnknownName(name);
    }
    setter->second(value);
}

void AutomationObject::AddMethod(const std::string& name, Method method)
{
    m_methods[UpperCase(name)] = std::move(method);
}

void AutomationObject::AddProperty(const std::string& name, Getter getter, Setter setter)
{
    // A null getter or setter leaves any one already registered under the name in place, so a
    // setter can be added by a second call.
    const std::string key = UpperCase(name);
    if (getter)
        m_getters[key] = std::move(getter);
    if (setter)
        m_setters[key] = std::move(setter);
}

void RegisterProgID(const std::string& progId, std::function<std::shared_ptr<IAutomation>()> factory)
{
    ProgIdTable& table = InProcessTable();
    std::lock_guard lock(table.mutex);
    // Registering the same ProgID again, in any letter case, replaces the earlier factory.
    table.factories[UpperCase(progId)] = std::move(factory);
}

void UnregisterProgID(const std::string& progId)
{
    ProgIdTable& table = InProcessTable();
    std::lock_guard lock(table.mutex);
    table.factories.erase(UpperCase(progId));
}

// noinline keeps this a real call, so the return address read below lies in the module that called
// CreateOleObject, whose folder is searched first for the library.
__attribute__((noinline)) Variant CreateOleObject(const std::string& progId)
{
    const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
    // The factory is copied out and called after the lock is released, so it may itself call
    // RegisterProgID or CreateOleObject without blocking on the mutex.
    Factory factory;
    {
        ProgIdTable& table = InProcessTable();
        std::lock_guard lock(table.mutex);
        const auto it = table.factories.find(UpperCase(progId));
        if (it != table.factories.end())
            factory = it->second;
    }
    if (factory) {
        Variant object(factory());
        // A factory result the Variant does not hold as a dispatch object is reported as an
        // unregistered class.
        if (object.Type() != VarType::Dispatch)
            throw EOleError("Class not registered: '" + progId + "'");
        return object;
    }
    TRegistry registry;
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    const AnsiString library = registry.OpenKeyReadOnly("\\" + progId) ? registry.ReadString("Library") : AnsiString();
    if (library.empty())
        throw EOleError("Invalid class string: ProgID '" + progId + "' is not registered");
    return CreateFromLibrary(progId, library, caller);
}

} // namespace kvtr
