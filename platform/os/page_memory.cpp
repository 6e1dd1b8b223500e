#include "platform/os/page_memory.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <mutex>
#include <unordered_map>

namespace kvarnis::os {
namespace {

constexpr std::size_t kBlockSize = std::size_t{2} << 20;
// Buffers the pool serves: multiples of 512 bytes up to 64 KB, the page
// sizes a database file may have.
constexpr std::size_t kSizeUnit = 512;
constexpr std::size_t kLargestPooled = 64 * 1024;

#if defined(__SANITIZE_ADDRESS__)
// Under the address checker a poisoned gap follows every buffer, and a
// buffer not handed out is poisoned, so that writes past the end of a buffer
// and uses after freeing are caught as they are on the heap.
constexpr std::size_t kGap = 64;
#else
constexpr std::size_t kGap = 0;
#endif

bool pooled(std::size_t size) {
    return size >= kSizeUnit && size <= kLargestPooled && size % kSizeUnit == 0;
}

// A block of kBlockSize bytes, filled in by the system in the same call
// instead of a fault per page.
unsigned char* newBlock() {
    void* block = ::mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    ASAN_POISON_MEMORY_REGION(block, kBlockSize);
    return static_cast<unsigned char*>(block);
}

class PagePool {
  public:
    void* Take(std::size_t size) {
        std::lock_guard guard(mutex_);
        Shelf& shelf = shelves_[size];
        void* p;
        if (!shelf.free.empty()) {
            p = shelf.free.back();
            shelf.free.pop_back();
        } else {
            const std::size_t stride = size + kGap;
            if (shelf.left < stride) {
                shelf.next = newBlock();
                shelf.left = kBlockSize;
            }
            p = shelf.next;
            shelf.next += stride;
            shelf.left -= stride;
        }
        ASAN_UNPOISON_MEMORY_REGION(p, size);
        return p;
    }

    void Give(void* memory, std::size_t size) noexcept {
        std::lock_guard guard(mutex_);
        ASAN_POISON_MEMORY_REGION(memory, size);
        try {
            shelves_[size].free.push_back(memory);
        } catch (...) {
            // Without room to note it the buffer is lost, not misused.
        }
    }

  private:
    // Buffers of one size: the rest of the current block, and freed ones.
    struct Shelf {
        unsigned char* next = nullptr;
        std::size_t left = 0;
        std::vector<void*> free;
    };
    std::mutex mutex_;
    std::unordered_map<std::size_t, Shelf> shelves_;
};

PagePool& pool() {
    // Never destroyed: buffers may be freed by other static objects' destructors.
    static PagePool* const instance = new PagePool;
    return *instance;
}

}  // namespace

void* AllocatePageMemory(std::size_t size) {
    if (!pooled(size)) return ::operator new(size, std::align_val_t{64});
    return pool().Take(size);
}

void FreePageMemory(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    if (!pooled(size)) {
        ::operator delete(memory, std::align_val_t{64});
        return;
    }
    pool().Give(memory, size);
}

}  // namespace kvarnis::os
