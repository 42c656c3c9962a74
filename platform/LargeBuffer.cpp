/*
 * Reserves zero-filled memory with mmap and hands out the part that starts on a 2 MB boundary. The
 * mapping's own start and length are kept beside the aligned pointer, since munmap needs those. A
 * move empties its source, so the memory is unmapped once.
 */
#include "platform/LargeBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes)
{
    if (bytes == 0)
        return;
    // One huge page more than asked for, so the memory can start on a huge
    // page's boundary.
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // The first test catches a round-up that wrapped past the largest size, the second the spare
    // page doing the same.
    if (whole < bytes || whole + kHugePage < whole)
        throw std::bad_alloc();
    void* p = ::mmap(nullptr, whole + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    mapping_ = p;
    mapped_ = whole + kHugePage;
    // Rounds up to the next boundary: a mapping at 5 MB gives data at 6 MB. The skip is below one
    // huge page, so the spare page covers it.
    const auto start = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    data_ = reinterpret_cast<char*>(start);
    size_ = bytes;
#ifdef MADV_HUGEPAGE
    if (whole >= 2 * kHugePage) // a hint: without huge pages the memory serves as well
        ::madvise(data_, whole, MADV_HUGEPAGE);
#endif
}

LargeBuffer::~LargeBuffer()
{
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , mapping_(std::exchange(other.mapping_, nullptr))
    , mapped_(std::exchange(other.mapped_, 0))
{
}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void LargeBuffer::release()
{
    if (mapping_)
        ::munmap(mapping_, mapped_);
    mapping_ = nullptr;
    mapped_ = 0;
    data_ = nullptr;
    size_ = 0;
}
