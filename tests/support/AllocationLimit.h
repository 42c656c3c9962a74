#pragma once
#include <cstddef>

// While it lives, every single request of the global operator new (any form:
// plain, array, aligned, nothrow) for more than the given number of bytes is
// refused on every thread of the process: the throwing forms throw
// std::bad_alloc, the nothrow forms give null. Smaller requests are served
// as usual. Memory that does not come from operator new (malloc, Qt's
// containers, the database engine's) is not limited.
//
// Only the test programs that compile AllocationLimit.cpp have the operator
// new that obeys it (tests/CMakeLists.txt names them); without a limit that
// operator new takes the memory from malloc as the library's own would.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // Requests refused since it was made.
    std::size_t refused() const;

private:
    std::size_t refusedBefore_;
};
