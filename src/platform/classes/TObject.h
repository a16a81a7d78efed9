#pragma once
// The root of every class whose published properties can be reached by name.

#include <kvtr/Export.h>

#include <string_view>

namespace kvtr {

class PropertyTable;

/// Declares the published property table of a class and the virtual accessor that returns it.
/// Put it at the top of the class; it leaves the access at public.
#define KVTR_PUBLISHED                                                                  \
public:                                                                                 \
    static const ::kvtr::PropertyTable& Published();                                    \
    const ::kvtr::PropertyTable& Properties() const override { return Published(); }

class KVTR_API TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    /// The table of this class ("TObject", no properties).
    static const PropertyTable& Published();
    /// The table of the object's own class: its class name, parents and published properties.
    virtual const PropertyTable& Properties() const;

    /// The class name as the original toolkit reports it ("TEdit", "TfrmKvtr58").
    const char* ClassName() const;
    /// True when the object's class or one of its ancestors has this name (without regard to case).
    bool InheritsFrom(std::string_view className) const;

    /// Called by CreateComponent after the most derived constructor has finished.
    virtual void AfterConstruction() { }
    /// Called by Free before any destructor runs, while the object is still whole.
    virtual void BeforeDestruction() { }

    /// Runs BeforeDestruction and deletes the object (the way objects of this layer are freed).
    void Free();
};

/// Frees the object and clears the pointer; a null pointer is left alone.
template <typename T>
void FreeAndNil(T*& object)
{
    T* doomed = object;
    object = nullptr;
    if (doomed)
        doomed->Free();
}

/// Creates an object and then runs its AfterConstruction (forms fire OnCreate there).
template <typename T, typename... Args>
T* CreateComponent(Args&&... args)
{
    T* object = new T(static_cast<Args&&>(args)...);
    object->AfterConstruction();
    return object;
}

} // namespace kvtr
