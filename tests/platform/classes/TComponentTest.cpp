/*
 * Checks component ownership and life cycle. An owner frees what it owns in reverse order of
 * creation, and a freed component drops out of its owner's list. FindComponent matches names
 * without regard to case, and SetName rejects non-identifiers and duplicates within one owner.
 * TTracked logs its own destruction into a shared vector, TReferrer clears a stored pointer when
 * told its target is removed, and TLifeForm records when OnCreate and OnDestroy run relative to
 * its constructor.
 */
#include "platform/classes/TComponent.h"
#include "platform/forms/TForm.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvtr;

namespace {

// Records its own destruction in a shared log.
class TTracked : public TComponent {
public:
    TTracked(TComponent* owner, std::vector<std::string>* log, const char* name)
        : TComponent(owner)
        , m_log(log)
    {
        SetName(name);
    }
    // The derived destructor body runs before the base TComponent part frees the owned components,
    // which is why the owner's name leads the expected log.
    ~TTracked() override { m_log->push_back(Name()); }

private:
    std::vector<std::string>* m_log;
};

// Holds a reference to another component and drops it when that one is freed.
class TReferrer : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* Target = nullptr;
    void SetTarget(TComponent* target)
    {
        Target = target;
        // Registers this referrer to receive Notification with opRemove when target is freed;
        // target is dereferenced, so it must not be null.
        target->FreeNotification(this);
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The base handling runs first, for every notification, before the reference is checked.
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == Target)
            Target = nullptr;
    }
};

// A form whose constructor builds its components; records the order of its life-cycle steps.
class TLifeForm : public TForm {
public:
    std::vector<std::string> Log;
    TComponent* Part = nullptr;
    bool PartLoadingDuringConstruction = false;

    explicit TLifeForm(TComponent* owner)
        : TForm(owner)
    {
        Part = new TComponent(this);
        // Captured here because the part is expected to be in the loading state while the form's
        // constructor is still running.
        PartLoadingDuringConstruction = Part->IsLoading();
        // Both handlers are bound to this form and its members and append to Log when the form
        // fires them.
        SetOnCreate(TNotifyEvent(this, &TLifeForm::FormCreate));
        SetOnDestroy(TNotifyEvent(this, &TLifeForm::FormDestroy));
        Log.push_back("constructor");
    }

private:
    void FormCreate(TObject*) { Log.push_back(Part->IsLoading() ? "create(loading)" : "create"); }
    void FormDestroy(TObject*) { Log.push_back("destroy"); }
};

} // namespace

TEST(TComponent, OwnerFreesWhatItOwnsLastCreatedFirst)
{
    std::vector<std::string> log;
    auto* owner = new TTracked(nullptr, &log, "Owner");
    new TTracked(owner, &log, "First");
    auto* second = new TTracked(owner, &log, "Second");
    new TTracked(second, &log, "Inner");
    ASSERT_EQ(owner->ComponentCount(), 2);

    owner->Free();
    // Expected order: the owner itself, then Second (the later child) followed by its own child
    // Inner, then First.
    EXPECT_EQ(log, (std::vector<std::string>{"Owner", "Second", "Inner", "First"}));
}

TEST(TComponent, FreedComponentLeavesItsOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("a");
    b->SetName("b");
    a->Free();
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    // Freeing a moves b down to index 0 and removes a's name from lookups.
    EXPECT_EQ(b->ComponentIndex(), 0);
    EXPECT_EQ(owner.FindComponent("a"), nullptr);
}

TEST(TComponent, FindComponentIgnoresCaseAndKeepsCreationOrder)
{
    TComponent owner(nullptr);
    auto* ok = new TComponent(&owner);
    ok->SetName("btnOk");
    auto* cancel = new TComponent(&owner);
    cancel->SetName("btnCancel");

    EXPECT_EQ(owner.FindComponent("BTNOK"), ok);
    EXPECT_EQ(owner.FindComponent("btncancel"), cancel);
    EXPECT_EQ(owner.FindComponent("btnHelp"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_EQ(owner.Components(0), ok);
    EXPECT_EQ(cancel->ComponentIndex(), 1);
    // An index past the end throws instead of returning null.
    EXPECT_THROW(owner.Components(2), EListError);
}

TEST(TComponent, NamesMustBeIdentifiersUniqueWithinTheOwner)
{
    TComponent owner(nullptr);
    auto* first = new TComponent(&owner);
    first->SetName("edCode");
    auto* second = new TComponent(&owner);
    // The duplicate check ignores case, and a leading digit or a space makes an invalid
    // identifier. Each refused name leaves Name empty.
    EXPECT_THROW(second->SetName("EDCODE"), EComponentError);
    EXPECT_THROW(second->SetName("1st"), EComponentError);
    EXPECT_THROW(second->SetName("ed code"), EComponentError);
    EXPECT_EQ(second->Name(), "");
    second->SetName("edName");
    EXPECT_EQ(second->Name(), "edName");
}

TEST(TComponent, FreeNotificationClearsAReferenceToAFreedComponent)
{
    TComponent owner(nullptr);
    // The referrer has no owner and is freed by hand at the end; the target belongs to owner but
    // is freed first.
    auto* referrer = new TReferrer(nullptr);
    auto* target = new TComponent(&owner);
    referrer->SetTarget(target);
    target->Free();
    EXPECT_EQ(referrer->Target, nullptr);
    referrer->Free();
}

TEST(TComponent, GuardIsEmptyOnceTheComponentIsFreed)
{
    auto* component = new TComponent(nullptr);
    TComponentGuard<TComponent> guard(component);
    EXPECT_EQ(guard.Get(), component);

    // A handler that frees its sender: the caller checks the guard before touching it again.
    TNotifyEvent handler([](TObject* sender) { static_cast<TComponent*>(sender)->Free(); });
    // The guard empties when its component is freed, so it turns false without the caller touching
    // the freed pointer.
    handler(component);
    EXPECT_FALSE(guard);
    EXPECT_EQ(guard.Get(), nullptr);
}

TEST(TComponent, FormEndsLoadingAndRunsOnCreateAfterItsConstructor)
{
    test::EnsureApplication();
    // CreateComponent is expected to end loading and run OnCreate after the constructor returns,
    // which is why Part reports loading inside the constructor but not afterwards.
    auto* form = CreateComponent<TLifeForm>(nullptr);
    EXPECT_TRUE(form->PartLoadingDuringConstruction);
    EXPECT_FALSE(form->Part->IsLoading());
    EXPECT_FALSE(form->IsLoading());
    form->Free();
}

TEST(TComponent, FormRunsOnDestroyWhileWhole)
{
    test::EnsureApplication();
    auto* form = CreateComponent<TLifeForm>(nullptr);
    std::vector<std::string> seen;
    // This replaces the form's own FormDestroy handler, so "destroy" never reaches Log. The copied
    // Log shows the derived members still exist when OnDestroy fires.
    form->SetOnDestroy(TNotifyEvent([&](TObject* sender) {
        seen = static_cast<TLifeForm*>(sender)->Log; // the derived part is still there
    }));
    form->Free();
    EXPECT_EQ(seen, (std::vector<std::string>{"constructor", "create"}));
}
