/*
 * Serves small blocks from per-size free lists backed by 64 KiB slabs, and passes sizes above 512
 * to operator new. A request takes the most recently freed block of its class first, then carves
 * the current slab, then adds a slab. One mutex guards all the classes, and freeing must name the
 * allocating size, since blocks carry no header.
 */
#include "host/block_pool.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A block is out of bounds while it is free, so a use after its owner was
// deleted is still reported.
#define EW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define EW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define EW_POISON(p, n) ((void)(p), (void)(n))
#define EW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace host {

BlockPool::~BlockPool() {
  for (void* slab : slabs_) {
    EW_UNPOISON(slab, kSlabBytes);
    std::free(slab);
  }
}

void* BlockPool::allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t c = classOf(size);
  const std::size_t bytes = blockBytes(c);
  const std::lock_guard lock(guard_);
  SizeClass& sc = classes_[c];
  if (FreeBlock* b = sc.free) {
    EW_UNPOISON(b, bytes);
    sc.free = b->next;
    return b;
  }
  if (sc.next == sc.end) {
    // Growing the list first means push_back cannot throw and leak the new slab.
    slabs_.reserve(slabs_.size() + 1);
    void* slab = std::aligned_alloc(kGrain, kSlabBytes);
    if (!slab) throw std::bad_alloc();
    EW_POISON(slab, kSlabBytes);
    slabs_.push_back(slab);
    sc.next = static_cast<std::byte*>(slab);
    // Only whole blocks are carved: 48-byte blocks end at 65520, leaving 16 bytes unused.
    sc.end = sc.next + kSlabBytes / bytes * bytes;
  }
  std::byte* b = sc.next;
  sc.next += bytes;
  EW_UNPOISON(b, bytes);
  return b;
}

void BlockPool::free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block, size);
    return;
  }
  const std::size_t c = classOf(size);
  const std::lock_guard lock(guard_);
  SizeClass& sc = classes_[c];
  auto* b = static_cast<FreeBlock*>(block);
  b->next = sc.free;
  sc.free = b;
  // Poisoned last, because the link was just written inside the block itself.
  EW_POISON(b, blockBytes(c));
}

namespace {
// Never destroyed: a world that outlives static destruction still frees.
BlockPool& programPool() {
  static auto* pool = new BlockPool;
  return *pool;
}
}  // namespace

void* allocateBlock(std::size_t size) { return programPool().allocate(size); }
void freeBlock(void* block, std::size_t size) noexcept { programPool().free(block, size); }

}  // namespace host
