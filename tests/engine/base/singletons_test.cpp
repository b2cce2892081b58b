// The run's singletons: every slot that fills is ended by the one reset, newest first, so a
// singleton added later needs no line anywhere to start each run fresh.

#include "engine/base/Object.h"
#include "engine/base/Singleton.h"
#include "engine/base/Singletons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Ref;
using engine::Singleton;
using engine::Singletons;

namespace {

// The names of ended singletons in the order their destructors ran. Tests compare it whole, so a
// missing, repeated or misplaced end shows up.
std::vector<std::string>& ended()
{
    static std::vector<std::string> names;
    return names;
}

// Each N is a type of its own and so has its own slot. A value back at 0 tells a fresh instance
// from a used one.
template <int N> struct Plain {
    ~Plain() { ended().push_back("plain" + std::to_string(N)); }
    int value = 0;
};

// Held by reference count, so "object" is recorded when the last Ref goes, which may be later than
// the reset.
struct Counted : engine::Object {
    bool init() { return true; }
    ~Counted() override { ended().push_back("object"); }
};

// Asks for another singleton while it ends, as a view leaving the screen may.
struct AsksWhileEnding {
    ~AsksWhileEnding()
    {
        ended().push_back("asker");
        // Fills a slot while the reset is already running.
        Singleton<Plain<9>>::get()->value = 1;
    }
};

using Names = std::vector<std::string>;

class SingletonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before the clear, because ending leftovers adds their names to the list.
        Singletons::reset();
        ended().clear();
    }
    void TearDown() override { Singletons::reset(); }
};

TEST_F(SingletonsTest, OneResetEndsEverySlotNewestFirstAndTheNextUseStartsFresh)
{
    Singleton<Plain<1>>::get()->value = 7;
    Singleton<Counted>::get();
    Singleton<Plain<2>>::get();
    EXPECT_EQ(Singleton<Plain<1>>::get()->value, 7) << "one instance per run";
    // Four calls to get() but three slots: the second one for Plain<1> found the slot filled.
    EXPECT_EQ(Singletons::count(), 3u);

    Singletons::reset();
    EXPECT_EQ(ended(), (Names{"plain2", "object", "plain1"}));
    EXPECT_EQ(Singletons::count(), 0u);
    // Has to come before the get() below, which fills the slot again.
    EXPECT_EQ(Singleton<Plain<1>>::peek(), nullptr) << "peek never makes one";
    EXPECT_EQ(Singleton<Plain<1>>::get()->value, 0);
}

TEST_F(SingletonsTest, ASingletonAskedForWhileTheResetRunsEndsWithIt)
{
    Singleton<AsksWhileEnding>::get();
    Singletons::reset();
    // Plain<9> did not exist when the reset began, yet the same call ends it, so the reset must go
    // on until no slot is filled.
    EXPECT_EQ(ended(), (Names{"asker", "plain9"}));
    EXPECT_EQ(Singletons::count(), 0u);
    EXPECT_EQ(Singleton<Plain<9>>::peek(), nullptr);
}

TEST_F(SingletonsTest, ASlotEmptiedOrRefilledOnItsOwnIsEndedOnceInItsNewPlace)
{
    Singleton<Plain<1>>::get();
    Singleton<Plain<2>>::get();
    Singleton<Plain<1>>::drop();
    EXPECT_EQ(ended(), Names{"plain1"});
    Singleton<Plain<1>>::fill(std::make_unique<Plain<1>>()); // now the newest
    Singleton<Plain<2>>::fill(std::make_unique<Plain<2>>()); // ends the one it replaces
    Singletons::reset();
    // The drop gives the first plain1 and the second fill the first plain2. That fill also makes
    // Plain<2> the newest, so the reset ends plain2, then plain1.
    EXPECT_EQ(ended(), (Names{"plain1", "plain2", "plain2", "plain1"}));
}

TEST_F(SingletonsTest, AnEngineObjectHeldElsewhereOutlivesTheResetAndAFailedMakeLeavesTheSlotEmpty)
{
    Ref<Counted> kept = Singleton<Counted>::get();
    Singletons::reset();
    EXPECT_TRUE(ended().empty()) << "the slot let go of its reference only";
    // The old object is still alive through kept, so the new one cannot reuse its address.
    EXPECT_NE(Singleton<Counted>::get(), kept.get()) << "the next run has its own";
    kept = nullptr;
    EXPECT_EQ(ended(), Names{"object"});

    // Ends the instance made by the comparison above, so the failed make starts from an empty
    // slot.
    Singletons::reset();
    ended().clear();
    EXPECT_EQ(Singleton<Counted>::get([] { return Ref<Counted>(); }), nullptr);
    EXPECT_EQ(Singletons::count(), 0u);
}

} // namespace
