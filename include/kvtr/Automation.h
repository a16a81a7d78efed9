#pragma once
// Late-bound automation: objects called by operation name, held in Variants.

#include <kvtr/Export.h>
#include <kvtr/Variant.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvtr {

/// An automation object. Names are matched without regard to case.
/// Arguments are passed in a vector the callee may change: that is how
/// by-reference ("var") arguments return values to the caller.
class KVTR_API IAutomation {
public:
    virtual ~IAutomation();
    /// Calls an operation; raises EOleError for an unknown name.
    virtual Variant Invoke(const std::string& name, std::vector<Variant>& args) = 0;
    /// Reads a property; raises EOleError for an unknown name.
    virtual Variant GetProperty(const std::string& name) = 0;
    /// Writes a property; raises EOleError for an unknown name.
    virtual void SetProperty(const std::string& name, const Variant& value) = 0;
};

/// A convenient base for automation objects: operations and properties are
/// registered by name in the constructor. As with a late-bound call, Invoke of a
/// name that is only a property, without arguments, reads the property, and
/// GetProperty of a name that is only an operation calls it without arguments.
/// A standard exception raised by an operation reaches the caller as EOleError.
class KVTR_API AutomationObject : public IAutomation {
public:
    using Method = std::function<Variant(std::vector<Variant>& args)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;

    Variant Invoke(const std::string& name, std::vector<Variant>& args) override;
    Variant GetProperty(const std::string& name) override;
    void SetProperty(const std::string& name, const Variant& value) override;

protected:
    void AddMethod(const std::string& name, Method method);
    void AddProperty(const std::string& name, Getter getter, Setter setter = {});

private:
    std::map<std::string, Method> m_methods;    // keys upper-cased
    std::map<std::string, Getter> m_getters;
    std::map<std::string, Setter> m_setters;
};

/// The factory a shared library exports for the ProgIDs it serves:
///   extern "C" KVTR_API kvtr::IAutomation* KvtrCreateObject(const char* progId);
/// It returns a new object (owned by the caller) or nullptr for a ProgID it does not serve.
using AutomationFactory = IAutomation* (*)(const char* progId);
inline constexpr const char* AutomationFactoryName = "KvtrCreateObject";

/// Creates an object by ProgID (without regard to case): an in-process registration
/// first, else the registry stand-in's key HKEY_CLASSES_ROOT\<ProgID> whose value
/// "Library" names the shared library. A relative library name is looked up beside
/// the module that calls CreateOleObject, then beside the platform runtime, then in
/// the folders of $KVTR_LIBRARY_PATH (separated by ":"). The library stays loaded.
/// Raises EOleError for an unknown ProgID ("Invalid class string"), a library that
/// cannot be loaded (naming its path and the loader's reason), a library without
/// the factory, or a factory that does not serve the ProgID.
KVTR_API Variant CreateOleObject(const std::string& progId);

/// Registers a factory for a ProgID inside this process (tests, the host's own objects).
KVTR_API void RegisterProgID(const std::string& progId, std::function<std::shared_ptr<IAutomation>()> factory);
KVTR_API void UnregisterProgID(const std::string& progId);

} // namespace kvtr
