// An object that counts how many of its kind exist, to prove payloads are freed.
#pragma once

#include <atomic>

namespace fwtest {

struct Live {
    static std::atomic<int>& Count() {
        static std::atomic<int> count{0};
        return count;
    }
    Live() { ++Count(); }
    Live(const Live&) { ++Count(); }
    ~Live() { --Count(); }
    Live& operator=(const Live&) = default;
    int value = 0;
};

}  // namespace fwtest
