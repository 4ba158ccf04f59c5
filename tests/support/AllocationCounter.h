// Counts global operator new calls, so a test can check that an audio-thread path allocates nothing.
// Replaces the global allocation functions: include it in exactly one file of a test program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport
{
inline std::atomic<long> allocationCount{0};

// Allocations made while an instance lives.
class AllocationScope
{
  public:
    AllocationScope() : start(allocationCount.load()) {}
    long count() const { return allocationCount.load() - start; }

  private:
    long start;
};
} // namespace testsupport

// GCC cannot see that these pairs match: the replaced operators take from and give back to malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    ++testsupport::allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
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
