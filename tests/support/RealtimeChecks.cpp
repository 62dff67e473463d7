// Replaces the global allocation functions and interposes pthread_mutex_lock and write so a
// test can prove that a stretch of code on its own thread neither allocates, locks nor makes
// that system call. Counting is
// per thread and off unless a RealtimeScope is alive on that thread.
#include "support/RealtimeChecks.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace
{
// The flag is thread_local, so a RealtimeScope on one thread leaves calls made by other threads
// uncounted even while they run the same code.
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;
thread_local std::size_t writeCount = 0;

// The call is counted before malloc runs, so even a failing allocation shows in the count. A size
// of 0 is raised to 1 so that malloc never legitimately returns null, which would otherwise be
// thrown as bad_alloc.
void* allocate (std::size_t size)
{
    if (counting)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// posix_memalign only accepts alignments that are a power-of-two multiple of sizeof(void*), so
// smaller ones are raised to it. For example, an alignment of 4 on a 64-bit build becomes 8.
void* allocateAligned (std::size_t size, std::size_t alignment)
{
    if (counting)
        ++allocationCount;
    void* p = nullptr;
    if (posix_memalign (&p, alignment < sizeof (void*) ? sizeof (void*) : alignment, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// Both nothrow forms share the counting path and turn the bad_alloc thrown by allocate into a null
// result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, (std::size_t) a); }
// Every delete form ends in free, because memory from both malloc and posix_memalign is released
// that way. Deletes are never counted.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    using Fn = int (*) (pthread_mutex_t*);
    // The static local resolves the next definition of the symbol once, on the first call.
    // RTLD_NEXT skips this interposer, so the call below does not recurse.
    static Fn real = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++lockCount;
    return real (m);
}

extern "C" ssize_t write (int fd, const void* data, size_t size)
{
    using Fn = ssize_t (*) (int, const void*, size_t);
    static Fn real = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, "write"));
    if (counting)
        ++writeCount;
    return real (fd, data, size);
}

namespace vorna::test
{
// The counts are zeroed before counting is switched on, so each scope starts at zero. This happens
// only for the thread that constructs the scope.
RealtimeScope::RealtimeScope()
{
    allocationCount = 0;
    lockCount = 0;
    writeCount = 0;
    counting = true;
}

RealtimeScope::~RealtimeScope() { counting = false; }
// The accessors read the calling thread's counters, so they report this scope's numbers only when
// called on the thread that made it.
std::size_t RealtimeScope::allocations() const { return allocationCount; }
std::size_t RealtimeScope::locks() const { return lockCount; }
std::size_t RealtimeScope::writes() const { return writeCount; }
} // namespace vorna::test
