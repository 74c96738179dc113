// The program's operator new: every size on both sides of the class limits,
// 16-byte alignment, and blocks handed between threads keep their contents.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

TEST(SmallBlockHeap, EverySizeIsAlignedAndKeepsItsBytes) {
    // Size 0 belongs in the list because operator new must return a real pointer even for an empty
    // request.
    const size_t sizes[] = {0, 1, 15, 16, 17, 31, 32, 33, 100, 1008, 1023, 1024, 1025, 4096, 1u << 20};
    std::vector<std::pair<unsigned char*, size_t>> blocks;
    // No block is freed until the three rounds are over, so all 45 are live together and blocks of
    // different sizes that overlap would spoil each other's fill.
    for (int round = 0; round < 3; ++round) {
        for (size_t size : sizes) {
            auto* p = static_cast<unsigned char*>(::operator new(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
            std::memset(p, static_cast<int>(size & 0xFF), size);
            blocks.emplace_back(p, size);
        }
    }
    for (const auto& [p, size] : blocks) {
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(p[i], static_cast<unsigned char>(size & 0xFF)) << size;
        ::operator delete(p);
    }
    // Arrays and the nothrow forms share the same blocks.
    std::unique_ptr<int[]> array(new int[300]());
    // The zero comes from the () in the new expression, which clears the array whatever the block
    // held before.
    EXPECT_EQ(array[299], 0);
    int* quiet = new (std::nothrow) int(7);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(*quiet, 7);
    delete quiet;
}

TEST(SmallBlockHeap, BlocksMoveBetweenThreads) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 20000;
    // The outer vector has its final length before the threads start, and each maker appends only
    // to made[t], so no lock is needed.
    std::vector<std::vector<std::unique_ptr<std::vector<uint32_t>>>> made(kThreads);
    std::atomic<bool> bad{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t) {
        makers.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                // Lengths run from 1 to 300 elements, which is 4 to 1200 bytes of data, so the
                // 1024 limit is crossed again and again.
                const size_t n = static_cast<size_t>((i * 7 + t) % 300 + 1);
                made[t].push_back(std::make_unique<std::vector<uint32_t>>(n, static_cast<uint32_t>(i * kThreads + t)));
            }
        });
    }
    for (auto& th : makers)
        th.join();
    // Each thread frees what another one made, while making more.
    std::vector<std::thread> swappers;
    for (int t = 0; t < kThreads; ++t) {
        swappers.emplace_back([&, t] {
            // The neighbour's list has exactly one swapper: thread 3 takes list 0, because (3 + 1)
            // % 4 is 0.
            auto& theirs = made[(t + 1) % kThreads];
            for (size_t i = 0; i < theirs.size(); ++i) {
                const uint32_t want = static_cast<uint32_t>(i * kThreads + (t + 1) % kThreads);
                for (uint32_t v : *theirs[i]) {
                    if (v != want) bad = true;
                }
                // The new vector is built before the assignment frees the old one, so the two
                // blocks exist side by side for a moment.
                theirs[i] = std::make_unique<std::vector<uint32_t>>(theirs[i]->size(), want);
            }
        });
    }
    for (auto& th : swappers)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (size_t i = 0; i < made[t].size(); ++i) {
            for (uint32_t v : *made[t][i]) {
                if (v != static_cast<uint32_t>(i * kThreads + t)) bad = true;
            }
        }
    }
    EXPECT_FALSE(bad);
}
