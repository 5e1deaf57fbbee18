// Heap allocation counting for the allocation-test binaries. Every global operator new and
// delete is replaced by one that forwards to malloc/free (so the address sanitizer still sees
// them) and, while counting is on for the calling thread, counts the call.
//
// The replacements are defined here, not inline (the language forbids it): include this header
// from exactly one .cpp of each test binary.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace lyrabox::test {

struct AllocCounts {
  std::size_t allocations = 0;
  std::size_t frees = 0;
  std::size_t events() const { return allocations + frees; }
};

namespace alloc_counter_detail {

inline thread_local bool t_counting = false;
inline thread_local AllocCounts t_counts;

inline void* counted_alloc(std::size_t size, std::size_t align = 0) {
  if (t_counting) ++t_counts.allocations;
  if (size == 0) size = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                              : std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

inline void* counted_alloc_nothrow(std::size_t size) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}

inline void counted_free(void* p) noexcept {
  if (p == nullptr) return;
  if (t_counting) ++t_counts.frees;
  std::free(p);
}

}  // namespace alloc_counter_detail

// Runs f with counting on for this thread and returns what it allocated and freed.
template <class F>
AllocCounts count_allocations(F&& f) {
  namespace d = alloc_counter_detail;
  d::t_counts = {};
  d::t_counting = true;
  f();
  d::t_counting = false;
  return d::t_counts;
}

}  // namespace lyrabox::test

// clang-format off
void* operator new(std::size_t n) { return lyrabox::test::alloc_counter_detail::counted_alloc(n); }
void* operator new[](std::size_t n) { return lyrabox::test::alloc_counter_detail::counted_alloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return lyrabox::test::alloc_counter_detail::counted_alloc(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return lyrabox::test::alloc_counter_detail::counted_alloc(n, std::size_t(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return lyrabox::test::alloc_counter_detail::counted_alloc_nothrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return lyrabox::test::alloc_counter_detail::counted_alloc_nothrow(n); }
void operator delete(void* p) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete[](void* p) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { lyrabox::test::alloc_counter_detail::counted_free(p); }
// clang-format on
