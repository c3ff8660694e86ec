// The pipeline's order and its window, on real threads.
#include "cli/Pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// More jobs than the window, on four threads, finishing out of order: the
// first job holds back until the pusher has reached the window's end, so
// that Push must wait for room, and the results still come in job order.
TEST(Pipeline, KeepsTheOrderWhenPushWaitsForRoom) {
    constexpr int kJobs = 5000;
    std::atomic<int> pushed{0};    // Push calls begun
    std::atomic<int> returned{0};  // Push calls returned
    int returnedWhenFirstDone = -1;
    std::vector<int> order;
    {
        Pipeline pipeline(
            4,
            [&](const Job& job, std::span<char>) {
                const int number = std::stoi(job.name);
                if (number == 0) {
                    while (pushed.load() <= static_cast<int>(Pipeline::kWindow))
                        std::this_thread::yield();
                    // Give the pusher time to reach its wait; the order holds either way.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    returnedWhenFirstDone = returned.load();
                } else if (number % 7 == 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
                Result result;
                result.lines.push_back({job.name, number % 3, std::nullopt, {}});
                result.counts.targets = 1;
                return result;
            },
            [&](Result&& result) { order.push_back(std::stoi(result.lines.at(0).path)); });
        for (int i = 0; i < kJobs; ++i) {
            ++pushed;
            pipeline.Push(Job{nullptr, std::to_string(i), nullptr, {}});
            ++returned;
        }
        pipeline.Finish();
    }
    // No job beyond the window was taken while the first was unfinished.
    EXPECT_EQ(returnedWhenFirstDone, static_cast<int>(Pipeline::kWindow));
    ASSERT_EQ(order.size(), static_cast<size_t>(kJobs));
    for (int i = 0; i < kJobs; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i);
}

}  // namespace
