#pragma once
// Counts the heap allocations made while counting is on, and the most heap they held at once,
// for benchmarks that report them. Every malloc, calloc, realloc and free of the process is seen
// (the benchmark binary supplies them); under AddressSanitizer, which owns the allocator,
// nothing is counted and -1 is reported.

#include <cstdint>

namespace bench {

// Starts counting from zero.
void startCountingAllocations();
// Stops counting and returns how many allocations were made since the start (-1: not counted).
std::int64_t stopCountingAllocations();
// The most bytes that allocations made since the last start held at one moment, beyond what
// the blocks freed meanwhile had held (-1: not counted). Read after stopCountingAllocations.
std::int64_t peakHeapGrowth();

}  // namespace bench
