#include "twlib/simd/packed_maths.h"

#include <emmintrin.h>

#include <cstdint>

// Every routine is written once as a four-lane core. The one-float forms
// run the core on the value copied to all four lanes (so no lane works on a
// stray zero) and answer lane 0. No table look-ups and no division
// instructions: the approximate reciprocal refined by one Newton step,
// polynomials in Horner form and powers of two written into the exponent
// field.

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.78539819f;
constexpr float kTwoOverPi = 0.63661977f;
constexpr float kFourOverPi = 1.2732395f;
constexpr float kLn2 = 0.69314718f;
constexpr float kLog2e = 1.4426950f;
constexpr float kSmallestNormal = 1.17549435e-38f;

inline __m128 Set(float v) { return _mm_set1_ps(v); }
inline float Lane0(__m128 v) { return _mm_cvtss_f32(v); }

inline __m128 SignBit() { return _mm_castsi128_ps(_mm_set1_epi32(INT32_MIN)); }
inline __m128 Abs(__m128 x) { return _mm_andnot_ps(SignBit(), x); }
inline __m128 SignOf(__m128 x) { return _mm_and_ps(SignBit(), x); }

// mask ? a : b
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// 1 / a: approximate reciprocal plus one Newton-Raphson step. Where the step
// cannot improve it (a is 0 or infinite) the estimate stands, so 1/0 stays
// infinite and 1/inf stays 0 instead of becoming NaN.
inline __m128 Recip(__m128 a) {
  const __m128 r = _mm_rcp_ps(a);
  const __m128 refined = _mm_mul_ps(r, _mm_sub_ps(Set(2.0f), _mm_mul_ps(a, r)));
  return Select(_mm_cmpunord_ps(refined, refined), r, refined);
}

// floor for values inside the int32 range.
inline __m128i FloorToInt(__m128 v) {
  const __m128i t = _mm_cvttps_epi32(v);
  const __m128 above = _mm_cmpgt_ps(_mm_cvtepi32_ps(t), v);  // negative non-integers
  return _mm_add_epi32(t, _mm_castps_si128(above));          // mask is -1 there
}

// v * 2^n for n in [-128, 128]. Two exponent-field powers keep each factor a
// normal float, so the ends of the clamped ranges scale to a finite or a
// tiny result rather than wrapping the exponent field.
inline __m128 ScaleByPow2(__m128 v, __m128i n) {
  const __m128i half = _mm_srai_epi32(n, 1);
  const __m128i rest = _mm_sub_epi32(n, half);
  const __m128i bias = _mm_set1_epi32(127);
  const __m128 p1 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(half, bias), 23));
  const __m128 p2 = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(rest, bias), 23));
  return _mm_mul_ps(_mm_mul_ps(v, p1), p2);
}

// sin(pi f / 2) for f in [0, 1]: the Taylor series to the seventh power.
inline __m128 QuarterSine(__m128 f) {
  const __m128 f2 = _mm_mul_ps(f, f);
  __m128 p = Set(-0.00468175f);
  p = _mm_add_ps(_mm_mul_ps(p, f2), Set(0.0796926f));
  p = _mm_add_ps(_mm_mul_ps(p, f2), Set(-0.645964f));
  p = _mm_add_ps(_mm_mul_ps(p, f2), Set(kHalfPi));
  return _mm_mul_ps(p, f);
}

// Given the quarter-turn count q and fraction f of an angle, the sine of it
// (before applying the argument's own sign).
inline __m128 SineFromQuarters(__m128i q, __m128 f) {
  const __m128i one = _mm_set1_epi32(1);
  const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, one), one));
  const __m128 g = Select(odd, _mm_sub_ps(Set(1.0f), f), f);
  const __m128 flip = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(q, _mm_set1_epi32(2)), 30));
  return _mm_xor_ps(QuarterSine(g), flip);
}

struct Quarters {
  __m128i q;
  __m128 f;
};

inline Quarters ReduceToQuarters(__m128 ax) {
  const __m128 a = _mm_mul_ps(ax, Set(kTwoOverPi));
  const __m128i q = _mm_cvttps_epi32(a);
  return {q, _mm_sub_ps(a, _mm_cvtepi32_ps(q))};
}

__m128 SinCore(__m128 x) {
  const Quarters r = ReduceToQuarters(Abs(x));
  return _mm_xor_ps(SineFromQuarters(r.q, r.f), SignOf(x));
}

__m128 CosCore(__m128 x) { return SinCore(_mm_add_ps(Abs(x), Set(kHalfPi))); }

void SinCosCore(__m128 x, __m128* s, __m128* c) {
  const Quarters r = ReduceToQuarters(Abs(x));
  *s = _mm_xor_ps(SineFromQuarters(r.q, r.f), SignOf(x));
  *c = SineFromQuarters(_mm_add_epi32(r.q, _mm_set1_epi32(1)), r.f);
}

__m128 TanCore(__m128 x) {
  // Octant j of |x|, made even so that the offset r lies in [-pi/4, pi/4].
  const __m128 a = _mm_mul_ps(Abs(x), Set(kFourOverPi));
  __m128i j = _mm_cvttps_epi32(a);
  j = _mm_add_epi32(j, _mm_and_si128(j, _mm_set1_epi32(1)));
  const __m128 r = _mm_mul_ps(_mm_sub_ps(a, _mm_cvtepi32_ps(j)), Set(kQuarterPi));
  const __m128 z = _mm_mul_ps(r, r);
  // Continued-fraction rational form of tan r (seven coefficients).
  __m128 p = Set(0.0020202020f);
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(-0.12121212f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(1.0f));
  __m128 q = Set(-9.6200096e-5f);
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(0.020202020f));
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(-0.45454545f));
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(1.0f));
  __m128 t = _mm_mul_ps(_mm_mul_ps(r, p), Recip(q));
  // Octants 2 and 6 (mod 8) lie a quarter turn on: tan = -1 / tan r.
  const __m128 shifted = _mm_castsi128_ps(
      _mm_cmpeq_epi32(_mm_and_si128(j, _mm_set1_epi32(2)), _mm_set1_epi32(2)));
  t = Select(shifted, _mm_xor_ps(Recip(t), SignBit()), t);
  return _mm_xor_ps(t, SignOf(x));
}

// atan t for |t| <= 1: continued-fraction rational form (eight coefficients).
inline __m128 AtanUnit(__m128 t) {
  const __m128 z = _mm_mul_ps(t, t);
  __m128 p = Set(0.017049617f);
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(0.39580420f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(1.2820513f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(1.0f));
  __m128 q = Set(0.081585082f);
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(0.73426573f));
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(1.6153846f));
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(1.0f));
  return _mm_mul_ps(_mm_mul_ps(t, p), Recip(q));
}

__m128 AtanCore(__m128 x) {
  const __m128 ax = Abs(x);
  const __m128 big = _mm_cmpgt_ps(ax, Set(1.0f));
  const __m128 t = Select(big, Recip(ax), ax);
  const __m128 p = AtanUnit(t);
  const __m128 r = Select(big, _mm_sub_ps(Set(kHalfPi), p), p);
  return _mm_xor_ps(r, SignOf(x));
}

// atan(ratio) moved by pi with the sign of y where `negative` is set.
inline __m128 AtanWithHalfTurn(__m128 ratio, __m128 y, __m128 negative) {
  const __m128 halfTurn = _mm_or_ps(Set(kPi), SignOf(y));
  return _mm_add_ps(AtanCore(ratio), _mm_and_ps(negative, halfTurn));
}

__m128 Atan2Core(__m128 y, __m128 x) {
  return AtanWithHalfTurn(_mm_mul_ps(y, Recip(x)), y, _mm_cmplt_ps(x, _mm_setzero_ps()));
}

__m128 Atan2RecipCore(__m128 y, __m128 r) {
  return AtanWithHalfTurn(_mm_mul_ps(y, r), y, _mm_cmplt_ps(r, _mm_setzero_ps()));
}

__m128 ExpCore(__m128 x) {
  x = _mm_min_ps(_mm_max_ps(x, Set(-88.3763f)), Set(88.3763f));
  const __m128i n = FloorToInt(_mm_add_ps(_mm_mul_ps(x, Set(kLog2e)), Set(0.5f)));
  const __m128 nf = _mm_cvtepi32_ps(n);
  // ln 2 in two parts: the first has few enough bits that n times it is exact.
  __m128 r = _mm_sub_ps(x, _mm_mul_ps(nf, Set(0.693145751953125f)));
  r = _mm_sub_ps(r, _mm_mul_ps(nf, Set(1.428606820309417e-6f)));
  const __m128 z = _mm_mul_ps(r, r);
  __m128 p = _mm_add_ps(_mm_mul_ps(Set(0.000126177f), z), Set(0.0302994f));
  p = _mm_mul_ps(r, _mm_add_ps(_mm_mul_ps(p, z), Set(1.0f)));
  __m128 q = _mm_add_ps(_mm_mul_ps(Set(3.00199e-6f), z), Set(0.00252448f));
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(0.227266f));
  q = _mm_add_ps(_mm_mul_ps(q, z), Set(2.0f));
  const __m128 e = _mm_add_ps(Set(1.0f), _mm_mul_ps(_mm_add_ps(p, p), Recip(_mm_sub_ps(q, p))));
  return ScaleByPow2(e, n);
}

__m128 Exp2Core(__m128 x) {
  x = _mm_min_ps(_mm_max_ps(x, Set(-127.5f)), Set(127.5f));
  const __m128i n = FloorToInt(_mm_add_ps(x, Set(0.5f)));
  const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(n));
  const __m128 z = _mm_mul_ps(f, f);
  // 2^f = (Q + P) / (Q - P) = 1 + 2P / (Q - P), the [3/3] Pade form in f ln 2.
  const __m128 p = _mm_mul_ps(f, _mm_add_ps(_mm_mul_ps(Set(0.0080075135f), z), Set(1.0f)));
  const __m128 q = _mm_add_ps(_mm_mul_ps(Set(0.13862944f), z), Set(2.8853901f));
  const __m128 e = _mm_add_ps(Set(1.0f), _mm_mul_ps(_mm_add_ps(p, p), Recip(_mm_sub_ps(q, p))));
  return ScaleByPow2(e, n);
}

struct LogParts {
  __m128 exponent;  // unbiased exponent as a float
  __m128 lnMantissa;
};

// Splits max(x, smallest normal) into exponent and the logarithm of its
// mantissa in [1, 2). NaN counts as the smallest normal too (max answers
// its second operand when either is NaN).
inline LogParts SplitLog(__m128 x) {
  const __m128i bits = _mm_castps_si128(_mm_max_ps(x, Set(kSmallestNormal)));
  const __m128i e = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
  const __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)),
                                                 _mm_set1_epi32(0x3F800000)));
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1) in [0, 1/3): six series terms.
  const __m128 s = _mm_mul_ps(_mm_sub_ps(m, Set(1.0f)), Recip(_mm_add_ps(m, Set(1.0f))));
  const __m128 z = _mm_mul_ps(s, s);
  __m128 p = Set(2.0f / 11.0f);
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(2.0f / 9.0f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(2.0f / 7.0f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(2.0f / 5.0f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(2.0f / 3.0f));
  p = _mm_add_ps(_mm_mul_ps(p, z), Set(2.0f));
  return {_mm_cvtepi32_ps(e), _mm_mul_ps(p, s)};
}

__m128 LogCore(__m128 x) {
  const LogParts l = SplitLog(x);
  return _mm_add_ps(l.lnMantissa, _mm_mul_ps(l.exponent, Set(kLn2)));
}

__m128 Log2Core(__m128 x) {
  const LogParts l = SplitLog(x);
  return _mm_add_ps(_mm_mul_ps(l.lnMantissa, Set(kLog2e)), l.exponent);
}

__m128 PowCore(__m128 x, __m128 y) {
  const __m128 r = Exp2Core(_mm_mul_ps(y, Log2Core(x)));
  return _mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()), r);
}

}  // namespace

// The four forms of each one-argument routine share its core.
#define TW_PACKED_FORMS_1(Name, Core)                                      \
  __m128 TW##Name##PS(__m128 x) { return Core(x); }                        \
  __m128 TW##Name##PS2(__m128 x) { return Core(x); }                       \
  float TW##Name##SS(float x) { return Lane0(Core(_mm_set1_ps(x))); }       \
  float TW##Name##SS2(float x) { return Lane0(Core(_mm_set1_ps(x))); }

TW_PACKED_FORMS_1(Sin, SinCore)
TW_PACKED_FORMS_1(Cos, CosCore)
TW_PACKED_FORMS_1(Tan, TanCore)
TW_PACKED_FORMS_1(Exp, ExpCore)
TW_PACKED_FORMS_1(Exp2, Exp2Core)
TW_PACKED_FORMS_1(Log, LogCore)
TW_PACKED_FORMS_1(Log2, Log2Core)

#undef TW_PACKED_FORMS_1

void TWSinCosPS(__m128 x, __m128* sinOut, __m128* cosOut) { SinCosCore(x, sinOut, cosOut); }
void TWSinCosPS2(__m128 x, __m128* sinOut, __m128* cosOut) { SinCosCore(x, sinOut, cosOut); }

void TWSinCosSS(float x, float* sinOut, float* cosOut) {
  __m128 s, c;
  SinCosCore(_mm_set1_ps(x), &s, &c);
  *sinOut = Lane0(s);
  *cosOut = Lane0(c);
}

void TWSinCosSS2(float x, float* sinOut, float* cosOut) { TWSinCosSS(x, sinOut, cosOut); }

__m128 TWAtanPS(__m128 x) { return AtanCore(x); }
float TWAtanSS(float x) { return Lane0(AtanCore(_mm_set1_ps(x))); }
float TWAtanSS2(float x) { return Lane0(AtanCore(_mm_set1_ps(x))); }

__m128 TWAtan2PS(__m128 y, __m128 x) { return Atan2Core(y, x); }
float TWAtan2SS(float y, float x) { return Lane0(Atan2Core(_mm_set1_ps(y), _mm_set1_ps(x))); }
float TWAtan2RecipSS(float y, float r) {
  return Lane0(Atan2RecipCore(_mm_set1_ps(y), _mm_set1_ps(r)));
}

__m128 TWPowPS(__m128 x, __m128 y) { return PowCore(x, y); }
__m128 TWPowPS2(__m128 x, __m128 y) { return PowCore(x, y); }
float TWPowSS(float x, float y) { return Lane0(PowCore(_mm_set1_ps(x), _mm_set1_ps(y))); }
float TWPowSS2(float x, float y) { return Lane0(PowCore(_mm_set1_ps(x), _mm_set1_ps(y))); }
