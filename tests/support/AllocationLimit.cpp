/*
 * Replaces the program's global operator new and delete so that a test can make large allocations
 * fail. The throwing forms go through TakeOrThrow and the nothrow forms through TakeOrNull, and
 * the size is checked against gLimit before Take is asked for memory. An AllocationLimit object
 * sets the limit for its lifetime and tells how many requests were refused since it was made. The
 * limit applies to each request by itself, not to a total, and to all threads.
 */
#include "tests/support/AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// No size_t is greater, so under this value Refused turns nothing away.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The largest request served.
std::atomic<std::size_t> gLimit{kNoLimit};
// Only ever counts up; AllocationLimit works with differences. Both atomics are initialized at
// compile time, so allocations made before main find them ready.
std::atomic<std::size_t> gRefused{0};

bool Refused(std::size_t bytes) noexcept
{
    const std::size_t limit = gLimit.load(std::memory_order_relaxed);
    // A request of exactly the limit is served: with 1000, 1000 bytes pass and 1001 are refused.
    if (bytes <= limit)
        return false;
    gRefused.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void* Take(std::size_t bytes, std::size_t alignment) noexcept
{
    if (bytes == 0)
        bytes = 1; // every request gives memory of its own
    // malloc already meets this alignment. Memory from posix_memalign is also given back with
    // free, so every delete below can do the same.
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(bytes);
    void* p = nullptr;
    return ::posix_memalign(&p, alignment, bytes) == 0 ? p : nullptr;
}

// As the library's operator new does: the new-handler is asked for room
// until there is some or it gives up.
void* TakeOrThrow(std::size_t bytes, std::size_t alignment)
{
    // Checked outside the loop: the new-handler can free memory, but that would not change a
    // refusal by size.
    if (Refused(bytes))
        throw std::bad_alloc();
    for (;;) {
        if (void* p = Take(bytes, alignment))
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

// Also catches what a new-handler throws; an exception leaving a noexcept function would end the
// program.
void* TakeOrNull(std::size_t bytes, std::size_t alignment) noexcept
{
    try {
        return TakeOrThrow(bytes, alignment);
    } catch (...) {
        return nullptr;
    }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

} // namespace

// The count is taken before the limit is set, so no refusal caused by this limit is missed.
AllocationLimit::AllocationLimit(std::size_t bytes)
    : refusedBefore_(gRefused.load())
{
    gLimit.store(bytes);
}

AllocationLimit::~AllocationLimit()
{
    // Goes back to no limit at all, whatever value was set before.
    gLimit.store(kNoLimit);
}

std::size_t AllocationLimit::refused() const
{
    return gRefused.load() - refusedBefore_;
}

// ---- the replaced operators ----------------------------------------------------

void* operator new(std::size_t bytes)
{
    return TakeOrThrow(bytes, kPlain);
}
void* operator new[](std::size_t bytes)
{
    return TakeOrThrow(bytes, kPlain);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return TakeOrNull(bytes, kPlain);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return TakeOrNull(bytes, kPlain);
}
void* operator new(std::size_t bytes, std::align_val_t alignment)
{
    return TakeOrThrow(bytes, std::size_t(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment)
{
    return TakeOrThrow(bytes, std::size_t(alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return TakeOrNull(bytes, std::size_t(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return TakeOrNull(bytes, std::size_t(alignment));
}

// free accepts null and needs neither size nor alignment, so the sized and aligned forms come down
// to the same call.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
