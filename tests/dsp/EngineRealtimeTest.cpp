// process and reset allocate nothing and take no lock, rebuilds and crossfades included.
#include "EngineTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

// ThreadSanitizer intercepts the mutex functions itself; the lock count is left out there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ENGINE_TEST_UNDER_TSAN 1
#endif
#endif
#if !defined(__SANITIZE_THREAD__) && !defined(ENGINE_TEST_UNDER_TSAN)
// Lock counting stays on unless a thread sanitizer build is detected, and the block below turns it
// off again on anything but Linux.
#define ENGINE_TEST_COUNT_LOCKS 1
#endif

#if defined(ENGINE_TEST_COUNT_LOCKS) && defined(__linux__)
#include <dlfcn.h>
#include <pthread.h>
#else
#undef ENGINE_TEST_COUNT_LOCKS
#endif

namespace
{
// These counters advance only while counting is true, so allocations made by the test framework
// outside countDuring are not counted.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> deallocations{0};
std::atomic<long> locks{0};

void* countedAlloc(std::size_t n)
{
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // A request for zero bytes asks malloc for one, so that a null return always means failure,
    // which then becomes bad_alloc as operator new requires.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}

void countedFree(void* p) noexcept
{
    // Deleting a null pointer is not counted as a deallocation.
    if (p != nullptr && counting.load(std::memory_order_relaxed))
        deallocations.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}
} // namespace

// Counting replacements of the global allocation functions for this test program.
void* operator new(std::size_t n)
{
    return countedAlloc(n);
}
void* operator new[](std::size_t n)
{
    return countedAlloc(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn an allocation failure into a null return instead of letting bad_alloc
    // escape.
    try
    {
        return countedAlloc(n);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    try
    {
        return countedAlloc(n);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    countedFree(p);
}
void operator delete[](void* p) noexcept
{
    countedFree(p);
}
// The sized forms ignore the size and share countedFree, so each form of delete is counted the
// same way.
void operator delete(void* p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    countedFree(p);
}

#ifdef ENGINE_TEST_COUNT_LOCKS
// Every std::mutex lock goes through these; count them and pass on to the C library's own.
extern "C" int pthread_mutex_lock(pthread_mutex_t* m)
{
    using Fn = int (*)(pthread_mutex_t*);
    // RTLD_NEXT finds the next definition after this one, which is the C library's own; the static
    // keeps it after the first call.
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (counting.load(std::memory_order_relaxed)) locks.fetch_add(1, std::memory_order_relaxed);
    return real(m);
}
extern "C" int pthread_mutex_trylock(pthread_mutex_t* m)
{
    using Fn = int (*)(pthread_mutex_t*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    if (counting.load(std::memory_order_relaxed)) locks.fetch_add(1, std::memory_order_relaxed);
    return real(m);
}
#endif

using namespace enginetest;
using psy::Engine;

namespace
{

struct Counts
{
    long allocations, deallocations, locks;
};

// The counters are zeroed first, and counting is on only while body runs, so the returned counts
// cover body alone.
template <typename Body> Counts countDuring(Body body)
{
    allocations = deallocations = locks = 0;
    counting = true;
    body();
    counting = false;
    return {allocations.load(), deallocations.load(), locks.load()};
}

} // namespace

// This shows that the replacements really fire, so the zero counts in the next test carry meaning.
TEST(EngineRealtime, TheCountersSeeAllocationsAndLocks)
{
    std::mutex m;
    const Counts c = countDuring(
        [&]
        {
            auto* v = new std::vector<float>(100);
            delete v;
            std::lock_guard<std::mutex> lock(m);
        });
    EXPECT_GE(c.allocations, 1);
    EXPECT_GE(c.deallocations, 1);
#ifdef ENGINE_TEST_COUNT_LOCKS
    EXPECT_GE(c.locks, 1);
#endif
}

TEST(EngineRealtime, ProcessAndResetNeitherAllocateNorLock)
{
    struct Case
    {
        std::string path;
        double rate;
    };
    const std::string full = writeModel("full48000.bin", 48000, kestralune::modelgen::ModelShape::full());
    // Covers the tiny model at two sample rates and the full-sized model.
    for (const Case& k : {Case{tinyModel(), 48000}, Case{tinyModel(), 44100}, Case{full, 48000}})
    {
        const double rate = k.rate;
        Engine e;
        std::string error;
        ASSERT_TRUE(e.prepare(k.path, rate, error)) << error;
        const std::size_t n = 20000;
        Stereo s = stereoNoise(n, 0.5f);
        // A NaN sample inside the counted region exercises the path for values that are not
        // finite.
        s.left[77] = std::numeric_limits<float>::quiet_NaN();
        Params p = busyParams();

        const Counts c = countDuring(
            [&]
            {
                std::size_t pos = 0;
                int block = 0;
                while (pos < n)
                {
                    // Every parameter group moves, so every boundary rebuilds and crossfades; the
                    // switches and gains ramp; block sizes vary; reset now and then.
                    const float phase = float(block % 17) / 17.0f;
                    p[horizontal] = phase;
                    p[vertical] = 1.0f - phase;
                    p[zone] = phase * 0.5f;
                    p[distance] = 0.1f + 0.8f * phase;
                    p[diffusion] = phase;
                    p[bigEvent] = phase;
                    p[outputGain] = 0.4f + 0.2f * phase;
                    // The limiter is on every third block, the bypass every fifth and the distance
                    // bypass every seventh, so the switches flip on different blocks.
                    p[safetyLimiter] = float(block % 3 == 0);
                    p[pluginBypass] = float(block % 5 == 0);
                    p[distanceBypass] = float(block % 7 == 0);
                    // Lengths run from 1 to 1500: block 0 gives 1, block 1 gives 332, and block 5
                    // gives 1655 % 1500 + 1 = 156. The last block is cut to what remains.
                    const std::size_t len =
                        std::min<std::size_t>(std::size_t(1 + (block * 331) % 1500), n - pos);
                    e.process(s.left.data() + pos, s.right.data() + pos, int(len), p.data());
                    // The engine is reset after every eleventh block, often while a crossfade is
                    // running.
                    if (block % 11 == 10) e.reset();
                    pos += len;
                    ++block;
                }
            });
        EXPECT_EQ(c.allocations, 0) << rate;
        EXPECT_EQ(c.deallocations, 0) << rate;
        EXPECT_EQ(c.locks, 0) << rate;
    }
}
