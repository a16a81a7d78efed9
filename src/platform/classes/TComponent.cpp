/*
 * Keeps a tree of named components in which each owner holds its children in creation order and
 * frees them with itself. Names are unique within an owner, compared without regard to ASCII case.
 * Insertion and removal notify the owner and its other children. Free notifications are stored on
 * both sides, so either component can drop the link. Destruction runs in a fixed order: mark the
 * subtree destroying and empty the guards, notify linked components, free the children last first,
 * and finally detach from the owner.
 */
#include "platform/classes/TComponent.h"

#include <algorithm>

namespace kvtr {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // A length mismatch fails at once; letters are then compared after uppercasing ASCII only.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool IsIdentifier(std::string_view name)
{
    if (name.empty())
        return false;
    // Accepts ASCII letters or an underscore first, then digits as well: "Button1" passes,
    // "1Button" and "a-b" fail.
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(name[0]))
        return false;
    return std::all_of(name.begin() + 1, name.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void EraseOne(std::vector<TComponent*>& list, TComponent* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

} // namespace

const PropertyTable& TComponent::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TComponent", TPersistent::Published(), {
        Property::Str("Name", &TComponent::Name, &TComponent::SetName, "TComponentName"),
        Property::Int("Tag", &TComponent::Tag, &TComponent::SetTag),
    });
    return table;
}

TComponent::TComponent(TComponent* owner)
{
    if (owner) {
        // Copies the owner's loading flags so that a child created during loading waits for Loaded
        // like its owner.
        if (owner->IsLoading())
            m_state << csLoading << csReading;
        // A new component has an empty name, so the duplicate-name check in InsertComponent cannot
        // fire here.
        owner->InsertComponent(this);
    }
}

TComponent::~TComponent()
{
    Destroying();
    // Tell everyone who asked; each removes its link back to us.
    while (!m_freeNotifies.empty()) {
        TComponent* other = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        // Drops the other side's link before notifying it. The RemoveFreeNotification that its
        // Notification runs then finds nothing left to erase in either list.
        EraseOne(other->m_freeNotifies, this);
        other->Notification(this, opRemove);
    }
    // Frees the children before leaving the owner, while this component's own state is still
    // intact.
    DestroyComponents();
    if (m_owner)
        m_owner->RemoveComponent(this);
}

void TComponent::ValidateRename(const AnsiString& newName) const
{
    // An empty name is allowed, and it never collides.
    if (!newName.empty() && !IsIdentifier(newName))
        throw EComponentError("'" + newName + "' is not a valid component name");
    if (m_owner && !newName.empty()) {
        TComponent* same = m_owner->FindComponent(newName);
        // Matching itself is allowed, so renaming "edit1" to "Edit1" passes even though the
        // case-blind search finds this component.
        if (same && same != this)
            throw EComponentError("A component named " + newName + " already exists");
    }
}

void TComponent::SetName(const AnsiString& name)
{
    if (m_name == name)
        return;
    ValidateRename(name);
    m_name = name;
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_components[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!m_owner)
        return -1;
    const auto& list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : m_components)
        if (SameName(c->m_name, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->m_owner == this)
        return;
    // The name check runs before detaching from the old owner, so a clash leaves the component
    // where it was.
    if (!component->m_name.empty() && FindComponent(component->m_name))
        throw EComponentError("A component named " + component->m_name + " already exists");
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    m_components.push_back(component);
    component->m_owner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->m_owner != this)
        return;
    // Notifies before erasing. The siblings hear of the removal while the list is unchanged, and
    // the owner drops any free-notification link to the component.
    Notification(component, opRemove);
    EraseOne(m_components, component);
    // Clearing the owner makes a later destructor skip RemoveComponent.
    component->m_owner = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        TComponent* last = m_components.back();
        // Detach first, so that the component does not try to remove itself again.
        RemoveComponent(last);
        // The component was already detached above, so its destructor finds m_owner null and does
        // not try to remove itself again.
        last->Free();
    }
}

void TComponent::BeginLoading()
{
    m_state << csLoading << csReading;
}

void TComponent::SetDesigning(bool designing)
{
    if (designing)
        m_state << csDesigning;
    else
        m_state >> csDesigning;
    // Applies the same flag to the whole owned subtree.
    for (TComponent* c : m_components)
        c->SetDesigning(designing);
}

void TComponent::Loaded()
{
    // Clears only this component's flags; owned components are not touched.
    m_state >> csLoading >> csReading;
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // Each side is added only when missing, so repeated calls never duplicate a link.
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component) == m_freeNotifies.end())
        m_freeNotifies.push_back(component);
    if (std::find(component->m_freeNotifies.begin(), component->m_freeNotifies.end(), this) == component->m_freeNotifies.end())
        component->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    EraseOne(m_freeNotifies, component);
    EraseOne(component->m_freeNotifies, this);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // Owned components hear about each other's coming and going (for references between them).
    for (std::size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i] != component)
            m_components[i]->Notification(component, operation);
}

void TComponent::Destroying()
{
    // Returns early once marked, so the destructor's call after BeforeDestruction does no second
    // pass.
    if (m_state.Contains(csDestroying))
        return;
    m_state << csDestroying;
    // Emptying the shared token makes every guard holding it report null at once.
    if (m_lifeToken)
        *m_lifeToken = nullptr;
    for (TComponent* c : m_components)
        c->Destroying();
}

void TComponent::BeforeDestruction()
{
    Destroying();
}

const std::shared_ptr<TComponent*>& TComponent::LifeToken() const
{
    if (!m_lifeToken)
        m_lifeToken = std::make_shared<TComponent*>(IsDestroying() ? nullptr : const_cast<TComponent*>(this));
    return m_lifeToken;
}

} // namespace kvtr
