// A process-wide replaceable value for tests, usually a function or a struct
// of functions standing in for a system call: while a Seam is in scope its
// value is the current one; seams nest and put back what was there before.
#pragma once

#include <concepts>
#include <mutex>
#include <utility>

namespace fw {

// Set and read on one thread (the UI thread, or set before the threads that
// read it start).
struct SeamOneThread {};
// Read from any thread while a test may set it: every access takes a lock.
struct SeamAnyThread {};

// Tag keeps seams of the same value type apart.
template <class T, class Tag, class Threads = SeamOneThread>
class Seam {
public:
    using Value = T;

    // The members named after the value that it leaves empty keep the ones in
    // force, so that a test replaces only what it names.
    template <class U = T, class... M>
    requires std::same_as<U, T>
    explicit Seam(T value, M U::*... keep) {
        [[maybe_unused]] auto lock = Lock();
        ((value.*keep ? void() : void(value.*keep = Slot().*keep)), ...);
        m_previous = std::exchange(Slot(), std::move(value));
    }
    ~Seam() {
        [[maybe_unused]] auto lock = Lock();
        Slot() = std::move(m_previous);
    }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // Empty (value-initialised) when no seam is in scope.
    static const T& Current() requires std::same_as<Threads, SeamOneThread> { return Slot(); }

    // Calls f with the value in force; under the lock for seams read from any
    // thread, so f must not reach this seam itself.
    template <class F>
    static decltype(auto) With(F&& f) {
        [[maybe_unused]] auto lock = Lock();
        return std::forward<F>(f)(std::as_const(Slot()));
    }

private:
    static T& Slot() {
        static T value{};
        return value;
    }
    static auto Lock() {
        if constexpr (std::same_as<Threads, SeamAnyThread>) {
            static std::mutex mutex;
            return std::unique_lock<std::mutex>(mutex);
        } else {
            return 0;
        }
    }
    T m_previous{};
};

}  // namespace fw
