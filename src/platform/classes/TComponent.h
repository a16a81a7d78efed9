#pragma once

#include "platform/classes/PropertyTable.h"
#include "platform/classes/TPersistent.h"
#include "platform/runtime/TSet.h"

#include <kvtr/Exception.h>
#include <kvtr/Variant.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kvtr {

/// A component name that is invalid or already used within the same owner.
KVTR_DECLARE_EXCEPTION(EComponentError, Exception)

enum TComponentStateElem { csLoading, csReading, csWriting, csDestroying, csDesigning, csUpdating };
using TComponentState = TSet<TComponentStateElem>;
enum TOperation { opInsert, opRemove };

/// A named object that owns other components and frees them with itself.
class KVTR_API TComponent : public TPersistent {
    KVTR_PUBLISHED
public:
    /// Registers with owner (may be null). A component created while its owner is loading is
    /// loading too, until the owner runs Loaded on its components.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    const AnsiString& Name() const { return m_name; }
    /// Raises EComponentError when another component of the same owner has the name.
    virtual void SetName(const AnsiString& name);
    std::intptr_t Tag() const { return m_tag; }
    void SetTag(std::intptr_t tag) { m_tag = tag; }

    TComponent* Owner() const { return m_owner; }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    /// Owned components in creation order.
    TComponent* Components(int index) const;
    const std::vector<TComponent*>& ComponentList() const { return m_components; }
    /// Position within the owner's list, -1 without owner.
    int ComponentIndex() const;
    /// The owned component of that name, without regard to case; null when none.
    TComponent* FindComponent(std::string_view name) const;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    /// Frees every owned component, last created first.
    void DestroyComponents();

    TComponentState ComponentState() const { return m_state; }
    bool IsLoading() const { return m_state.Contains(csLoading); }
    bool IsDestroying() const { return m_state.Contains(csDestroying); }
    /// Marks this component (and those it owns) as being read from a form description.
    void BeginLoading();
    /// Marks the component designed (csDesigning), as a designer would.
    void SetDesigning(bool designing);
    /// Ends loading; called for every owned component once its owner is complete.
    virtual void Loaded();

    /// Asks for Notification(this, opRemove) on component when this one is freed, and the reverse.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    /// Marks the component as being destroyed (csDestroying) and makes guards empty.
    void Destroying();
    void BeforeDestruction() override;

    /// The token a TComponentGuard holds: it points to this component until destruction starts.
    const std::shared_ptr<TComponent*>& LifeToken() const;

protected:
    /// Called when a component is inserted into or removed from this owner, and when a component
    /// this one asked to be told about is freed. Overrides call the inherited operation first.
    virtual void Notification(TComponent* component, TOperation operation);
    void SetComponentState(TComponentState state) { m_state = state; }

private:
    void ValidateRename(const AnsiString& newName) const;

    AnsiString m_name;
    std::intptr_t m_tag = 0;
    TComponent* m_owner = nullptr;
    TComponentState m_state;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_freeNotifies;
    mutable std::shared_ptr<TComponent*> m_lifeToken;
};

/// A weak reference to a component (Qt's QPointer pattern): empty once the component starts
/// being destroyed. Use it around handlers that may free their sender.
template <typename T>
class TComponentGuard {
public:
    TComponentGuard() = default;
    explicit TComponentGuard(T* component)
        : m_token(component ? component->LifeToken() : nullptr)
    {
    }
    T* Get() const { return m_token && *m_token ? static_cast<T*>(*m_token) : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

private:
    std::shared_ptr<TComponent*> m_token;
};

} // namespace kvtr
