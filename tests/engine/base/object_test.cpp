/*
 * Checks the reference counting behind Ref, make and cast. A probe object adds to a counter when
 * it is destroyed, so the tests can tell when an object really goes, and Object::liveCount shows
 * that nothing is left over. The last test applies the same rules to a tree of nodes.
 */
#include "engine/base/Object.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>

using engine::Object;
using engine::Ref;

namespace {

// An object whose set-up can be told to fail, and that reports its destruction.
class Probe : public Object {
public:
    static Ref<Probe> create(bool ok, int* destroyed) { return engine::make<Probe>(ok, destroyed); }
    // The counter is stored before the result is returned, so an object whose set-up fails still
    // reports its destruction. The int must outlive the probe.
    bool init(bool ok, int* destroyed)
    {
        destroyed_ = destroyed;
        return ok;
    }
    ~Probe() override
    {
        if (destroyed_) ++*destroyed_;
    }

private:
    int* destroyed_ = nullptr;
};

// Adds nothing; it gives the cast test a type that a plain Probe is not.
class Derived : public Probe {};

} // namespace

TEST(Ref, CreateHandsBackTheOnlyReference)
{
    int destroyed = 0;
    // Compared as a difference, because other objects may be alive already.
    const auto before = Object::liveCount();
    {
        Ref<Probe> p = Probe::create(true, &destroyed);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(Object::liveCount(), before + 1);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Object::liveCount(), before);
}

TEST(Ref, FailedInitGivesNullAndFreesTheObject)
{
    int destroyed = 0;
    const auto before = Object::liveCount();
    Ref<Probe> p = Probe::create(false, &destroyed);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Object::liveCount(), before);
}

// The raw pointer holds no count, so it can watch the number while references come and go. Copies
// raise it, also through a base type, and a move leaves it alone.
TEST(Ref, CopyMoveAssignAndDetachKeepTheCountRight)
{
    int destroyed = 0;
    Ref<Probe> a = Probe::create(true, &destroyed);
    Probe* raw = a.get();
    {
        Ref<Probe> b = a;
        EXPECT_EQ(raw->refCount(), 2);
        Ref<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->refCount(), 2);
        c = c; // self-assignment must not free
        EXPECT_EQ(raw->refCount(), 2);
        Ref<Object> base = c; // up-cast copy
        EXPECT_EQ(raw->refCount(), 3);
    }
    EXPECT_EQ(raw->refCount(), 1);

    // detach hands the reference to the caller with the count still at 1, so without the release
    // below the object would leak.
    Probe* taken = a.detach();
    EXPECT_FALSE(a);
    EXPECT_EQ(taken->refCount(), 1);
    EXPECT_EQ(destroyed, 0);
    taken->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, ReassigningReleasesTheOldObject)
{
    int destroyedA = 0, destroyedB = 0;
    Ref<Probe> r = Probe::create(true, &destroyedA);
    // The new object replaces the old one, which loses its last reference and is destroyed within
    // the assignment.
    r = Probe::create(true, &destroyedB);
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 0);
    r = nullptr;
    EXPECT_EQ(destroyedB, 1);
}

TEST(Ref, CastChecksTheDynamicType)
{
    int destroyed = 0;
    Ref<Probe> plain = Probe::create(true, &destroyed);
    Ref<Object> asObject = plain;
    // The object behind the base reference is a plain Probe, so asking for Derived gives null, as
    // does casting an empty reference.
    EXPECT_FALSE(engine::cast<Derived>(asObject));
    EXPECT_EQ(engine::cast<Probe>(asObject).get(), plain.get());
    EXPECT_FALSE(engine::cast<Probe>(Ref<Object>()));
}

TEST(Ref, UnownedNodesAreFreedAtOnceOwnedOnesWithTheirParent)
{
    const auto before = Object::liveCount();
    engine::Node::create(); // nobody keeps it
    EXPECT_EQ(Object::liveCount(), before);
    {
        auto parent = engine::Node::create();
        parent->addChild(engine::Node::create());
        // Three levels deep, so dropping the one reference to the parent has to free child and
        // grandchild in turn.
        parent->children()[0]->addChild(engine::Node::create());
        EXPECT_EQ(Object::liveCount(), before + 3);
    }
    EXPECT_EQ(Object::liveCount(), before);
}
