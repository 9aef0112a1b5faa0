// The pool that components and routine frames are allocated from.
#include "host/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

using host::BlockPool;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(BlockPool, BlocksOfOneSizeComeSideBySideInAllocationOrder) {
  struct Case {
    std::size_t size;
    std::size_t stride;  // the size rounded up to the pool's grain
  };
  const Case cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {56, 64}, {72, 80}, {BlockPool::kLargest, BlockPool::kLargest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    BlockPool pool;
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(pool.allocate(c.size));
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(address(blocks[i]) % BlockPool::kGrain, 0u);
      if (i > 0) {
        EXPECT_EQ(address(blocks[i]) - address(blocks[i - 1]), c.stride);
      }
      std::memset(blocks[i], 0xab, c.size);  // the whole block is usable
    }
    for (void* b : blocks) pool.free(b, c.size);
  }
}

TEST(BlockPool, AFreedBlockIsReusedForItsOwnSizeOnly) {
  BlockPool pool;
  void* a = pool.allocate(64);
  void* b = pool.allocate(64);
  pool.free(a, 64);
  void* other = pool.allocate(32);
  EXPECT_NE(other, a);
  EXPECT_EQ(pool.allocate(60), a);  // 60 and 64 share a block size
  EXPECT_EQ(address(pool.allocate(64)), address(b) + 64);
}

TEST(BlockPool, ManyBlocksSpanSlabsAndStayDistinct) {
  BlockPool pool;
  const std::size_t count = 3 * BlockPool::kSlabBytes / 48;
  std::set<void*> seen;
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    void* p = pool.allocate(48);
    *static_cast<std::uint64_t*>(p) = i;
    blocks.push_back(p);
    seen.insert(p);
  }
  EXPECT_EQ(seen.size(), count);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(*static_cast<std::uint64_t*>(blocks[i]), i);
}

TEST(BlockPool, LargerBlocksComeFromOperatorNew) {
  BlockPool pool;
  void* a = pool.allocate(BlockPool::kLargest + 1);
  std::memset(a, 0, BlockPool::kLargest + 1);
  pool.free(a, BlockPool::kLargest + 1);
  pool.free(nullptr, 8);
}

}  // namespace
