/*
 * Computes split-radix FFT stages on interleaved complex floats with AVX2 and FMA: n floats hold
 * n/2 points, and each butterfly handles four positions per 256-bit vector. The butterflies leave
 * results in bit-reversed order, which the tile transposition of bitReverse undoes. Twiddles for
 * stages of up to 4096 floats (512 for twisted stages) come from tables built at static
 * initialization. Larger stages read the caller's quad table, and groups holding a position with
 * no plain entry in that table are built in scalar code. The remaining functions convert between
 * the packed spectrum of two real signals, their separate half spectra, and the block layout of
 * four reals followed by four imaginaries. On targets other than x86 every function is an empty
 * body.
 */
#include "engine/SplitRadixAvx.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cmath>
#include <immintrin.h>
#include <initializer_list>

// Compiles each marked function for AVX2 and FMA whatever the global target flags, so running any
// of them on a CPU lacking either raises an illegal-instruction exception.
#define ZCONV_AVX2 __attribute__ ((target ("avx2,fma")))

namespace ZCONVOLUTION4
{
namespace SplitRadixAvx
{
namespace
{
// Twiddles of one stage position p in the normal multiply form: (W1 re, W1 im, W3 re, W3 im).
struct Quad
{
    float v[4];
};

// The twiddles of four consecutive positions, spread for four complex lanes.
struct Twiddles
{
    // Each vector holds one twiddle component for positions p..p+3, written into both float slots
    // of that position's complex lane, so multiply applies it directly to interleaved (re, im)
    // pairs.
    __m256 w1r, w1i, w3r, w3i;
};

ZCONV_AVX2 inline Twiddles spread (__m128 t0, __m128 t1, __m128 t2, __m128 t3) noexcept
{
    // a pairs t0 (low half) with t2 (high half) and b pairs t1 with t3, so selector 0x00 yields
    // (t0.v0, t0.v0, t1.v0, t1.v0 | t2.v0, t2.v0, t3.v0, t3.v0), the W1 real parts of four
    // positions; 0x55, 0xAA and 0xFF pick the W1 imaginary, W3 real and W3 imaginary parts in the
    // same way.
    const __m256 a = _mm256_set_m128 (t2, t0);
    const __m256 b = _mm256_set_m128 (t3, t1);
    return { _mm256_shuffle_ps (a, b, 0x00), _mm256_shuffle_ps (a, b, 0x55),
             _mm256_shuffle_ps (a, b, 0xAA), _mm256_shuffle_ps (a, b, 0xFF) };
}

ZCONV_AVX2 inline Twiddles spread (const Quad* q) noexcept
{
    return spread (_mm_loadu_ps (q[0].v), _mm_loadu_ps (q[1].v), _mm_loadu_ps (q[2].v), _mm_loadu_ps (q[3].v));
}

// A table quad (cos t, sin t, cos 3t, -sin 3t) -> normal form of t; its mirror (the position
// Q - p) -> normal form of pi/2 - t.
ZCONV_AVX2 inline __m128 direct (const float* quad) noexcept
{
    // set_ps lists slots from high to low, so only slot 3 changes sign, turning -sin 3t into sin
    // 3t.
    return _mm_xor_ps (_mm_loadu_ps (quad), _mm_set_ps (-0.0f, 0.0f, 0.0f, 0.0f));
}

ZCONV_AVX2 inline __m128 mirrored (const float* quad) noexcept
{
    const __m128 q = _mm_loadu_ps (quad);
    // Swapping within pairs gives (sin t, cos t, -sin 3t, cos 3t), and negating slot 3 gives cos
    // and sin of pi/2 - t and of 3(pi/2 - t).
    return _mm_xor_ps (_mm_shuffle_ps (q, q, _MM_SHUFFLE (2, 3, 0, 1)), _mm_set_ps (-0.0f, 0.0f, 0.0f, 0.0f));
}

ZCONV_AVX2 inline __m256 load (const float* p) noexcept
{
    return _mm256_loadu_ps (p);
}
ZCONV_AVX2 inline void store (float* p, __m256 v) noexcept
{
    _mm256_storeu_ps (p, v);
}

// i x for four interleaved complex values.
ZCONV_AVX2 inline __m256 timesI (__m256 x) noexcept
{
    // Swapping re and im and then negating the even slots gives (-im, re), which is i times (re,
    // im).
    const __m256 swapped = _mm256_permute_ps (x, _MM_SHUFFLE (2, 3, 0, 1));
    return _mm256_xor_ps (swapped, _mm256_setr_ps (-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f));
}

ZCONV_AVX2 inline __m256 multiply (__m256 x, __m256 wr, __m256 wi) noexcept
{
    const __m256 swapped = _mm256_permute_ps (x, _MM_SHUFFLE (2, 3, 0, 1));
    // fmaddsub subtracts in even slots and adds in odd ones: re = xr*wr - xi*wi, im = xi*wr +
    // xr*wi, a complex product in every lane.
    return _mm256_fmaddsub_ps (x, wr, _mm256_mul_ps (swapped, wi));
}

ZCONV_AVX2 inline __m256 conjugate (__m256 x) noexcept
{
    return _mm256_xor_ps (x, _mm256_setr_ps (0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f));
}

// x with the real slots of y in its imaginary slots (the pair transforms' packing).
ZCONV_AVX2 inline __m256 packed (__m256 x, __m256 y) noexcept
{
    // The permute gives (y0, y0, y2, y2) in each half, and blend mask 0xAA takes only the odd
    // (imaginary) slots from it.
    return _mm256_blend_ps (x, _mm256_permute_ps (y, _MM_SHUFFLE (2, 2, 0, 0)), 0xAA);
}

// The plain radix-4 butterfly of four positions starting at float offset j; with `pack`, the real
// slots of y are first copied into the imaginary slots of the input.
template <bool conj, bool pack = false>
ZCONV_AVX2 inline void butterfly1 (float* a, int j, int m, const Twiddles& t, const float* y = nullptr) noexcept
{
    // The four quarters of the block lie m floats apart, and each contributes the four positions
    // that start at float offset j = 2p.
    __m256 a0 = load (a + j), a1 = load (a + j + m), a2 = load (a + j + 2 * m), a3 = load (a + j + 3 * m);

    if (pack)
    {
        a0 = packed (a0, load (y + j));
        a1 = packed (a1, load (y + j + m));
        a2 = packed (a2, load (y + j + 2 * m));
        a3 = packed (a3, load (y + j + 3 * m));
    }

    // Conjugation comes after packing, so the imaginary slots taken from y are negated as well.
    if (conj)
    {
        a0 = conjugate (a0);
        a1 = conjugate (a1);
        a2 = conjugate (a2);
        a3 = conjugate (a3);
    }

    // The first two quarters receive only sums and differences; the last two receive x1 ± i x3
    // twiddled by W1 and W3.
    const __m256 x0 = _mm256_add_ps (a0, a2), x1 = _mm256_sub_ps (a0, a2);
    const __m256 x2 = _mm256_add_ps (a1, a3), x3 = _mm256_sub_ps (a1, a3);
    store (a + j, _mm256_add_ps (x0, x2));
    store (a + j + m, _mm256_sub_ps (x0, x2));
    const __m256 v = timesI (x3);
    store (a + j + 2 * m, multiply (_mm256_add_ps (x1, v), t.w1r, t.w1i));
    store (a + j + 3 * m, multiply (_mm256_sub_ps (x1, v), t.w3r, t.w3i));
}

ZCONV_AVX2 inline void butterfly2 (float* a, int j, int m, const Twiddles& t, const Twiddles& u) noexcept
{
    const __m256 a0 = load (a + j), a1 = load (a + j + m), a2 = load (a + j + 2 * m), a3 = load (a + j + 3 * m);
    // a2 and a3 enter multiplied by i, and every output is twiddled: the first two quarters by W1
    // (from a0's side) and V1 (from a1's side), the last two by W3 and V3.
    const __m256 v02 = timesI (a2), v13 = timesI (a3);
    const __m256 x0 = _mm256_add_ps (a0, v02), x1 = _mm256_sub_ps (a0, v02);
    const __m256 x2 = _mm256_add_ps (a1, v13), x3 = _mm256_sub_ps (a1, v13);
    const __m256 y0 = multiply (x0, t.w1r, t.w1i), y2 = multiply (x2, u.w1r, u.w1i);
    store (a + j, _mm256_add_ps (y0, y2));
    store (a + j + m, _mm256_sub_ps (y0, y2));
    const __m256 z0 = multiply (x1, t.w3r, t.w3i), z2 = multiply (x3, u.w3r, u.w3i);
    store (a + j + 2 * m, _mm256_add_ps (z0, z2));
    store (a + j + 3 * m, _mm256_sub_ps (z0, z2));
}

//==================================================================================================
// Twiddles of single positions, for the groups that hold a special position.

// Stage of a plain block with Q positions per quarter; w: its table.
ZCONV_AVX2 Quad stage1Twiddle (const float* w, int quarter, int p) noexcept
{
    // Slot 1 of quad 0 holds this shared value rather than a twiddle, so position 0 is written out
    // as the identity instead of being read.
    const float wn4r = w[1];

    if (p == 0)
        return { { 1.0f, 0.0f, 1.0f, 0.0f } };

    // At the middle, 2p == quarter, the constant tables' t = 2 pi p / (n/2) gives t = pi/4 (n =
    // 8192: quarter 1024, p 512), so W1 = (c, c) and W3 = (-c, c).
    if (2 * p == quarter)
        return { { wn4r, wn4r, -wn4r, wn4r } };

    if (2 * p < quarter)
        return { { w[4 * p], w[4 * p + 1], w[4 * p + 2], -w[4 * p + 3] } };

    // Above the middle, p mirrors r = quarter - p. For example, quarter 1024 and p 700 read quad
    // 324 with cos and sin swapped, as mirrored does.
    const int r = quarter - p;
    return { { w[4 * r + 1], w[4 * r], w[4 * r + 3], -w[4 * r + 2] } };
}

// Stage of a block with its parent's twiddle: (W1, W3) and (V1, V3); w: the table of twice its size.
ZCONV_AVX2 void stage2Twiddles (const float* w, int quarter, int p, Quad& first, Quad& second) noexcept
{
    const float wn4r = w[1];

    // At position 0, W is the identity and V is W rotated by pi/4, the same value with equal parts
    // as the plain middle position.
    if (p == 0)
    {
        first = { { 1.0f, 0.0f, 1.0f, 0.0f } };
        second = { { wn4r, wn4r, -wn4r, wn4r } };
        return;
    }

    // Here phi = pi/8 (phi = pi p / (n/2)). Both 3 phi and phi + pi/4 equal pi/2 - phi, and 3 phi
    // + 3 pi/4 equals pi + phi, so all four twiddles come from cos phi and sin phi of quad p.
    if (2 * p == quarter)
    {
        const int m = 2 * quarter;
        first = { { w[m], w[m + 1], w[m + 1], w[m] } };
        second = { { w[m + 1], w[m], -w[m], -w[m + 1] } };
        return;
    }

    // In the table of twice the size, quad quarter lies at pi/4. Mirroring position quarter - p
    // therefore gives pi/2 - (pi/4 - phi) = phi + pi/4, and likewise 3 phi + 3 pi/4 in the W3
    // slots.
    const int r = quarter - p;
    first = { { w[4 * p], w[4 * p + 1], w[4 * p + 2], -w[4 * p + 3] } };
    second = { { w[4 * r + 1], w[4 * r], w[4 * r + 3], -w[4 * r + 2] } };
}

// First stage: the table is of half the size, odd positions are interpolated.
ZCONV_AVX2 inline Quad halfTableQuad (const float* w, int eighth, int r) noexcept
{
    // Returns the table's raw form, with -sin 3t last. Position 0 and the pi/4 position eighth are
    // written out rather than read; the latter is (c, c, -c, -c) built from slot 1.
    if (r == 0)
        return { { 1.0f, 0.0f, 1.0f, 0.0f } };

    if (r == eighth)
        return { { w[1], w[1], -w[1], -w[1] } };

    return { { w[4 * r], w[4 * r + 1], w[4 * r + 2], w[4 * r + 3] } };
}

ZCONV_AVX2 inline Quad firstStageRaw (const float* w, int eighth, int position) noexcept
{
    // Even positions sit at index position / 2 of the half-size table. An odd position lies midway
    // between its neighbours: the sum of unit vectors at t - d and t + d points at t, and scaling
    // that sum by w[2] (t slots) or w[3] (3t slots) forms the quad. Position 5, for example, uses
    // quads 2 and 3.
    if ((position & 1) == 0)
        return halfTableQuad (w, eighth, position / 2);

    const float csc1 = w[2], csc3 = w[3];
    const Quad lower = halfTableQuad (w, eighth, position / 2), upper = halfTableQuad (w, eighth, position / 2 + 1);
    return { { csc1 * (lower.v[0] + upper.v[0]), csc1 * (lower.v[1] + upper.v[1]),
               csc3 * (lower.v[2] + upper.v[2]), csc3 * (lower.v[3] + upper.v[3]) } };
}

ZCONV_AVX2 Quad firstStageTwiddle (const float* w, int quarter, int p) noexcept
{
    const int eighth = quarter / 4; // position of pi/4 in the half-size table

    // Up to the middle, the raw quad only has its last sign flipped; beyond it, the mirror quarter
    // - p is swapped as mirrored does.
    if (2 * p <= quarter)
    {
        const Quad q = firstStageRaw (w, eighth, p);
        return { { q.v[0], q.v[1], q.v[2], -q.v[3] } };
    }

    const Quad q = firstStageRaw (w, eighth, quarter - p);
    return { { q.v[1], q.v[0], q.v[3], -q.v[2] } };
}

// The register form of mirrored.
ZCONV_AVX2 inline __m128 swappedPairs (__m128 q) noexcept
{
    return _mm_xor_ps (_mm_shuffle_ps (q, q, _MM_SHUFFLE (2, 3, 0, 1)), _mm_set_ps (-0.0f, 0.0f, 0.0f, 0.0f));
}
// Twiddles of the leaf kernels, as (re, re, ...) and (im, im, ...) vectors of four complex lanes.
struct Spread
{
    // Each value appears twice, in the real and the imaginary slot of its lane, and 32-byte
    // alignment permits the aligned loads in multiply (Spread).
    alignas (32) float re[8];
    alignas (32) float im[8];
};

struct LeafConstants
{
    Spread w16[3];     // e^(2 pi i k l / 16) for k = 1, 2, 3 and lanes l = 0..3
    Spread twist32[4]; // e^(2 pi i j / 32) for j = 4v + l
    Spread w8;         // e^(2 pi i l / 8)
    Spread twist16[2]; // e^(2 pi i j / 16) for j = 4v + l
};

Spread makeSpread (double step, int first) noexcept
{
    Spread s;

    for (int l = 0; l < 4; ++l)
    {
        // Lane l takes the angle 2 pi step (first + l), computed in double and rounded once to
        // float; step 1/32 with first 4 covers j = 4..7.
        const double angle = 2.0 * 3.14159265358979323846 * step * (first + l);
        s.re[2 * l] = s.re[2 * l + 1] = (float) std::cos (angle);
        s.im[2 * l] = s.im[2 * l + 1] = (float) std::sin (angle);
    }

    return s;
}

LeafConstants makeLeafConstants() noexcept
{
    LeafConstants c;

    for (int k = 1; k <= 3; ++k)
    {
        c.w16[k - 1] = makeSpread (k / 16.0, 0);
    }

    for (int v = 0; v < 4; ++v)
        c.twist32[v] = makeSpread (1.0 / 32.0, 4 * v);

    c.w8 = makeSpread (1.0 / 8.0, 0);

    for (int v = 0; v < 2; ++v)
        c.twist16[v] = makeSpread (1.0 / 16.0, 4 * v);

    return c;
}

// Built during this file's static initialization. The object is const, so it is never written
// afterwards.
const LeafConstants leafConstants = makeLeafConstants();

// Stage twiddles of the smaller stage sizes (64 to 2048 floats), four positions per group.
struct GroupTwiddles
{
    alignas (32) float w1r[8];
    alignas (32) float w1i[8];
    alignas (32) float w3r[8];
    alignas (32) float w3i[8];
};

struct StageConstants
{
    // Group g covers positions 4g..4g+3. A stage of n floats has n/8 positions and therefore n/32
    // groups: 128 for 4096 down to 2 for 64.
    GroupTwiddles plain[128 + 64 + 32 + 16 + 8 + 4 + 2]; // sizes 4096 .. 64: W1 = e^(i t), W3 = e^(3 i t)
    // A twisted group stores two entries, W and then V, which gives n/16 entries per size.
    GroupTwiddles twisted[2 * (16 + 8 + 4 + 2)];         // sizes 512 .. 64: (W1, W3) and (V1, V3) per group
};

void setLane (GroupTwiddles& g, int lane, double angle1, double angle3) noexcept
{
    g.w1r[2 * lane] = g.w1r[2 * lane + 1] = (float) std::cos (angle1);
    g.w1i[2 * lane] = g.w1i[2 * lane + 1] = (float) std::sin (angle1);
    g.w3r[2 * lane] = g.w3r[2 * lane + 1] = (float) std::cos (angle3);
    g.w3i[2 * lane] = g.w3i[2 * lane + 1] = (float) std::sin (angle3);
}

// Offsets of each size's groups in StageConstants::plain and ::twisted.
constexpr int largestConstantStage = 4096;

// Adds up the group counts of every larger size: plainOffset (1024) = 4096/32 + 2048/32 = 192.
int plainOffset (int n) noexcept
{
    // Groups of size s: s / 32; sizes from the largest down.
    int offset = 0;

    for (int size = largestConstantStage; size > n; size >>= 1)
        offset += size / 32;

    return offset;
}
constexpr int largestTwistedConstantStage = 512;

// Entries per size are n/16, starting from 512: twistedOffset (128) = 512/16 + 256/16 = 48.
int twistedOffset (int n) noexcept
{
    int offset = 0;

    for (int size = largestTwistedConstantStage; size > n; size >>= 1)
        offset += size / 16;

    return offset;
}

StageConstants makeStageConstants() noexcept
{
    StageConstants c;
    const double pi = 3.14159265358979323846;

    for (int n = largestConstantStage; n >= 64; n >>= 1)
    {
        const int points = n / 2, quarter = n / 8;

        for (int p = 0; p < quarter; ++p)
        {
            // Positions below quarter = n/8 take W1 = e^(it) and W3 = e^(3it). For n = 64 that is
            // 8 positions in 2 groups, with t stepping by pi/16.
            const double t = 2.0 * pi * p / points;
            setLane (c.plain[plainOffset (n) + p / 4], p % 4, t, 3.0 * t);
        }
    }

    for (int n = largestTwistedConstantStage; n >= 64; n >>= 1)
    {
        const int points = n / 2, quarter = n / 8;

        for (int p = 0; p < quarter; ++p)
        {
            // Twisted stages halve the angle step and add pi/4 (3 pi/4 for the cubed twiddle) for
            // V.
            const double phi = pi * p / points;
            GroupTwiddles* groups = c.twisted + twistedOffset (n) + 2 * (p / 4);
            setLane (groups[0], p % 4, phi, 3.0 * phi);
            setLane (groups[1], p % 4, phi + pi / 4.0, 3.0 * phi + 3.0 * pi / 4.0);
        }
    }

    return c;
}

const StageConstants stageConstants = makeStageConstants();

ZCONV_AVX2 inline Twiddles loadGroup (const GroupTwiddles& g) noexcept
{
    return { _mm256_load_ps (g.w1r), _mm256_load_ps (g.w1i), _mm256_load_ps (g.w3r), _mm256_load_ps (g.w3i) };
}

ZCONV_AVX2 inline __m256 multiply (__m256 x, const Spread& w) noexcept
{
    return multiply (x, _mm256_load_ps (w.re), _mm256_load_ps (w.im));
}

// A 4-point transform of the four complex values of a vector, results in bit-reversed order.
ZCONV_AVX2 inline __m256 transform4 (__m256 v) noexcept
{
    // For v = (c0, c1 | c2, c3), e = (c0+c2, c1+c3 | c0-c2, c1-c3). Its last lane becomes
    // i(c1-c3), and the fmadd forms (X0, X2 | X1, X3), where X_k = sum of c_l e^(+2 pi i k l / 4).
    const __m256 p = _mm256_permute2f128_ps (v, v, 0x01);
    const __m256 e = _mm256_blend_ps (_mm256_add_ps (v, p), _mm256_sub_ps (p, v), 0xF0);
    __m256 h = _mm256_permute_ps (e, _MM_SHUFFLE (2, 3, 0, 1));
    h = _mm256_xor_ps (h, _mm256_setr_ps (0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0f, 0.0f));
    const __m256 g = _mm256_blend_ps (e, h, 0xC0);
    const __m256 lo = _mm256_permute_ps (g, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 hi = _mm256_permute_ps (g, _MM_SHUFFLE (3, 2, 3, 2));
    return _mm256_fmadd_ps (hi, _mm256_setr_ps (1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f), lo);
}

ZCONV_AVX2 inline void stage1Impl (int n, float* a, const float* w) noexcept
{
    const int m = n >> 2;       // floats per quarter
    const int quarter = n >> 3; // positions per quarter
    const int half = quarter / 2;

    // Stages of up to 4096 floats take every twiddle from the prebuilt table; larger ones read the
    // caller's table w.
    if (n <= largestConstantStage)
    {
        const GroupTwiddles* groups = stageConstants.plain + plainOffset (n);

        for (int p = 0; p < quarter; p += 4)
            butterfly1<false> (a, 2 * p, m, loadGroup (groups[p / 4]));

        return;
    }

    for (int p = 0; p < quarter; p += 4)
    {
        Twiddles t;

        // Groups 0 and half contain position 0 and the middle position, which have no plain quad
        // in w, so they are built position by position.
        if (p == 0 || p == half)
        {
            const Quad q[4] = { stage1Twiddle (w, quarter, p), stage1Twiddle (w, quarter, p + 1),
                                stage1Twiddle (w, quarter, p + 2), stage1Twiddle (w, quarter, p + 3) };
            t = spread (q);
        }
        else if (p < half)
        {
            t = spread (direct (w + 4 * p), direct (w + 4 * p + 4), direct (w + 4 * p + 8), direct (w + 4 * p + 12));
        }
        else
        {
            const int r = quarter - p;
            // Positions p..p+3 mirror r..r-3, which is why the addresses descend; for p = quarter
            // - 4 they stop at quad 1.
            t = spread (mirrored (w + 4 * r), mirrored (w + 4 * r - 4), mirrored (w + 4 * r - 8), mirrored (w + 4 * r - 12));
        }

        butterfly1<false> (a, 2 * p, m, t);
    }
}

ZCONV_AVX2 inline void stage2Impl (int n, float* a, const float* w) noexcept
{
    const int m = n >> 2;
    const int quarter = n >> 3;
    const int half = quarter / 2;

    // Twisted constants exist only up to 512 floats. Larger stages read w, a table of twice the
    // stage's size, following the rules of stage2Twiddles.
    if (n <= largestTwistedConstantStage)
    {
        const GroupTwiddles* groups = stageConstants.twisted + twistedOffset (n);

        for (int p = 0; p < quarter; p += 4)
            butterfly2 (a, 2 * p, m, loadGroup (groups[p / 2]), loadGroup (groups[p / 2 + 1]));

        return;
    }

    for (int p = 0; p < quarter; p += 4)
    {
        Twiddles t, u;

        // Group 0 needs the mirror of quad quarter, and group half contains position quarter/2;
        // both are special cases in stage2Twiddles.
        if (p == 0 || p == half)
        {
            Quad first[4], second[4];

            for (int i = 0; i < 4; ++i)
                stage2Twiddles (w, quarter, p + i, first[i], second[i]);

            t = spread (first);
            u = spread (second);
        }
        else
        {
            const int r = quarter - p;
            t = spread (direct (w + 4 * p), direct (w + 4 * p + 4), direct (w + 4 * p + 8), direct (w + 4 * p + 12));
            u = spread (mirrored (w + 4 * r), mirrored (w + 4 * r - 4), mirrored (w + 4 * r - 8), mirrored (w + 4 * r - 12));
        }

        butterfly2 (a, 2 * p, m, t, u);
    }
}

template <bool conj, bool pack = false>
ZCONV_AVX2 inline void firstStageImpl (int n, float* a, const float* w, const float* y = nullptr) noexcept
{
    const int m = n >> 2;
    const int quarter = n >> 3;
    const int half = quarter / 2;
    if (n <= largestConstantStage)
    {
        const GroupTwiddles* groups = stageConstants.plain + plainOffset (n);

        for (int p = 0; p < quarter; p += 4)
            butterfly1<conj, pack> (a, 2 * p, m, loadGroup (groups[p / 4]), y);

        return;
    }

    // Scale factors for interpolating odd positions: w[2] for the two W1 slots and w[3] for the
    // two W3 slots.
    const __m128 csc = _mm_setr_ps (w[2], w[2], w[3], w[3]);
    const __m128 sign = _mm_set_ps (-0.0f, 0.0f, 0.0f, 0.0f);

    for (int p = 0; p < quarter; p += 4)
    {
        Twiddles t;

        // The vector branches read quads r..r+2 or r..r-2 of the half-size table. Groups 0 and
        // quarter - 4 would reach quad 0, and groups half - 4 and half would reach the pi/4 quad
        // eighth, so these four groups go through firstStageTwiddle.
        if (p == 0 || p == half - 4 || p == half || p == quarter - 4)
        {
            const Quad q[4] = { firstStageTwiddle (w, quarter, p), firstStageTwiddle (w, quarter, p + 1),
                                firstStageTwiddle (w, quarter, p + 2), firstStageTwiddle (w, quarter, p + 3) };
            t = spread (q);
        }
        else if (p < half)
        {
            // The positions are quad r, the midpoint of r and r+1, quad r+1, and the midpoint of
            // r+1 and r+2; p = 8 uses quads 4, 5 and 6.
            const int r = p / 2;
            const __m128 q0 = _mm_loadu_ps (w + 4 * r), q1 = _mm_loadu_ps (w + 4 * r + 4), q2 = _mm_loadu_ps (w + 4 * r + 8);
            const __m128 odd1 = _mm_mul_ps (csc, _mm_add_ps (q0, q1)), odd3 = _mm_mul_ps (csc, _mm_add_ps (q1, q2));
            t = spread (_mm_xor_ps (q0, sign), _mm_xor_ps (odd1, sign), _mm_xor_ps (q1, sign), _mm_xor_ps (odd3, sign));
        }
        else
        {
            // Positions p .. p + 3 mirror s = quarter - p (even) down to s - 3.
            const int r = (quarter - p) / 2;
            // The mirrors s..s-3 are quad r, the midpoint of r-1 and r, quad r-1, and the midpoint
            // of r-2 and r-1, each turned into mirrored form by swappedPairs.
            const __m128 q0 = _mm_loadu_ps (w + 4 * r), q1 = _mm_loadu_ps (w + 4 * r - 4), q2 = _mm_loadu_ps (w + 4 * r - 8);
            const __m128 odd1 = _mm_mul_ps (csc, _mm_add_ps (q1, q0)), odd3 = _mm_mul_ps (csc, _mm_add_ps (q2, q1));
            t = spread (swappedPairs (q0), swappedPairs (odd1), swappedPairs (q1), swappedPairs (odd3));
        }

        butterfly1<conj, pack> (a, 2 * p, m, t, y);
    }
}

template <bool twisted>
ZCONV_AVX2 inline void kernel16Impl (float* a) noexcept
{
    const auto& c = leafConstants;
    // A 16-point transform on 32 floats. Vector h holds points 4h..4h+3, so whole-vector sums
    // perform the radix-4 step for all four l at once. Rows are stored with powers k = 0, 2, 1, 3
    // of the lane twiddles, and transform4 finishes each row in bit-reversed order.
    __m256 v0 = load (a), v1 = load (a + 8), v2 = load (a + 16), v3 = load (a + 24);

    if (twisted)
    {
        // The twisted variant first multiplies point j by e^(2 pi i j / 32).
        v0 = multiply (v0, c.twist32[0]);
        v1 = multiply (v1, c.twist32[1]);
        v2 = multiply (v2, c.twist32[2]);
        v3 = multiply (v3, c.twist32[3]);
    }

    const __m256 x0 = _mm256_add_ps (v0, v2), x1 = _mm256_sub_ps (v0, v2);
    const __m256 x2 = _mm256_add_ps (v1, v3), x3 = _mm256_sub_ps (v1, v3);
    const __m256 t = timesI (x3);
    store (a, transform4 (_mm256_add_ps (x0, x2)));
    store (a + 8, transform4 (multiply (_mm256_sub_ps (x0, x2), c.w16[1])));
    store (a + 16, transform4 (multiply (_mm256_add_ps (x1, t), c.w16[0])));
    store (a + 24, transform4 (multiply (_mm256_sub_ps (x1, t), c.w16[2])));
}

template <bool twisted>
ZCONV_AVX2 inline void kernel8Impl (float* a) noexcept
{
    const auto& c = leafConstants;
    __m256 v0 = load (a), v1 = load (a + 8);

    if (twisted)
    {
        v0 = multiply (v0, c.twist16[0]);
        v1 = multiply (v1, c.twist16[1]);
    }

    // An 8-point transform: one radix-2 step across the two vectors, w8 applied to the difference,
    // then transform4 on each half.
    store (a, transform4 (_mm256_add_ps (v0, v1)));
    store (a + 8, transform4 (multiply (_mm256_sub_ps (v0, v1), c.w8)));
}

// The stages of a leaf's quarters (64 or 128 floats), with constant twiddles, unrolled.
template <int n>
ZCONV_AVX2 inline void plainStageConst (float* a) noexcept
{
    // Used only for a leaf's quarters of 128 and 64 floats, whose groups are all in the prebuilt
    // tables.
    const GroupTwiddles* groups = stageConstants.plain + plainOffset (n);

    for (int p = 0; p < n / 8; p += 4)
        butterfly1<false> (a, 2 * p, n / 4, loadGroup (groups[p / 4]));
}

template <int n>
ZCONV_AVX2 inline void twistedStageConst (float* a) noexcept
{
    const GroupTwiddles* groups = stageConstants.twisted + twistedOffset (n);

    for (int p = 0; p < n / 8; p += 4)
        butterfly2 (a, 2 * p, n / 4, loadGroup (groups[p / 2]), loadGroup (groups[p / 2 + 1]));
}

// The kernel of one block of a leaf of n floats.
template <int n, bool twisted>
ZCONV_AVX2 inline void blockKernel (float* a) noexcept
{
    if constexpr (n == 512)
        kernel16Impl<twisted> (a);
    else
        kernel8Impl<twisted> (a);
}

// A leaf of 512 or 256 floats, in the order of the fallback (SplitRadixKernels.cpp): per quarter
// its stage, then the kernels of its four blocks.
template <int n>
ZCONV_AVX2 inline void leafImpl (bool plainLast, float* a) noexcept
{
    // For n = 512, a quarter is 128 floats and a block 32 (a 16-point kernel); for n = 256, they
    // are 64 and 16 (an 8-point kernel).
    constexpr int quarter = n / 4, block = n / 16;

    for (int s = 0; s < 4; ++s)
    {
        // Quarter 1 is always twisted, and quarter 3 is twisted unless plainLast. Inside each
        // quarter the second block is twisted, and the fourth block follows the quarter's kind.
        const bool twisted = s == 1 || (s == 3 && ! plainLast);
        float* sub = a + s * quarter;

        if (twisted)
            twistedStageConst<quarter> (sub);
        else
            plainStageConst<quarter> (sub);

        blockKernel<n, false> (sub);
        blockKernel<n, true> (sub + block);
        blockKernel<n, false> (sub + 2 * block);

        if (twisted)
            blockKernel<n, true> (sub + 3 * block);
        else
            blockKernel<n, false> (sub + 3 * block);
    }
}
} // namespace

//==================================================================================================

ZCONV_AVX2 void firstStagePacking (int n, float* a, const float* y, const float* w) noexcept
{
    // The first stage of a with y's real parts packed into its imaginary slots and then
    // conjugated; y is only read.
    firstStageImpl<true, true> (n, a, w, y);
}

ZCONV_AVX2 void firstStage (int n, float* a, const float* w, bool conjugateInput) noexcept
{
    // The flag selects a template instance, and conjugation then applies to every input vector
    // before its butterfly.
    if (conjugateInput)
        firstStageImpl<true> (n, a, w);
    else
        firstStageImpl<false> (n, a, w);
}

ZCONV_AVX2 void stage1 (int n, float* a, const float* w) noexcept
{
    stage1Impl (n, a, w);
}
ZCONV_AVX2 void stage2 (int n, float* a, const float* w) noexcept
{
    stage2Impl (n, a, w);
}

ZCONV_AVX2 void leaf (int n, bool plainLast, float* a) noexcept
{
    // Any n other than 512 is run as 256.
    if (n == 512)
        leafImpl<512> (plainLast, a);
    else
        leafImpl<256> (plainLast, a);
}

ZCONV_AVX2 void smallBody (int n, float* a) noexcept
{
    // Any n other than 128 is run as four 8-point kernels, that is, 64 floats; only the second
    // block is twisted.
    if (n == 128)
    {
        kernel16Impl<false> (a);
        kernel16Impl<true> (a + 32);
        kernel16Impl<false> (a + 64);
        kernel16Impl<false> (a + 96);
    }
    else
    {
        kernel8Impl<false> (a);
        kernel8Impl<true> (a + 16);
        kernel8Impl<false> (a + 32);
        kernel8Impl<false> (a + 48);
    }
}

ZCONV_AVX2 void toBlocks (float* data, int n) noexcept
{
    // Puts the even floats of each 8-float group first and the odd ones after, giving four reals
    // then four imaginaries. The loop runs n/16 + 1 times: n = 64 gives 5 blocks, which cover bins
    // 0..19.
    const __m256i order = _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7);

    for (int b = 0; b <= n / 16; ++b)
        store (data + 8 * b, _mm256_permutevar8x32_ps (load (data + 8 * b), order));
}

namespace
{
// Four complex values in reverse order.
ZCONV_AVX2 inline __m256 reversed (__m256 v) noexcept
{
    return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (v), 0x1B));
}
} // namespace

ZCONV_AVX2 void expand (float* data, int n) noexcept
{
    // The inverse permutation restores interleaved bins 0..n/4 + 3 first.
    const __m256i order = _mm256_setr_epi32 (0, 4, 1, 5, 2, 6, 3, 7);

    for (int b = 0; b <= n / 16; ++b)
        store (data + 8 * b, _mm256_permutevar8x32_ps (load (data + 8 * b), order));

    // Bins M/2 + 1 .. M - 1 from the conjugates of M/2 - 1 .. 1, four at a time, the last three alone.
    const int points = n / 2;
    // For M = 32, k starts at 17; vector stores fill 17..20, 21..24 and 25..28, and the scalar
    // loop does 29..31. Every source bin is below M/2, so none has been overwritten.
    int k = points / 2 + 1;

    for (; k + 4 <= points; k += 4)
        store (data + 2 * k, conjugate (reversed (load (data + 2 * (points - k - 3)))));

    for (; k < points; ++k)
    {
        data[2 * k] = data[2 * (points - k)];
        data[2 * k + 1] = -data[2 * (points - k) + 1];
    }
}

ZCONV_AVX2 void split (float* z, float* b, int n) noexcept
{
    const int points = n / 2;
    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 signs = _mm256_setr_ps (0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f);

    // A[k] = (Z[k] + conj Z[M-k]) / 2 goes back into z, and B[k] into b. Bin 0 is its own mirror,
    // so A[0] and B[0] are just its real and imaginary parts.
    const float z0r = z[0], z0i = z[1];
    z[0] = z0r;
    b[0] = z0i;

    // k runs 1, 5, ... while k <= M/2, so with M/2 a multiple of four the last group ends at bin
    // M/2. Each group reads its mirrors before storing and writes below them, so no bin is read
    // after it has been replaced.
    for (int k = 1; k <= points / 2; k += 4)
    {
        const __m256 zk = load (z + 2 * k);
        const __m256 zm = reversed (load (z + 2 * (points - k - 3)));
        const __m256 conjM = conjugate (zm);
        store (z + 2 * k, _mm256_mul_ps (half, _mm256_add_ps (zk, conjM)));
        // (Z[k] - conj Z[M-k]) / 2i = (s.im, -s.re) / 2
        const __m256 s = _mm256_sub_ps (zk, conjM);
        store (b + 2 * k, _mm256_mul_ps (half, _mm256_xor_ps (_mm256_permute_ps (s, _MM_SHUFFLE (2, 3, 0, 1)), signs)));
    }

    // Bins 0 and M/2 of a real signal's spectrum are real, so their imaginary slots are zeroed;
    // bin M/2 starts at float points, for example float 32 when n = 64.
    z[1] = 0.0f;
    b[1] = 0.0f;
    z[points + 1] = 0.0f;
    b[points + 1] = 0.0f;
}

namespace
{
// Bin k of the split of a packed spectrum z (M points), with the arithmetic of split's vector loop.
inline void splitBin (const float* z, int points, int k, float* a, float* b) noexcept
{
    const int mirror = (points - k) & (points - 1);
    const float zkr = z[2 * k], zki = z[2 * k + 1], zmr = z[2 * mirror], zmi = z[2 * mirror + 1];
    a[0] = 0.5f * (zkr + zmr);
    a[1] = 0.5f * (zki + -zmi);
    b[0] = 0.5f * (zki - -zmi);
    b[1] = 0.5f * -(zkr - zmr);
}
} // namespace

ZCONV_AVX2 void splitToBlocks (float* x, float* y, int n) noexcept
{
    // last = M/8 is the block that holds bin M/2; M = 64 gives block 8.
    const int points = n / 2, last = points / 8;
    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 signs = _mm256_setr_ps (0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f);
    const __m256i order = _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7);

    // Block 0 (bin 0 passes its parts through) and the last block (bin M/2 and the three raw bins
    // after it, as split leaves them) in scalar code.
    float first[2][8], final[2][8];
    first[0][0] = x[0];
    first[0][1] = 0.0f;
    first[1][0] = x[1];
    first[1][1] = 0.0f;

    for (int k = 1; k < 4; ++k)
        splitBin (x, points, k, first[0] + 2 * k, first[1] + 2 * k);

    splitBin (x, points, points / 2, final[0], final[1]);
    final[0][1] = 0.0f;
    final[1][1] = 0.0f;

    // Slots 2..7 of the last block hold bins M/2+1..M/2+3, copied unchanged from x and y.
    for (int i = 2; i < 8; ++i)
    {
        final[0][i] = x[points + i];
        final[1][i] = y[points + i];
    }

    // Block b reads its own bins and the mirrors M-4b-3..M-4b, all above M/2, and writes only
    // floats 8b..8b+7.
    for (int b = 1; b < last; ++b)
    {
        const int k = 4 * b;
        const __m256 zk = load (x + 2 * k);
        const __m256 conjM = conjugate (reversed (load (x + 2 * (points - k - 3))));
        const __m256 s = _mm256_sub_ps (zk, conjM);
        store (x + 8 * b, _mm256_permutevar8x32_ps (_mm256_mul_ps (half, _mm256_add_ps (zk, conjM)), order));
        store (y + 8 * b, _mm256_permutevar8x32_ps (_mm256_mul_ps (half, _mm256_xor_ps (_mm256_permute_ps (s, _MM_SHUFFLE (2, 3, 0, 1)), signs)), order));
    }

    store (x, _mm256_permutevar8x32_ps (_mm256_loadu_ps (first[0]), order));
    store (y, _mm256_permutevar8x32_ps (_mm256_loadu_ps (first[1]), order));
    // This store comes after the loop because block last-1 reads bins M/2+1..M/2+4 as mirrors, and
    // the store replaces bins M/2..M/2+3.
    store (x + 8 * last, _mm256_permutevar8x32_ps (_mm256_loadu_ps (final[0]), order));
    store (y + 8 * last, _mm256_permutevar8x32_ps (_mm256_loadu_ps (final[1]), order));
}

ZCONV_AVX2 void expandJoin (float* x, float* y, int n) noexcept
{
    // Turns A in x and B in y, both in block layout, into x = A + iB and y = B as full interleaved
    // spectra of M bins. Bin M-k is filled from the conjugates of bin k.
    const int points = n / 2, last = points / 8;
    const __m256i order = _mm256_setr_epi32 (0, 4, 1, 5, 2, 6, 3, 7);

    // Bin M/2 first: the mirrored bins below overwrite the rest of its block.
    const float halfA = x[points], halfB = y[points], halfBi = y[points + 4];

    // Block 0: bin 0 carries B's real part as its imaginary part and has no mirror.
    float a[8], b[8];

    // Block 0 is copied aside because rewriting its floats as interleaved bins would overwrite
    // values not yet read; b[4] is B's bin-0 imaginary slot.
    for (int i = 0; i < 8; ++i)
    {
        a[i] = x[i];
        b[i] = y[i];
    }

    x[0] = a[0];
    x[1] = b[0];
    y[0] = b[0];
    y[1] = b[4];

    for (int k = 1; k < 4; ++k)
    {
        const float ar = a[k], ai = a[4 + k], br = b[k], bi = b[4 + k];
        x[2 * k] = ar + -bi;
        x[2 * k + 1] = ai + br;
        y[2 * k] = br;
        y[2 * k + 1] = bi;
        x[2 * (points - k)] = ar + -(-bi);
        x[2 * (points - k) + 1] = -ai + br;
        y[2 * (points - k)] = br;
        y[2 * (points - k) + 1] = -bi;
    }

    // The mirrors of block b lie above M/2, and no later block reads them. Only block last-1's
    // mirrors reach the last block's floats, which is why bin M/2 was saved first.
    for (int block = 1; block < last; ++block)
    {
        const __m256 va = _mm256_permutevar8x32_ps (load (x + 8 * block), order);
        const __m256 vb = _mm256_permutevar8x32_ps (load (y + 8 * block), order);
        store (x + 8 * block, _mm256_add_ps (va, timesI (vb)));
        store (y + 8 * block, vb);
        const __m256 ma = conjugate (va), mb = conjugate (vb);
        const int mirror = points - 4 * block - 3;
        store (x + 2 * mirror, reversed (_mm256_add_ps (ma, timesI (mb))));
        store (y + 2 * mirror, reversed (mb));
    }

    // Like bin 0, bin M/2 of x holds A's real part and takes B's real part as its imaginary part.
    x[points] = halfA;
    x[points + 1] = halfB;
    y[points] = halfB;
    y[points + 1] = halfBi;
}

ZCONV_AVX2 void join (float* a, const float* b, int n) noexcept
{
    const int points = n / 2;
    // Forms a + ib over all n floats, then restores bins 0 and M/2 so that their slots hold the
    // real values of A and B; the imaginary slots of b at those bins never enter.
    const float a0 = a[0], b0 = b[0], aHalf = a[points], bHalf = b[points];

    for (int i = 0; i < n; i += 8)
        store (a + i, _mm256_add_ps (load (a + i), timesI (load (b + i))));

    a[0] = a0;
    a[1] = b0;
    a[points] = aHalf;
    a[points + 1] = bHalf;
}

ZCONV_AVX2 void packSecond (float* x, const float* y, int n) noexcept
{
    for (int i = 0; i < n; i += 8)
    {
        // Copies each real part of y into the imaginary slot of the same bin in x (odd slots,
        // 0xAA) and keeps x's real parts. The loop steps by 8 floats.
        const __m256 reals = _mm256_permute_ps (load (y + i), _MM_SHUFFLE (2, 2, 0, 0));
        store (x + i, _mm256_blend_ps (load (x + i), reals, 0xAA));
    }
}

ZCONV_AVX2 void unpackSecond (const float* x, float* y, int n) noexcept
{
    for (int i = 0; i < n; i += 8)
    {
        // The reverse: each imaginary part of x goes into the real slot of the same bin in y (even
        // slots, 0x55), and y's imaginary parts are kept.
        const __m256 imaginaries = _mm256_permute_ps (load (x + i), _MM_SHUFFLE (3, 3, 1, 1));
        store (y + i, _mm256_blend_ps (load (y + i), imaginaries, 0x55));
    }
}

ZCONV_AVX2 void conjugate (int n, float* a) noexcept
{
    for (int i = 0; i < n; i += 8)
        store (a + i, conjugate (load (a + i)));
}

namespace
{
// The 16 points (h, m, l) of middle index m, h and l of two bits each: V_h holds the four
// consecutive points (h, m, 0..3). They belong at (j, rev m, .) as W_j[i] = V_rev(i)[rev(j)],
// a transpose of the rows V0, V2, V1, V3 whose rows T0..T3 are W0, W2, W1, W3. Halves are
// loaded into place, so that only in-lane shuffles remain.
ZCONV_AVX2 inline __m256d halves (const float* low, const float* high) noexcept
{
    // Each complex value is loaded as one double, which keeps re and im together through the
    // 64-bit unpacks. Two values come from low into the lower half and two from high into the
    // upper half.
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (reinterpret_cast<const double*> (low))),
                                 _mm_loadu_pd (reinterpret_cast<const double*> (high)),
                                 1);
}

ZCONV_AVX2 inline void loadReversedBlock (const float* a, int stride, int offset, __m256d w[4]) noexcept
{
    const float* v0 = a + offset;
    const float* v1 = v0 + stride;
    const float* v2 = v1 + stride;
    const float* v3 = v2 + stride;
    // lowA = (V0[0], V0[1] | V1[0], V1[1]), and lowB is the same for V2 and V3. unpacklo gives
    // (V0[0], V2[0] | V1[0], V3[0]) = W0 and unpackhi gives W2; the high halves give W1 and W3.
    const __m256d lowA = halves (v0, v1), lowB = halves (v2, v3);
    const __m256d highA = halves (v0 + 4, v1 + 4), highB = halves (v2 + 4, v3 + 4);
    w[0] = _mm256_unpacklo_pd (lowA, lowB);
    w[2] = _mm256_unpackhi_pd (lowA, lowB);
    w[1] = _mm256_unpacklo_pd (highA, highB);
    w[3] = _mm256_unpackhi_pd (highA, highB);
}

// Stores a tile; with `unpack`, its imaginary parts also go to the real slots of y.
template <bool conj, bool unpack>
ZCONV_AVX2 inline void storeBlock (float* a, float* y, int stride, int offset, const __m256d w[4]) noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        const __m256 v = conj ? conjugate (_mm256_castpd_ps (w[j])) : _mm256_castpd_ps (w[j]);
        store (a + offset + j * stride, v);

        if (unpack)
        {
            float* target = y + offset + j * stride;
            // y's even slots take v's imaginary parts after any conjugation, and y's imaginary
            // slots are kept.
            store (target, _mm256_blend_ps (load (target), _mm256_permute_ps (v, _MM_SHUFFLE (3, 3, 1, 1)), 0x55));
        }
    }
}

template <bool conj, bool unpack = false>
ZCONV_AVX2 inline void bitReverseImpl (int n, float* a, float* y = nullptr) noexcept
{
    const int points = n / 2;
    const int stride = n / 4;        // floats between the quarters (h)
    // points = 16 * middles. Point (h, m, l) sits at float h*stride + 8m + 2l and moves to (rev l,
    // rev m, rev h).
    const int middles = points / 16; // middle indexes m
    int reversedMiddle = 0;

    for (int m = 0; m < middles; ++m)
    {
        // Each pair (m, rev m) is exchanged once, when m <= rev m, and a self-reversed m is
        // transposed in place. Both tiles are loaded before either store because each occupies the
        // other's place.
        if (m <= reversedMiddle)
        {
            __m256d first[4], second[4];
            loadReversedBlock (a, stride, 8 * m, first);

            if (m == reversedMiddle)
            {
                storeBlock<conj, unpack> (a, y, stride, 8 * m, first);
            }
            else
            {
                loadReversedBlock (a, stride, 8 * reversedMiddle, second);
                storeBlock<conj, unpack> (a, y, stride, 8 * reversedMiddle, first);
                storeBlock<conj, unpack> (a, y, stride, 8 * m, second);
            }
        }

        // Next reversed middle index.
        int bit = middles >> 1;

        // Steps reversedMiddle as a bit-reversed counter by clearing set top bits and then setting
        // the first clear one; for middles = 8 it runs 0, 4, 2, 6, 1, 5, 3, 7.
        while (bit > 0 && (reversedMiddle & bit) != 0)
        {
            reversedMiddle ^= bit;
            bit >>= 1;
        }

        reversedMiddle |= bit;
    }
}
} // namespace

ZCONV_AVX2 void bitReverseUnpacking (int n, float* a, float* y) noexcept
{
    // Transposes as bitReverse does, and also copies each result's imaginary parts into the real
    // slots of y at the same offsets.
    bitReverseImpl<false, true> (n, a, y);
}

ZCONV_AVX2 void bitReverse (int n, float* a, bool conjugate) noexcept
{
    if (conjugate)
        bitReverseImpl<true> (n, a);
    else
        bitReverseImpl<false> (n, a);
}
} // namespace SplitRadixAvx
} // namespace ZCONVOLUTION4

#else

namespace ZCONVOLUTION4
{
namespace SplitRadixAvx
{
// Here each function has an empty body and leaves its arguments unchanged.
void firstStage (int, float*, const float*, bool) noexcept {}
void stage1 (int, float*, const float*) noexcept {}
void stage2 (int, float*, const float*) noexcept {}
void conjugate (int, float*) noexcept {}
void bitReverse (int, float*, bool) noexcept {}
void bitReverseUnpacking (int, float*, float*) noexcept {}
void firstStagePacking (int, float*, const float*, const float*) noexcept {}
void leaf (int, bool, float*) noexcept {}
void smallBody (int, float*) noexcept {}
void toBlocks (float*, int) noexcept {}
void expand (float*, int) noexcept {}
void split (float*, float*, int) noexcept {}
void join (float*, const float*, int) noexcept {}
void splitToBlocks (float*, float*, int) noexcept {}
void expandJoin (float*, float*, int) noexcept {}
void packSecond (float*, const float*, int) noexcept {}
void unpackSecond (const float*, float*, int) noexcept {}
} // namespace SplitRadixAvx
} // namespace ZCONVOLUTION4

#endif
