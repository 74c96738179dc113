// The program's operator new and delete. Trees of small blocks (JSON values,
// configuration records and their strings) are built and dropped in bulk; the
// C runtime's heap takes up to a microsecond per small block there, this one a
// few nanoseconds. Blocks up to kMaxSmall bytes come from 16-byte size classes
// carved out of large slabs and are kept for reuse in their class; larger ones
// go to the C runtime. Every block carries a 16-byte header naming its class.
#include "core/heap/SmallBlockHeap.h"
#include "fw/Win32.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kMaxSmall = 1024;
constexpr size_t kClasses = kMaxSmall / kGranule;
constexpr size_t kSlabBytes = 1u << 20;
constexpr uint32_t kLargeClass = 0xFFFFFFFFu;

struct alignas(16) Header {
    uint32_t sizeClass;
    uint32_t unused[3];
};
static_assert(sizeof(Header) == kGranule, "the header keeps payloads 16-byte aligned");

struct FreeBlock {
    FreeBlock* next;
};

// Zero-initialised: usable before any constructor of the program runs.
struct SizeClass {
    std::atomic<bool> busy;
    FreeBlock* free;
    char* bump;
    char* bumpEnd;
};

SizeClass g_classes[kClasses];

}  // namespace

struct korv::LargeBlockWatch::State {
    DWORD thread = 0;
    size_t largest = 0;
};

namespace {

std::atomic<korv::LargeBlockWatch::State*> g_watch{nullptr};

void NoteLarge(size_t size) {
    korv::LargeBlockWatch::State* w = g_watch.load(std::memory_order_relaxed);
    if (w && w->thread == GetCurrentThreadId() && size > w->largest) w->largest = size;
}

void Lock(SizeClass& c) {
    for (int spins = 0; c.busy.exchange(true, std::memory_order_acquire); ++spins) {
        if (spins < 64)
            YieldProcessor();
        else
            SwitchToThread();
    }
}

void Unlock(SizeClass& c) { c.busy.store(false, std::memory_order_release); }

void* TakeSmall(size_t index) {
    SizeClass& c = g_classes[index];
    const size_t blockBytes = sizeof(Header) + (index + 1) * kGranule;
    Lock(c);
    char* block = nullptr;
    if (c.free) {
        block = reinterpret_cast<char*>(c.free);
        c.free = c.free->next;
    } else {
        if (static_cast<size_t>(c.bumpEnd - c.bump) < blockBytes) {
            void* slab = VirtualAlloc(nullptr, kSlabBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (!slab) {
                Unlock(c);
                return nullptr;
            }
            c.bump = static_cast<char*>(slab);
            c.bumpEnd = c.bump + kSlabBytes;
        }
        block = c.bump;
        c.bump += blockBytes;
    }
    Unlock(c);
    reinterpret_cast<Header*>(block)->sizeClass = static_cast<uint32_t>(index);
    return block + sizeof(Header);
}

void* Allocate(size_t size) noexcept {
    if (size == 0) size = 1;
    if (size <= kMaxSmall) return TakeSmall((size - 1) / kGranule);
    if (size > SIZE_MAX - sizeof(Header)) return nullptr;
    NoteLarge(size);
    auto* block = static_cast<char*>(std::malloc(size + sizeof(Header)));
    if (!block) return nullptr;
    reinterpret_cast<Header*>(block)->sizeClass = kLargeClass;
    return block + sizeof(Header);
}

void Release(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - sizeof(Header);
    const uint32_t index = reinterpret_cast<Header*>(block)->sizeClass;
    if (index == kLargeClass) {
        std::free(block);
        return;
    }
    SizeClass& c = g_classes[index];
    auto* f = reinterpret_cast<FreeBlock*>(block);
    Lock(c);
    f->next = c.free;
    c.free = f;
    Unlock(c);
}

void* AllocateOrThrow(size_t size) {
    for (;;) {
        if (void* p = Allocate(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

korv::LargeBlockWatch::LargeBlockWatch() : m_state(new State{GetCurrentThreadId(), 0}) { g_watch.store(m_state); }

korv::LargeBlockWatch::~LargeBlockWatch() {
    g_watch.store(nullptr);
    delete m_state;
}

size_t korv::LargeBlockWatch::Largest() const { return m_state->largest; }

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
