// Replaces the global operator new and delete of the benchmark program with ones that count the
// allocations of the engine's worker threads (the in-process simulated board allocates as it likes).
#include "allocation_counter.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<uint64_t> gAllocations{0};

// A thread is classified by its name; until it carries an engine name it is asked again, since the
// workers name themselves after they start.
bool onEngineThread() {
    thread_local bool engine = false;
    if (!engine) {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        engine = std::strncmp(name, "tqx-fill", 8) == 0 || std::strncmp(name, "tqx-send", 8) == 0;
    }
    return engine;
}

} // namespace

uint64_t tqx::bench::engineAllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    if (onEngineThread())
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
