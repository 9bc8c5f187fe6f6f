/*
 * Computes in-place complex FFTs of interleaved float arrays (n floats, n/2 points) by split-radix
 * decomposition, sending each piece to vector code when the processor has AVX2 and FMA and to the
 * scalar code here otherwise. makeTables must fill ip and w first; each stage then finds its
 * twiddles in a sub-table addressed from the end of w by its own size. A whole transform runs
 * firstStage over the array, then body for the middle stages and leaves, then bitReverse. The
 * stepped entry points let a caller split body into pieces, run in the order body uses. The
 * forward direction reuses the positive-exponent stages by conjugating input and output.
 */
#include "engine/SplitRadixKernels.h"

#include "engine/CpuFeatures.h"
#include "engine/SplitRadixAvx.h"
#include "engine/SplitRadixLeafKernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ZCONVOLUTION4
{
namespace SplitRadixKernels
{
namespace
{
//==================================================================================================
// Tables

void makeBitReversalTable (int nw, int* ip) noexcept
{
    // Seeds ip[2] and ip[3], then for each factor of 4 by which nw exceeds 32 doubles the filled
    // range: ip[m..2m) is shifted left two bits into ip[2m..3m), and, offset by q = 16m, into
    // ip[3m..4m). For nw = 128 one pass runs (m = 2, q = 32) and gives ip[4..7] = 0, 64, 32, 96.
    // ip[0] and ip[1] are left to makeTables.
    ip[2] = 0;
    ip[3] = 16;
    int m = 2;

    for (int l = nw; l > 32; l >>= 2)
    {
        const int m2 = m << 1;
        const int q = m2 << 3;

        for (int j = m; j < m2; ++j)
        {
            const int p = ip[j] << 2;
            ip[m + j] = p;
            ip[m2 + j] = p + q;
        }

        m = m2;
    }
}

//==================================================================================================
// Scalar stages (positive exponent)

// The radix-4 butterfly of the plain stages at float offset j, quarters m floats apart; the input's
// imaginary parts are multiplied by s (-1 conjugates the input).
inline void plainButterfly (float* a, int j, int m, float s, float w1r, float w1i, float w3r, float w3i) noexcept
{
    // Combines the four quarters as a 4-point DFT: the outputs at j and j1 take no twiddle, the
    // one at j2 is multiplied by w1 and the one at j3 by the conjugate of w3, so a table entry
    // (cos 3θ, -sin 3θ) yields e^(3iθ).
    const int j1 = j + m, j2 = j1 + m, j3 = j2 + m;
    // Only imaginary parts are scaled by s, so s = -1 reads the conjugated input without a
    // separate pass over the array.
    const float a0i = s * a[j + 1], a1i = s * a[j1 + 1], a2i = s * a[j2 + 1], a3i = s * a[j3 + 1];
    const float x0r = a[j] + a[j2], x0i = a0i + a2i;
    const float x1r = a[j] - a[j2], x1i = a0i - a2i;
    const float x2r = a[j1] + a[j3], x2i = a1i + a3i;
    const float x3r = a[j1] - a[j3], x3i = a1i - a3i;
    a[j] = x0r + x2r;
    a[j + 1] = x0i + x2i;
    a[j1] = x0r - x2r;
    a[j1 + 1] = x0i - x2i;
    float yr = x1r - x3i, yi = x1i + x3r;
    a[j2] = w1r * yr - w1i * yi;
    a[j2 + 1] = w1r * yi + w1i * yr;
    yr = x1r + x3i;
    yi = x1i - x3r;
    a[j3] = w3r * yr + w3i * yi;
    a[j3 + 1] = w3r * yi - w3i * yr;
}

// The first stage interpolates the twiddles it needs from the table of half its size.
void firstStageScalar (int n, float* a, const float* w, bool conj) noexcept
{
    const float s = conj ? -1.0f : 1.0f;
    // m = n/4 is the quarter spacing. For n = 64 (m = 16, mh = 8) the calls cover every even
    // offset 0..14: 0 first, then 2, 4, 14, 12 in the single loop pass, then 6, 8, 10 after it.
    const int mh = n >> 3;
    const int m = 2 * mh;

    auto butterfly = [&] (int j, float w1r, float w1i, float w3r, float w3i)
    { plainButterfly (a, j, m, s, w1r, w1i, w3r, w3i); };

    butterfly (0, 1.0f, 0.0f, 1.0f, 0.0f);

    // w[2] and w[3] hold 0.5 / cos of half the angle gap between neighbouring entries, for the
    // single and triple twiddles. So csc times the sum of two neighbouring unit twiddles is the
    // unit twiddle halfway between them. That gives offset j an interpolated twiddle, while j + 2
    // uses the table entry itself.
    const float wn4r = w[1], csc1 = w[2], csc3 = w[3];
    float wd1r = 1.0f, wd1i = 0.0f, wd3r = 1.0f, wd3i = 0.0f;
    int k = 0;

    for (int j = 2; j < mh - 2; j += 4)
    {
        k += 4;
        const float wk1r = csc1 * (wd1r + w[k]);
        const float wk1i = csc1 * (wd1i + w[k + 1]);
        const float wk3r = csc3 * (wd3r + w[k + 2]);
        const float wk3i = csc3 * (wd3i + w[k + 3]);
        wd1r = w[k];
        wd1i = w[k + 1];
        wd3r = w[k + 2];
        wd3i = w[k + 3];
        butterfly (j, wk1r, wk1i, wk3r, wk3i);
        butterfly (j + 2, wd1r, wd1i, wd3r, wd3i);
        // Offsets mirrored about mh use the complementary angle, whose twiddle is the same pair
        // with real and imaginary parts swapped.
        const int j0 = m - j;
        butterfly (j0, wk1i, wk1r, wk3i, wk3r);
        butterfly (j0 - 2, wd1i, wd1r, wd3i, wd3r);
    }

    // The last interpolation pairs the final entry with the twiddle at pi/4; its triple angle
    // 3pi/4, stored as (cos, -sin), is (-wn4r, -wn4r).
    const float wk1r = csc1 * (wd1r + wn4r);
    const float wk1i = csc1 * (wd1i + wn4r);
    const float wk3r = csc3 * (wd3r - wn4r);
    const float wk3i = csc3 * (wd3i - wn4r);
    butterfly (mh - 2, wk1r, wk1i, wk3r, wk3i);
    butterfly (mh, wn4r, wn4r, -wn4r, -wn4r);
    butterfly (mh + 2, wk1i, wk1r, wk3i, wk3r);
}

// Plain stage with twiddles read straight from the table, entry k = 2j for offset j; offset m - j
// reuses that entry with parts swapped, and mh takes e^(i pi/4).
void stage1Scalar (int n, float* a, const float* w) noexcept
{
    const int mh = n >> 3;
    const int m = 2 * mh;

    auto butterfly = [&] (int j, float w1r, float w1i, float w3r, float w3i)
    { plainButterfly (a, j, m, 1.0f, w1r, w1i, w3r, w3i); };

    butterfly (0, 1.0f, 0.0f, 1.0f, 0.0f);
    const float wn4r = w[1];
    int k = 0;

    for (int j = 2; j < mh; j += 2)
    {
        k += 4;
        const float wk1r = w[k], wk1i = w[k + 1], wk3r = w[k + 2], wk3i = w[k + 3];
        butterfly (j, wk1r, wk1i, wk3r, wk3i);
        butterfly (m - j, wk1i, wk1r, wk3i, wk3r);
    }

    butterfly (mh, wn4r, wn4r, -wn4r, -wn4r);
}

// The stage of a block whose input still needs the odd-half twiddle of its parent.
void stage2Scalar (int n, float* a, const float* w) noexcept
{
    const int mh = n >> 3;
    const int m = 2 * mh;
    const float wn4r = w[1];

    auto butterfly = [&] (int j, float w1r, float w1i, float v1r, float v1i, float w3r, float w3i, float v3r, float v3i)
    {
        const int j1 = j + m, j2 = j1 + m, j3 = j2 + m;
        // Each quarter is first combined with i times the quarter two away, as a[j] ± i a[j2] and
        // a[j1] ± i a[j3]. The first pair is twiddled by w and the second by v (conjugated for the
        // j2/j3 outputs), then they are added and subtracted.
        const float x0r = a[j] - a[j2 + 1], x0i = a[j + 1] + a[j2];
        const float x1r = a[j] + a[j2 + 1], x1i = a[j + 1] - a[j2];
        const float x2r = a[j1] - a[j3 + 1], x2i = a[j1 + 1] + a[j3];
        const float x3r = a[j1] + a[j3 + 1], x3i = a[j1 + 1] - a[j3];
        float y0r = w1r * x0r - w1i * x0i, y0i = w1r * x0i + w1i * x0r;
        float y2r = v1r * x2r - v1i * x2i, y2i = v1r * x2i + v1i * x2r;
        a[j] = y0r + y2r;
        a[j + 1] = y0i + y2i;
        a[j1] = y0r - y2r;
        a[j1 + 1] = y0i - y2i;
        y0r = w3r * x1r + w3i * x1i;
        y0i = w3r * x1i - w3i * x1r;
        y2r = v3r * x3r + v3i * x3i;
        y2i = v3r * x3i - v3i * x3r;
        a[j2] = y0r + y2r;
        a[j2 + 1] = y0i + y2i;
        a[j3] = y0r - y2r;
        a[j3 + 1] = y0i - y2i;
    };

    // j = 0: twiddles 1 and e^(i pi / 4); written out like the other entries of the loop.
    butterfly (0, 1.0f, 0.0f, wn4r, wn4r, 1.0f, 0.0f, -wn4r, -wn4r);

    int k = 0;
    // k walks up from the table start and kr down from 2m, reading its entries with real and
    // imaginary swapped. Offset j combines both, and offset m - j reuses them with roles and parts
    // exchanged.
    int kr = 2 * m;

    for (int j = 2; j < mh; j += 2)
    {
        k += 4;
        const float wk1r = w[k], wk1i = w[k + 1], wk3r = w[k + 2], wk3i = w[k + 3];
        kr -= 4;
        const float wd1i = w[kr], wd1r = w[kr + 1], wd3i = w[kr + 2], wd3r = w[kr + 3];
        butterfly (j, wk1r, wk1i, wd1r, wd1i, wk3r, wk3i, wd3r, wd3i);
        butterfly (m - j, wd1i, wd1r, wk1i, wk1r, wd3i, wd3r, wk3i, wk3r);
    }

    // Offset mh takes entry m and builds all four twiddles from its two components by swapping and
    // negating them.
    const float wk1r = w[m], wk1i = w[m + 1];
    butterfly (mh, wk1r, wk1i, wk1i, wk1r, wk1i, -wk1r, -wk1r, wk1i);
}
// The stages on the vector path when the processor has it.
void stage1 (int n, float* a, const float* w) noexcept
{
    // Below 64 floats, or without AVX2 and FMA, the scalar stage runs; stage2, firstStage and
    // bitReverse follow the same rule.
    if (n >= 64 && hasAvx2Fma())
        SplitRadixAvx::stage1 (n, a, w);
    else
        stage1Scalar (n, a, w);
}

void stage2 (int n, float* a, const float* w) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        SplitRadixAvx::stage2 (n, a, w);
    else
        stage2Scalar (n, a, w);
}

//==================================================================================================
// Leaves

inline void leafKernel16 (float* a, const float* w, bool twisted) noexcept
{
    if (twisted)
        kernel16b (a, w);
    else
        kernel16a (a, w);
}

inline void leafKernel8 (float* a, const float* w, bool twisted) noexcept
{
    if (twisted)
        kernel8b (a, w);
    else
        kernel8a (a, w);
}

// A leaf of 512 or 256 floats: the stage of each quarter (a plain one, or for the second quarter
// and, when isplt is 0, the last one, a twisted one), then the 16- (8-) point kernels of its four
// blocks; the second block of a quarter, and the last one of a twisted quarter, are twisted.
void leafImpl (int n, int isplt, float* a, int nw, const float* w) noexcept
{
    // For n = 512 each 128-float quarter splits into four 32-float blocks for the 16-point
    // kernels; for n = 256 the blocks are 16 floats and the 8-point kernels run.
    const int quarter = n / 4, block = n / 16;

    for (int s = 0; s < 4; ++s)
    {
        const bool twisted = s == 1 || (s == 3 && isplt == 0);
        float* sub = a + s * quarter;

        // Twisted stages read the table of the quarter's size and plain ones the table of half
        // that size, both counted back from the end of w.
        if (twisted)
            stage2 (quarter, sub, w + nw - quarter);
        else
            stage1 (quarter, sub, w + nw - quarter / 2);

        const bool kinds[4] = { false, true, false, twisted };

        for (int k = 0; k < 4; ++k)
        {
            // Twisted 16-point kernels take the 32-float table at the end of w; every other kernel
            // takes the last 8 floats.
            if (n == 512)
                leafKernel16 (sub + k * block, kinds[k] ? w + nw - 32 : w + nw - 8, kinds[k]);
            else
                leafKernel8 (sub + k * block, w + nw - 8, kinds[k]);
        }
    }
}

void leaf (int n, int isplt, float* a, int nw, const float* w) noexcept
{
    // The vector leaf takes no tables, so nw and w matter only on the scalar path.
    if (hasAvx2Fma())
        SplitRadixAvx::leaf (n, isplt != 0, a);
    else
        leafImpl (n, isplt, a, nw, w);
}

// Transforms of 64 and 128 floats after their first stage.
void smallBodyImpl (int n, float* a, int nw, const float* w) noexcept
{
    // 128 floats split into four 32-float blocks for 16-point kernels; any other n (64 from body)
    // splits into four 16-float blocks for 8-point kernels. In both cases only the second block is
    // twisted.
    if (n == 128)
    {
        leafKernel16 (a, w + nw - 8, false);
        leafKernel16 (a + 32, w + nw - 32, true);
        leafKernel16 (a + 64, w + nw - 8, false);
        leafKernel16 (a + 96, w + nw - 8, false);
    }
    else
    {
        leafKernel8 (a, w + nw - 8, false);
        leafKernel8 (a + 16, w + nw - 8, true);
        leafKernel8 (a + 32, w + nw - 8, false);
        leafKernel8 (a + 48, w + nw - 8, false);
    }
}

void smallBody (int n, float* a, int nw, const float* w) noexcept
{
    if (hasAvx2Fma())
        SplitRadixAvx::smallBody (n, a);
    else
        smallBodyImpl (n, a, nw, w);
}

// Before leaf k (counted from 1) that ends at j: the stages of the blocks that start with it.
int tree (int n, int j, int k, float* a, int nw, const float* w) noexcept
{
    int isplt;

    // If k is not a multiple of 4, only the leaf's own n-float block ending at j needs a stage:
    // odd k gets a plain one and even k a twisted one.
    if ((k & 3) != 0)
    {
        isplt = k & 1;

        if (isplt != 0)
            stage1 (n, a + j - n, w + nw - (n >> 1));
        else
            stage2 (n, a + j - n, w + nw - n);
    }
    else
    {
        // Each factor of 4 in k means the leaf also starts a block four times larger ending at j.
        // After stripping those factors, the parity of what remains picks plain or twisted, and
        // stages run from the largest block down. For n = 512, k = 8: i becomes 2 and m 2048, so
        // isplt = 0 and stage2 runs at 2048, then at 512.
        int m = n;
        int i = k;

        for (; (i & 3) == 0; i >>= 2)
            m <<= 2;

        isplt = i & 1;

        if (isplt != 0)
        {
            for (; m > 128; m >>= 2)
                stage1 (m, a + j - m, w + nw - (m >> 1));
        }
        else
        {
            for (; m > 128; m >>= 2)
                stage2 (m, a + j - m, w + nw - m);
        }
    }

    // The leaf uses this to make its last quarter plain (1) or twisted (0).
    return isplt;
}

//==================================================================================================
// Small transforms

void transform4 (float* a) noexcept
{
    // Two points: sum into the first, difference into the second. At this size the exponent's sign
    // does not matter, so no direction flag is needed.
    const float x0r = a[0] - a[2], x0i = a[1] - a[3];
    a[0] += a[2];
    a[1] += a[3];
    a[2] = x0r;
    a[3] = x0i;
}

void transform8 (float* a, bool inverse) noexcept
{
    const float x0r = a[0] + a[4], x0i = a[1] + a[5];
    const float x1r = a[0] - a[4], x1i = a[1] - a[5];
    const float x2r = a[2] + a[6], x2i = a[3] + a[7];
    const float x3r = a[2] - a[6], x3i = a[3] - a[7];
    a[0] = x0r + x2r;
    a[1] = x0i + x2i;
    a[4] = x0r - x2r;
    a[5] = x0i - x2i;

    // Outputs end in natural order; only the odd ones depend on direction, with the inverse adding
    // i·x3 to x1 for output 1 and the forward subtracting it.
    if (inverse)
    {
        a[2] = x1r - x3i;
        a[3] = x1i + x3r;
        a[6] = x1r + x3i;
        a[7] = x1i - x3r;
    }
    else
    {
        a[2] = x1r + x3i;
        a[3] = x1i - x3r;
        a[6] = x1r - x3i;
        a[7] = x1i + x3r;
    }
}

int reverseBits (int value, int bits) noexcept
{
    // Shifts the low bits of value out in reverse order; value 1 with 3 bits gives 4.
    int result = 0;

    for (int b = 0; b < bits; ++b, value >>= 1)
        result = (result << 1) | (value & 1);

    return result;
}

// The fixed reversals of the 16- and 32-float transforms; the forward transform also negates
// the frequency index (position p takes element rev ((-p) mod points)).
void fixedReversal (float* a, int points, bool negate) noexcept
{
    // Worked case, points = 8 with negate: p = 1 reads rev(7) = 7, p = 2 reads rev(6) = 3, p = 3
    // reads rev(5) = 5, and p = 0 reads 0 because (8 - 0) & 7 = 0.
    const int bits = points == 16 ? 4 : 3;
    // The input is copied first because every position reads from the old layout; 32 floats hold
    // the 16 points of the larger size.
    float copy[32];

    for (int i = 0; i < 2 * points; ++i)
        copy[i] = a[i];

    for (int p = 0; p < points; ++p)
    {
        const int source = reverseBits (negate ? (points - p) & (points - 1) : p, bits);
        a[2 * p] = copy[2 * source];
        a[2 * p + 1] = copy[2 * source + 1];
    }
}
} // namespace

//==================================================================================================

void makeTables (int nw, int* ip, float* w) noexcept
{
    // ip[0] and ip[1] are always written; for nw <= 2 nothing else is.
    ip[0] = nw;
    ip[1] = 1;

    if (nw <= 2)
        return;

    int nwh = nw >> 1;
    // delta = (pi/4) / nwh. Entry j (a multiple of 4 below nwh) holds e^(i delta j) and, as (cos,
    // -sin), its triple angle, so every angle stays below pi/4, whose cosine is kept in w[1].
    const double delta = std::atan (1.0) / nwh;
    const float wn4r = (float) std::cos (delta * nwh);
    w[0] = 1.0f;
    w[1] = wn4r;

    // With nwh == 4 there are no entries past w[3], which then hold the twiddle at 2 delta itself.
    // Larger tables keep the interpolation factors 0.5 / cos(2 delta) and 0.5 / cos(6 delta) there
    // instead.
    if (nwh == 4)
    {
        w[2] = (float) std::cos (delta * 2);
        w[3] = (float) std::sin (delta * 2);
    }
    else if (nwh > 4)
    {
        makeBitReversalTable (nw, ip);
        w[2] = (float) (0.5 / std::cos (delta * 2));
        w[3] = (float) (0.5 / std::cos (delta * 6));

        for (int j = 4; j < nwh; j += 4)
        {
            w[j] = (float) std::cos (delta * j);
            w[j + 1] = (float) std::sin (delta * j);
            w[j + 2] = (float) std::cos (3 * delta * j);
            w[j + 3] = (float) -std::sin (3 * delta * j);
        }
    }

    int nw0 = 0;

    // Each smaller table follows the previous one, takes every second parent entry (angles
    // double), and halves until nwh reaches 2. A table of nwh floats thus starts at nw - 2 nwh;
    // for nw = 16 the tables start at 0, 8 and 12.
    while (nwh > 2)
    {
        const int nw1 = nw0 + nwh;
        nwh >>= 1;
        w[nw1] = 1.0f;
        w[nw1 + 1] = wn4r;

        if (nwh == 4)
        {
            w[nw1 + 2] = w[nw0 + 4];
            w[nw1 + 3] = w[nw0 + 5];
        }
        else if (nwh > 4)
        {
            // The child's half gaps equal the parent's 4 delta and 12 delta, whose cosines sit at
            // parent entries 4 and 6.
            w[nw1 + 2] = 0.5f / w[nw0 + 4];
            w[nw1 + 3] = 0.5f / w[nw0 + 6];

            for (int j = 4; j < nwh; j += 4)
            {
                w[nw1 + j] = w[nw0 + 2 * j];
                w[nw1 + j + 1] = w[nw0 + 2 * j + 1];
                w[nw1 + j + 2] = w[nw0 + 2 * j + 2];
                w[nw1 + j + 3] = w[nw0 + 2 * j + 3];
            }
        }

        nw0 = nw1;
    }
}

void firstStage (int n, float* a, const float* w, bool conjugateInput) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        SplitRadixAvx::firstStage (n, a, w, conjugateInput);
    else
        firstStageScalar (n, a, w, conjugateInput);
}

void middleStage (int n, int k, float* a, int nw, const float* w) noexcept
{
    // Stage k works on the last block of n / 4^k floats, the one that holds the first leaf; n =
    // 4096 with k = 2 gives a 256-float stage on a[3840..4095].
    const int m = n >> (2 * k);
    stage1 (m, a + n - m, w + nw - (m >> 1));
}

int leafSize (int n) noexcept
{
    // 4096 gives 256 and 2048 gives 512.
    int m = n;

    while (m > 512)
        m >>= 2;

    return m;
}

void firstLeaf (int n, float* a, int nw, const float* w) noexcept
{
    // All stages above the first leaf ran in firstStage and middleStage, so no tree call is
    // needed; isplt = 1 makes its last quarter plain.
    const int m = leafSize (n);
    leaf (m, 1, a + n - m, nw, w);
}

void leaves (int n, int first, int last, float* a, int nw, const float* w) noexcept
{
    const int m = leafSize (n);
    // count leaves remain after the first; last is clamped to it, so body can pass n to run all of
    // them.
    const int count = n / m - 1;

    if (last > count)
        last = count;

    for (int index = first; index < last; ++index)
    {
        const int k = index + 1;
        // Leaf k occupies the m floats ending at n - m·k, so leaves run from the end of the array
        // toward its start. tree runs first so that each larger block this leaf begins has had its
        // stage.
        const int j = n - m * k;
        const int isplt = tree (m, j, k, a, nw, w);
        leaf (m, isplt, a + j - m, nw, w);
    }
}

void body (int n, float* a, int nw, const float* w) noexcept
{
    if (n > 512)
    {
        // divisions counts the quarterings down to the leaf size, 2 for n = 4096 (4096 → 1024 →
        // 256); the middle stages cover only the blocks on the last leaf's path.
        int divisions = 0;

        for (int m = n; m > 512; m >>= 2)
            ++divisions;

        for (int k = 1; k <= divisions; ++k)
            middleStage (n, k, a, nw, w);

        firstLeaf (n, a, nw, w);
        leaves (n, 0, n, a, nw, w);
    }
    else if (n > 128)
    {
        // From 129 to 512 floats the array is a single leaf whose top stage was firstStage.
        leaf (n, 1, a, nw, w);
    }
    else
    {
        // Up to 128 floats, the first stage leaves blocks that the kernels can finish directly.
        smallBody (n, a, nw, w);
    }
}

namespace
{
void conjugateAll (int n, float* a) noexcept
{
    if (hasAvx2Fma())
    {
        SplitRadixAvx::conjugate (n, a);
        return;
    }

    // Imaginary parts sit at odd float offsets.
    for (int i = 1; i < n; i += 2)
        a[i] = -a[i];
}

inline void swapComplex (float* a, int i, int j) noexcept
{
    // Each 64-bit copy moves one complex point (two floats) at float offset i or j.
    std::uint64_t x, y;
    std::memcpy (&x, a + i, sizeof (x));
    std::memcpy (&y, a + j, sizeof (y));
    std::memcpy (a + i, &y, sizeof (y));
    std::memcpy (a + j, &x, sizeof (x));
}
} // namespace

void bitReverse (int n, const int* ip, float* a, bool conjugate) noexcept
{
    if (n >= 64 && hasAvx2Fma())
    {
        SplitRadixAvx::bitReverse (n, a, conjugate);
        return;
    }

    // Example: n = 64 ends with l = 4, m = 2, and n = 128 with l = 8, m = 2; l picks which swap
    // pattern applies, and nh is half the array.
    int m = 1, l = n >> 2;

    for (; l > 8; l >>= 2)
        m <<= 1;

    const int nh = n >> 1;
    const int nm = 4 * m;

    if (l == 8)
    {
        for (int k = 0; k < m; ++k)
        {
            // The permutation is its own inverse, so each pair is swapped once: only j < k is
            // visited, and each ip lookup serves a fixed pattern of swaps reached by adding nm, nh
            // and 2 to both offsets.
            for (int j = 0; j < k; ++j)
            {
                int j1 = 4 * j + 2 * ip[m + k];
                int k1 = 4 * k + 2 * ip[m + j];
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 += 2 * nm;
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 -= nm;
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 += 2 * nm;
                swapComplex (a, j1, k1);
                j1 += nh;
                k1 += 2;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 -= 2 * nm;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 += nm;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 -= 2 * nm;
                swapComplex (a, j1, k1);
                j1 += 2;
                k1 += nh;
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 += 2 * nm;
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 -= nm;
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 += 2 * nm;
                swapComplex (a, j1, k1);
                j1 -= nh;
                k1 -= 2;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 -= 2 * nm;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 += nm;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 -= 2 * nm;
                swapComplex (a, j1, k1);
            }

            // The diagonal j == k needs a shorter pattern of swaps.
            int k1 = 4 * k + 2 * ip[m + k];
            int j1 = k1 + 2;
            k1 += nh;
            swapComplex (a, j1, k1);
            j1 += nm;
            k1 += 2 * nm;
            swapComplex (a, j1, k1);
            j1 += nm;
            k1 -= nm;
            swapComplex (a, j1, k1);
            j1 -= 2;
            k1 -= nh;
            swapComplex (a, j1, k1);
            j1 += nh + 2;
            k1 += nh + 2;
            swapComplex (a, j1, k1);
            j1 -= nh - nm;
            k1 += 2 * nm - 2;
            swapComplex (a, j1, k1);
        }
    }
    else
    {
        for (int k = 0; k < m; ++k)
        {
            for (int j = 0; j < k; ++j)
            {
                int j1 = 4 * j + ip[m + k];
                int k1 = 4 * k + ip[m + j];
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 += nm;
                swapComplex (a, j1, k1);
                j1 += nh;
                k1 += 2;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 -= nm;
                swapComplex (a, j1, k1);
                j1 += 2;
                k1 += nh;
                swapComplex (a, j1, k1);
                j1 += nm;
                k1 += nm;
                swapComplex (a, j1, k1);
                j1 -= nh;
                k1 -= 2;
                swapComplex (a, j1, k1);
                j1 -= nm;
                k1 -= nm;
                swapComplex (a, j1, k1);
            }

            int k1 = 4 * k + ip[m + k];
            int j1 = k1 + 2;
            k1 += nh;
            swapComplex (a, j1, k1);
            j1 += nm;
            k1 += nm;
            swapComplex (a, j1, k1);
        }
    }

    // Conjugating after the reversal completes a forward transform whose input was conjugated in
    // the first stage.
    if (conjugate)
        conjugateAll (n, a);
}

void transformPair (int n, float* x, float* y, const int* ip, int nw, const float* w, bool inverse) noexcept
{
    if (n >= 64 && hasAvx2Fma())
    {
        if (inverse)
        {
            // The inverse runs unconjugated and splits the result's imaginary parts into y during
            // or after the reversal.
            firstStage (n, x, w + nw - (n >> 2), false);
            body (n, x, nw, w);

            // Beyond 4096 floats the tiles of both arrays compete for the same cache sets.
            if (n <= 4096)
            {
                SplitRadixAvx::bitReverseUnpacking (n, x, y);
            }
            else
            {
                SplitRadixAvx::bitReverse (n, x, false);
                SplitRadixAvx::unpackSecond (x, y, n);
            }
        }
        else
        {
            // The forward path packs y into x inside the first stage instead of in a separate
            // pass.
            SplitRadixAvx::firstStagePacking (n, x, y, w + nw - (n >> 2));
            body (n, x, nw, w);
            bitReverse (n, ip, x, true);
        }

        return;
    }

    // Scalar path: y's real slots overwrite x's imaginary slots, and after the inverse x's
    // imaginary slots are copied into y's real slots.
    if (! inverse)
        for (int i = 0; i < n; i += 2)
            x[i + 1] = y[i];

    transform (n, x, ip, nw, w, inverse);

    if (inverse)
        for (int i = 0; i < n; i += 2)
            y[i] = x[i + 1];
}

void transform (int n, float* a, const int* ip, int nw, const float* w, bool inverse) noexcept
{
    // conj(DFT+(conj x)) is the negative-exponent DFT of x, so the forward transform conjugates in
    // firstStage and in bitReverse. Sizes of 32 and 16 floats use a single kernel and negate the
    // frequency index in the reversal instead; 8 and 4 floats use closed forms, and any other n
    // leaves a unchanged.
    if (n > 32)
    {
        firstStage (n, a, w + nw - (n >> 2), ! inverse);
        body (n, a, nw, w);
        bitReverse (n, ip, a, ! inverse);
    }
    else if (n == 32)
    {
        kernel16a (a, w + nw - 8);
        fixedReversal (a, 16, ! inverse);
    }
    else if (n == 16)
    {
        kernel8a (a, w);
        fixedReversal (a, 8, ! inverse);
    }
    else if (n == 8)
    {
        transform8 (a, inverse);
    }
    else if (n == 4)
    {
        transform4 (a);
    }
}
} // namespace SplitRadixKernels
} // namespace ZCONVOLUTION4
