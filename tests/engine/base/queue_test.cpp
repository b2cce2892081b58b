/*
 * Checks that the queue holds posted work until drain, keeps its order and accepts posts from
 * several threads.
 */
#include "engine/base/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(MainQueue, RunsOnlyOnDrainInPostedOrder)
{
    engine::MainQueue q;
    std::vector<int> ran;
    // i is captured by value, as the loop variable is gone by the time drain runs the work.
    for (int i = 0; i < 3; ++i)
        q.post([&, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(q.pending(), 3u);
    q.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(q.pending(), 0u);
}

TEST(MainQueue, WorkPostedWhileDrainingWaitsForTheNextDrain)
{
    engine::MainQueue q;
    int inner = 0;
    // A drain runs only what was waiting when it began. Otherwise work that posts itself again
    // would keep a drain from ending.
    q.post([&] { q.post([&] { ++inner; }); });
    q.drain();
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(q.pending(), 1u);
    q.drain();
    EXPECT_EQ(inner, 1);
}

TEST(MainQueue, ClearDropsPendingWork)
{
    engine::MainQueue q;
    int ran = 0;
    q.post([&] { ++ran; });
    q.clear();
    q.drain();
    EXPECT_EQ(ran, 0);
}

TEST(MainQueue, PostsFromOtherThreadsAllArrive)
{
    engine::MainQueue q;
    int ran = 0; // touched only by drain, on this thread
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                q.post([&] { ++ran; });
        });
    }
    // Joining first means all 4 * 250 = 1000 posts are in before the single drain.
    for (auto& w : workers)
        w.join();
    q.drain();
    EXPECT_EQ(ran, 1000);
}
