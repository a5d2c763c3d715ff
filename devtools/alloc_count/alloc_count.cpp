/*
 * Counts allocation requests program-wide: Note adds one to a global total and a thread-local
 * count and raises the running largest size. In normal builds, the extern "C" definitions below
 * replace malloc and its kin and forward to the C library's __libc_ entry points. In sanitizer
 * builds, a hook installed during static initialisation calls Note instead. The getters read
 * relaxed atomics, so a count is a tally, not a point ordered against other memory.
 */
#include "devtools/alloc_count/alloc_count.h"

#include <errno.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" {
// glibc's own allocator entry points; calling them from the replacements avoids recursing into the
// counting versions.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* p);
}

namespace {

// Relaxed ordering suffices because these only count; no other data is published through them.
std::atomic<uint64_t> g_total{0};
std::atomic<uint64_t> g_largest{0};
// Initial-exec: reaching it never allocates (the counter lives in the program's own TLS block).
__attribute__((tls_model("initial-exec"))) thread_local uint64_t t_count = 0;

inline void Note(size_t size) {
  g_total.fetch_add(1, std::memory_order_relaxed);
  ++t_count;
  uint64_t seen = g_largest.load(std::memory_order_relaxed);
  // On failure, compare_exchange_weak reloads `seen`, so the loop ends once the stored value is at
  // least `size` or the store succeeds. With 100 and 200 racing, the stored value ends at 200 in
  // either order.
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

}  // namespace

namespace alloc_count {
uint64_t Total() { return g_total.load(std::memory_order_relaxed); }
uint64_t OnThisThread() { return t_count; }
uint64_t Largest() { return g_largest.load(std::memory_order_relaxed); }
void ResetLargest() { g_largest.store(0, std::memory_order_relaxed); }
}  // namespace alloc_count

#ifdef MARV3_SANITIZE_BUILD

// The sanitizer's allocator serves malloc and operator new: count through its allocation hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t size) { Note(size); }
void OnFree(const volatile void*) {}
// The initializer runs during static initialisation, so the hook is in place before main; the
// value itself is never used.
[[maybe_unused]] const int g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else

extern "C" {

void* malloc(size_t size) {
  Note(size);
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  size_t bytes = 0;
  // An overflowing count * size is recorded as SIZE_MAX instead of the wrapped product; the
  // original arguments still go to __libc_calloc.
  Note(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes);
  return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
  // Counted for every call, including ones that shrink the block.
  Note(size);
  return __libc_realloc(p, size);
}

// Frees are not counted; only requests for memory are.
void free(void* p) { __libc_free(p); }

void* memalign(size_t alignment, size_t size) {
  Note(size);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Note(size);
  // Served through memalign with the same alignment.
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  // Alignments below pointer size or not a power of two return EINVAL without counting; on
  // failure, *out is left untouched.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Note(size);
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) {
  Note(size);
  return __libc_valloc(size);
}

void* pvalloc(size_t size) {
  Note(size);
  return __libc_pvalloc(size);
}

}  // extern "C"

#endif  // MARV3_SANITIZE_BUILD
