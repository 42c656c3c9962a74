#pragma once
#include <cstddef>

// Memory for a large array filled piece by piece (a file's records): nothing
// is taken from the system until a piece is written, and then, where the
// system gives them, pages of 2 MB rather than 4 KB, which cost a fraction of
// the time to take (a few hundred megabytes would otherwise take longer to
// map than to read from the disk cache). Starts zero-filled. Throws
// std::bad_alloc when the system has no room.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
};
