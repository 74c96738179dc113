/*
 * Turns a growing byte counter into per-second rates: Update writes at head and moves it on, and
 * the readers find their entries relative to head and stop after count of them, so unwritten slots
 * are not read.
 */
#include "widgets/mirror/ThroughputSampler.h"

#include <algorithm>

namespace korv {

namespace {

constexpr size_t kRing = 60;

}  // namespace

void ThroughputSampler::Update(uint64_t nowTick, uint64_t bytes) {
    if (started && nowTick >= lastTick && bytes >= lastBytes) {
        const uint64_t d = nowTick - lastTick;
        // The baseline stays put here, so calls 250 ms apart add up until a full second has
        // passed.
        if (d < 1000) return;
        // 5000 bytes over 2500 ms give two samples of 2000 each.
        const uint64_t n = std::min<uint64_t>(d / 1000, kRing);
        const float rate = static_cast<float>(static_cast<double>(bytes - lastBytes) * 1000.0 / static_cast<double>(d));
        for (uint64_t k = 0; k < n; ++k) {
            samples[head] = rate;
            head = (head + 1) % kRing;
            count = std::min(count + 1, kRing);
        }
    } else {
        started = true;
    }
    lastTick = nowTick;
    lastBytes = bytes;
}

float ThroughputSampler::Peak() const {
    float peak = 0;
    for (size_t k = 0; k < count; ++k)
        peak = std::max(peak, samples[(head + kRing - 1 - k) % kRing]);
    return peak;
}

float ThroughputSampler::Latest() const { return count == 0 ? 0.0f : samples[(head + kRing - 1) % kRing]; }

bool ThroughputSampler::AnyFlowInLast(size_t n) const {
    const size_t m = std::min(n, count);
    for (size_t k = 0; k < m; ++k)
        if (samples[(head + kRing - 1 - k) % kRing] > 0) return true;
    return false;
}

std::vector<float> ThroughputSampler::Stored() const {
    std::vector<float> out;
    out.reserve(count);
    // Adding kRing undoes the unsigned wrap: head 3 and count 5 start at slot 58.
    for (size_t k = 0; k < count; ++k)
        out.push_back(samples[(head - count + kRing + k) % kRing]);
    return out;
}

}  // namespace korv
