#pragma once
// The tests' in-memory preference store, so benchmarks measure the engine
// and not the disk.
#include "support/memory_store.h"

namespace bench {

using testsupport::MemoryStore;

}  // namespace bench
