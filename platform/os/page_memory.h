#pragma once
// Memory for database page buffers.
//
// A page cache fills up with thousands of buffers of one size. Taken one by
// one from the heap, each new 4 KB buffer costs the system a page fault on
// first touch. Here buffers of a page size are cut from 2 MB blocks that
// the system fills in with one call, and freed
// buffers are kept for the next page of the same size. Blocks are not given
// back while the program runs; other sizes go to the ordinary heap.
//
// PageMemoryAllocator also leaves bytes uninitialised on resize(): a page
// buffer is read or filled right after it is sized, and zeroing it first
// would be a wasted pass over memory. Code that needs zeros asks for them
// (assign(n, 0)).

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvarnis::os {

// Memory for `size` bytes, aligned for any page layout (at least 64 bytes).
void* AllocatePageMemory(std::size_t size);
// Gives back what AllocatePageMemory(size) answered.
void FreePageMemory(void* memory, std::size_t size) noexcept;

template <class T>
struct PageMemoryAllocator {
    using value_type = T;
    PageMemoryAllocator() = default;
    template <class U>
    PageMemoryAllocator(const PageMemoryAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePageMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreePageMemory(p, n * sizeof(T)); }

    // Default-initialises: resize() leaves the new bytes as they are.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const PageMemoryAllocator&, const PageMemoryAllocator&) { return true; }
};

// The bytes of one page buffer.
using PageBytes = std::vector<unsigned char, PageMemoryAllocator<unsigned char>>;

}  // namespace kvarnis::os
