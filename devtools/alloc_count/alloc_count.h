#pragma once
// Counts the heap allocations of the whole program: linking this library replaces malloc and its
// kin (and so every operator new) with counting versions over the C library's own; a sanitizer
// build counts through the sanitizer's allocation hook instead. For the developer tool's benchmark
// and for tests that check that a path allocates nothing.
#include <cstdint>

namespace alloc_count {

// Allocations (malloc, calloc, realloc, aligned forms) made so far by every thread.
uint64_t Total();
// Those made so far by the calling thread.
uint64_t OnThisThread();
// The largest single allocation (in bytes) any thread asked for since the last ResetLargest.
uint64_t Largest();
void ResetLargest();

}  // namespace alloc_count
