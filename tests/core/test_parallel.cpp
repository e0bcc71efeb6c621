// The pool the long analyses run on: every call once, a cancel that stops what has not
// started, a failure that reaches the caller, and a limit on the workers.
#include "platform/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(ParallelFor, RunsEveryCallOnceWhateverTheCount)
{
    for (const std::size_t count : {0u, 1u, 7u, 1000u}) {
        std::vector<std::atomic<int>> calls(count);
        EXPECT_TRUE(parallelFor(count, [&](std::size_t i) { calls[i].fetch_add(1); }));
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(calls[i].load(), 1) << "call " << i << " of " << count;
    }
}

TEST(ParallelFor, ACancelStopsTheCallsNotYetStarted)
{
    std::atomic<bool> cancel{false};
    std::atomic<int> ran{0};
    const bool whole = parallelFor(
        100000,
        [&](std::size_t) {
            if (ran.fetch_add(1) == 50)
                cancel.store(true);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        },
        &cancel);
    EXPECT_FALSE(whole);
    EXPECT_LT(ran.load(), 100000);
    EXPECT_GT(ran.load(), 50);
}

TEST(ParallelFor, AFailureOfOneCallReachesTheCaller)
{
    EXPECT_THROW(parallelFor(64,
                             [](std::size_t i) {
                                 if (i == 17)
                                     throw std::runtime_error("Overflow");
                             }),
                 std::runtime_error);
}

TEST(ParallelLimit, OneWorkerRunsOneCallAtATime)
{
    const int before = parallelWorkers();
    {
        ParallelLimit one(1);
        EXPECT_EQ(parallelWorkers(), 1);
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        parallelFor(200, [&](std::size_t) {
            const int now = running.fetch_add(1) + 1;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            running.fetch_sub(1);
        });
        EXPECT_EQ(most.load(), 1);
    }
    EXPECT_EQ(parallelWorkers(), before);
    EXPECT_GE(before, 1);
}

// Calls that spread work of their own over the pool, asked for by several threads at once: every
// inner call runs once, and none waits for ever on a worker that waits for it.
TEST(ParallelFor, NestedCallsFromSeveralThreadsAllRunOnce)
{
    constexpr std::size_t Askers = 4, Outer = 40, Inner = 25;
    std::vector<std::atomic<int>> calls(Askers * Outer * Inner);
    std::vector<std::thread> askers;
    for (std::size_t a = 0; a < Askers; ++a)
        askers.emplace_back([&, a] {
            parallelFor(Outer, [&](std::size_t o) {
                parallelFor(Inner, [&](std::size_t i) {
                    calls[(a * Outer + o) * Inner + i].fetch_add(1);
                });
            });
        });
    for (std::thread& asker : askers)
        asker.join();
    for (std::size_t k = 0; k < calls.size(); ++k)
        ASSERT_EQ(calls[k].load(), 1) << "call " << k;
}

// A limit above one holds too, nested calls included, and the pool uses what it allows.
TEST(ParallelLimit, ThreeWorkersRunAtMostThreeCallsAtOnce)
{
    ParallelLimit three(3);
    EXPECT_EQ(parallelWorkers(), 3);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    const auto call = [&] {
        const int now = running.fetch_add(1) + 1;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        running.fetch_sub(1);
    };
    parallelFor(60, [&](std::size_t o) {
        if (o % 10 == 0)
            parallelFor(5, [&](std::size_t) { call(); });
        else
            call();
    });
    EXPECT_LE(most.load(), 3);
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GE(most.load(), 2);
    }
}
