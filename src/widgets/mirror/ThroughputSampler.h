// The copy rate of one pair over the last minute: a ring of one-second
// samples fed from the pair's byte counter. Allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korv {

struct ThroughputSampler {
    std::array<float, 60> samples{};  // bytes per second
    size_t head = 0;
    size_t count = 0;
    bool started = false;
    uint64_t lastTick = 0;
    uint64_t lastBytes = 0;

    // A gap of several seconds adds that many samples of its average rate; a
    // counter that went backwards (the engine restarted) only takes a baseline.
    void Update(uint64_t nowTick, uint64_t bytes);
    float Peak() const;
    float Latest() const;
    bool AnyFlowInLast(size_t n) const;
    // The stored samples, oldest first.
    std::vector<float> Stored() const;
};

}  // namespace korv
