#pragma once
// Small blocks for what a scene holds many of (components, routine frames),
// carved side by side in allocation order so that a pass over them in scene
// order reads memory in order. Freed blocks are kept for reuse, never given
// back to the system.
#include <array>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace host {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;      // sizes round up to this; blocks align to it
  static constexpr std::size_t kLargest = 512;   // larger blocks come from operator new
  static constexpr std::size_t kSlabBytes = 64 * 1024;

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  // A block of at least `size` bytes; throws std::bad_alloc. Thread-safe.
  void* allocate(std::size_t size);
  // Gives back a block that allocate(size) handed out.
  void free(void* block, std::size_t size) noexcept;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // The free blocks and the slab being carved, of one block size.
  struct SizeClass {
    FreeBlock* free = nullptr;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
  };
  // The size class of a block of `size` bytes (0 counts as 1), and the bytes of a block of class `c`.
  static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size + kGrain - 1) / kGrain - 1; }
  static std::size_t blockBytes(std::size_t c) { return (c + 1) * kGrain; }

  std::mutex guard_;
  std::array<SizeClass, kLargest / kGrain> classes_;
  std::vector<void*> slabs_;
};

// The program's pool, for the classes below.
void* allocateBlock(std::size_t size);
void freeBlock(void* block, std::size_t size) noexcept;

// Class-specific allocation for a base class whose derived classes should be
// pooled: `delete` through a virtual destructor passes the derived size.
// Over-aligned classes keep operator new.
#define EW_POOLED_ALLOCATION                                                                          \
  static void* operator new(std::size_t size) { return ::host::allocateBlock(size); }               \
  static void operator delete(void* p, std::size_t size) noexcept { ::host::freeBlock(p, size); }    \
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); } \
  static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {             \
    ::operator delete(p, size, a);                                                                   \
  }

}  // namespace host
