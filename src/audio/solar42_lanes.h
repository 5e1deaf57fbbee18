// Two or four units of the Solar 42 side by side in the lanes of a four-lane vector: the lane-wise
// forms of the one-unit steps, each the same float operations as the scalar step it stands for.
#pragma once

#include <cmath>
#include <cstdint>

#include "audio/dsp/float4.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace lyrabox::solar42_lanes {

using dsp::Float4;
using dsp::Int4;
typedef std::uint32_t UInt4 __attribute__((vector_size(16)));

// dsp::select for masks made by comparisons (every lane all ones or all zeros), as one blend.
[[gnu::always_inline]] inline Float4 select4(const Int4& m, const Float4& a, const Float4& b) { return m ? a : b; }
[[gnu::always_inline]] inline UInt4 select4(const Int4& m, const UInt4& a, const UInt4& b) { return m ? a : b; }
using dsp::blend;
[[gnu::always_inline]] inline dsp::Double4 blend(const dsp::Long4& m, const dsp::Double4& a, const dsp::Double4& b) {
    return m ? a : b;
}
// Whether any lane of a comparison mask is set: the two halves joined and their sign bits read.
[[gnu::always_inline]] inline bool any8(const dsp::Int8& m) {
    const Int4 lo = __builtin_shufflevector(m, m, 0, 1, 2, 3), hi = __builtin_shufflevector(m, m, 4, 5, 6, 7);
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(lo | hi)) != 0;
#else
    const Int4 x = lo | hi;
    return (x[0] | x[1] | x[2] | x[3]) != 0;
#endif
}
[[gnu::always_inline]] inline Float4 abs4(const Float4& x) {
    return reinterpret_cast<Float4>(reinterpret_cast<Int4>(x) & Int4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
}
// std::clamp(v, lo, hi), lane by lane.
[[gnu::always_inline]] inline Float4 clamp4(const Float4& v, const Float4& lo, const Float4& hi) {
    return select4(v < lo, lo, select4(hi < v, hi, v));
}
// The drones' held_value, lane by lane.
[[gnu::always_inline]] inline Float4 held_values(const UInt4& s) {
    return __builtin_convertvector(s >> 9, Float4) / 8388607.0f - 1.0f;
}
// The correctly rounded square root of each lane.
[[gnu::always_inline]] inline Float4 sqrt4(const Float4& x) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(_mm_sqrt_ps(reinterpret_cast<__m128>(x)));
#else
    Float4 r;
    for (int l = 0; l < 4; ++l) r[l] = std::sqrt(x[l]);
    return r;
#endif
}
// soft_clip of soft_clip.h, lane by lane: +-1 beyond 3, NaN gives 0.
[[gnu::always_inline]] inline Float4 soft_clip4(const Float4& y) {
    const Float4 q = y / sqrt4(1.0f + y * y);
    return select4(y > 3.0f, dsp::float4(1.0f), select4(y < -3.0f, dsp::float4(-1.0f), dsp::masked(y == y, q)));
}

}  // namespace lyrabox::solar42_lanes
