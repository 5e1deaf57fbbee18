// Four- and eight-lane float vectors through the GCC/Clang vector extension, with the few helpers the
// partial banks need. Lane operations are exact IEEE float operations. Without AVX an eight-lane
// vector is two SSE registers. The eight-lane helpers are always inlined, so code built for AVX
// (a target clone) and plain code never pass such vectors between each other.
#pragma once

#include <cstdint>

// Marks a hot function to be built twice, for AVX2 and for plain x86-64, picked at load time
// (ifunc). Elsewhere (other CPUs, non-ELF targets, and Clang, which refuses clones of a member
// function used before its definition) the function is built once as usual.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define LYRABOX_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LYRABOX_AVX2_CLONES
#endif

namespace lyrabox::dsp {

typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));
typedef std::int32_t Int8 __attribute__((vector_size(32)));
typedef std::uint32_t UInt8 __attribute__((vector_size(32)));
typedef double Double4 __attribute__((vector_size(32)));
typedef std::int64_t Long4 __attribute__((vector_size(32)));

inline Float4 float4(float v) { return Float4{v, v, v, v}; }

inline float horizontal_sum(Float4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }

// Lane-wise select: where mask (a vector comparison result) is all ones take a, else b.
inline Float4 select(Int4 mask, Float4 a, Float4 b) {
  return reinterpret_cast<Float4>((reinterpret_cast<Int4>(a) & mask) | (reinterpret_cast<Int4>(b) & ~mask));
}

// Lane-wise: v where mask is set, else +0.
inline Float4 masked(Int4 mask, Float4 v) {
  return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & mask);
}

#if defined(__GNUC__)  // GCC and Clang
// GCC notes that 32-byte vectors pass differently with and without AVX, and does so at the end of
// the including file: off for it, since these helpers are always inlined and never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

[[gnu::always_inline]] inline Float8 masked(const Int8& mask, const Float8& v) {
  return reinterpret_cast<Float8>(reinterpret_cast<Int8>(v) & mask);
}

[[gnu::always_inline]] inline Float8 select(const Int8& mask, const Float8& a, const Float8& b) {
  return reinterpret_cast<Float8>((reinterpret_cast<Int8>(a) & mask) | (reinterpret_cast<Int8>(b) & ~mask));
}

// select() for masks made by comparisons (every lane all ones or all zeros), as one blend.
[[gnu::always_inline]] inline Float8 blend(const Int8& mask, const Float8& a, const Float8& b) { return mask ? a : b; }

[[gnu::always_inline]] inline Float8 float8(float v) { return Float8{v, v, v, v, v, v, v, v}; }

[[gnu::always_inline]] inline float horizontal_sum(const Float8& v) {
  return ((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]));
}

}  // namespace lyrabox::dsp
