#include "bench/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_NO_COUNTER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_NO_COUNTER 1
#endif

namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gCount{0};
std::atomic<std::int64_t> gLive{0};  // bytes allocated minus bytes freed since the start
std::atomic<std::int64_t> gPeak{0};
}  // namespace

#ifndef BENCH_NO_COUNTER
namespace {
// Counts the block at `pointer` (if any) as held, raising the peak when it is passed.
void grew(void* pointer) {
  if (!pointer) return;
  const auto size = static_cast<std::int64_t>(malloc_usable_size(pointer));
  std::int64_t live = gLive.fetch_add(size, std::memory_order_relaxed) + size;
  std::int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}
// Counts the block at `pointer` (if any) as given back.
void shrank(void* pointer) {
  if (pointer)
    gLive.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)),
                    std::memory_order_relaxed);
}
}  // namespace

// glibc's own allocator, which these wrappers hand every request to.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);
extern "C" void __libc_free(void* pointer);

extern "C" void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  if (gCounting.load(std::memory_order_relaxed)) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    grew(p);
  }
  return p;
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  if (gCounting.load(std::memory_order_relaxed)) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    grew(p);
  }
  return p;
}
extern "C" void* realloc(void* pointer, std::size_t size) {
  bool counting = gCounting.load(std::memory_order_relaxed);
  if (counting) shrank(pointer);
  void* p = __libc_realloc(pointer, size);
  if (counting) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    if (p)
      grew(p);
    else if (size != 0)
      grew(pointer);  // a failed realloc leaves the old block in place
  }
  return p;
}
extern "C" void free(void* pointer) {
  if (gCounting.load(std::memory_order_relaxed)) shrank(pointer);
  __libc_free(pointer);
}
#endif

namespace bench {

void startCountingAllocations() {
  gCount = 0;
  gLive = 0;
  gPeak = 0;
  gCounting = true;
}

std::int64_t stopCountingAllocations() {
  gCounting = false;
#ifdef BENCH_NO_COUNTER
  return -1;
#else
  return gCount.load();
#endif
}

std::int64_t peakHeapGrowth() {
#ifdef BENCH_NO_COUNTER
  return -1;
#else
  return gPeak.load();
#endif
}

}  // namespace bench
