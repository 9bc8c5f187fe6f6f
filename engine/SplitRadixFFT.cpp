/*
 * Wraps the split-radix kernels in an object that owns an n-int work area and an n-float twiddle
 * table, and adds the layouts the delay lines use. The complex transforms first rebuild the tables
 * when they are too small, then run the kernel in place. Each layout function switches to its
 * AVX2/FMA version when n >= 64 and the CPU supports it. The composites chain packing, one complex
 * transform, splitting and blocking, and stepComposite spreads that chain over numbered steps that
 * must run in order.
 */
#include "engine/SplitRadixFFT.h"

#include "engine/CpuFeatures.h"
#include "engine/MemoryManager.h"
#include "engine/SplitRadixAvx.h"
#include "engine/SplitRadixKernels.h"

#include <memory>
#include <string>

namespace ZCONVOLUTION4
{
namespace Kernels = SplitRadixKernels;

SplitRadixFFT::SplitRadixFFT (int n)
    : size (n)
{
    // The manager stays in a unique_ptr until both allocations return, so a throw from either
    // deletes it; after that the raw memory field owns it and release deletes it.
    auto manager = std::make_unique<MemoryManager>();
    workArea = static_cast<int*> (manager->allocate (n * (int) sizeof (int), "Workarea, Singles: " + std::to_string (n)));
    table = static_cast<float*> (manager->allocate (n * (int) sizeof (float), "Sintable, Singles: " + std::to_string (n)));
    memory = manager.release();
}

SplitRadixFFT::~SplitRadixFFT()
{
    release();
}

void SplitRadixFFT::release() noexcept
{
    // A null manager means release already ran, so the destructor after an explicit release does
    // nothing.
    if (memory == nullptr)
        return;

    memory->free (workArea);
    memory->free (table);
    workArea = nullptr;
    table = nullptr;
    delete memory;
    memory = nullptr;
}

//==================================================================================================

void SplitRadixFFT::ensureTables (int n, int* ip, float* w) noexcept
{
    // ip[0] holds the twiddle count the tables were built for, and 0 forces a build. For n = 1024,
    // 256 twiddles are needed: ip[0] = 128 gives 512 < 1024 and a rebuild, while tables built for
    // a larger n are reused.
    if (4 * ip[0] < n)
        Kernels::makeTables (n >> 2, ip, w);
}

void SplitRadixFFT::complexForward (int n, float* a, int* ip, float* w) noexcept
{
    ensureTables (n, ip, w);
    // ip[0] is read after ensureTables so it reflects any rebuild; the last argument picks the
    // direction, and complexInverse passes true.
    Kernels::transform (n, a, ip, ip[0], w, false);
}

void SplitRadixFFT::complexInverse (int n, float* a, int* ip, float* w) noexcept
{
    ensureTables (n, ip, w);
    Kernels::transform (n, a, ip, ip[0], w, true);
}

void SplitRadixFFT::complexTransform (int n, int sign, float* a, int* ip, float* w) noexcept
{
    // Only a negative sign is forward; zero counts as inverse.
    if (sign < 0)
        complexForward (n, a, ip, w);
    else
        complexInverse (n, a, ip, w);
}

void SplitRadixFFT::ensureTables() noexcept
{
    ensureTables (size, workArea, table);
}
void SplitRadixFFT::forward (float* data) noexcept
{
    complexForward (size, data, workArea, table);
}
void SplitRadixFFT::inverse (float* data) noexcept
{
    complexInverse (size, data, workArea, table);
}
void SplitRadixFFT::transform (float* data, int sign) noexcept
{
    complexTransform (size, sign, data, workArea, table);
}

//==================================================================================================

void SplitRadixFFT::toBlocks (float* data, int n) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        return SplitRadixAvx::toBlocks (data, n);

    // The + 1 block covers bin M/2. With n = 64 (M = 32), bins 0..16 need 17 points, so 5 blocks
    // rewrite bins 0..19.
    const int blocks = n / 16 + 1;

    for (int b = 0; b < blocks; ++b, data += 8)
    {
        const float r0 = data[0], i0 = data[1], r1 = data[2], i1 = data[3];
        const float r2 = data[4], i2 = data[5], r3 = data[6], i3 = data[7];
        data[0] = r0;
        data[1] = r1;
        data[2] = r2;
        data[3] = r3;
        data[4] = i0;
        data[5] = i1;
        data[6] = i2;
        data[7] = i3;
    }
}

void SplitRadixFFT::expand (float* data, int n) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        return SplitRadixAvx::expand (data, n);

    const int points = n / 2;
    const int blocks = n / 16 + 1;
    float* block = data;

    for (int b = 0; b < blocks; ++b, block += 8)
    {
        const float r0 = block[0], r1 = block[1], r2 = block[2], r3 = block[3];
        const float i0 = block[4], i1 = block[5], i2 = block[6], i3 = block[7];
        block[0] = r0;
        block[1] = i0;
        block[2] = r1;
        block[3] = i1;
        block[4] = r2;
        block[5] = i2;
        block[6] = r3;
        block[7] = i3;
    }

    // This runs after the unblocking because it reads interleaved bins 1..M/2-1. It overwrites the
    // spare bins the last block produced. With M = 32, bins 17..31 take the conjugates of bins
    // 15..1.
    for (int k = points / 2 + 1; k < points; ++k)
    {
        data[2 * k] = data[2 * (points - k)];
        data[2 * k + 1] = -data[2 * (points - k) + 1];
    }
}

void SplitRadixFFT::split (float* z, float* b, int n) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        return SplitRadixAvx::split (z, b, n);

    const int points = n / 2;

    for (int k = 0; k <= points / 2; ++k)
    {
        // The mask sends k = 0 to bin 0 instead of M, which relies on points being a power of two;
        // k = M/2 pairs with itself.
        const int mirror = (points - k) & (points - 1);
        const float zkr = z[2 * k], zki = z[2 * k + 1];
        const float zmr = z[2 * mirror], zmi = z[2 * mirror + 1];
        z[2 * k] = 0.5f * (zkr + zmr);
        z[2 * k + 1] = 0.5f * (zki - zmi);
        b[2 * k] = 0.5f * (zki + zmi);
        b[2 * k + 1] = 0.5f * (zmr - zkr);
    }

    // Index points + 1 is the imaginary slot of bin M/2 (2 * (M/2) + 1).
    z[1] = 0.0f;
    b[1] = 0.0f;
    z[points + 1] = 0.0f;
    b[points + 1] = 0.0f;
}

void SplitRadixFFT::join (float* a, const float* b, int n) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        return SplitRadixAvx::join (a, b, n);

    const int points = n / 2;

    // Bins 0 and M/2 are skipped because A and B are real there and are handled after the loop.
    // Elsewhere, Z = A + iB has real part Ar - Bi and imaginary part Ai + Br.
    for (int k = 1; k < points; ++k)
    {
        if (k == points / 2)
            continue;

        const float ar = a[2 * k], ai = a[2 * k + 1];
        a[2 * k] = ar - b[2 * k + 1];
        a[2 * k + 1] = ai + b[2 * k];
    }

    // The real part of B at bins 0 and M/2 goes into the empty imaginary slot of A.
    a[1] = b[0];
    a[points + 1] = b[points];
}

void SplitRadixFFT::packSecond (float* x, const float* y, int n) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        return SplitRadixAvx::packSecond (x, y, n);

    for (int i = 0; i < n; i += 2)
        x[i + 1] = y[i];
}

void SplitRadixFFT::unpackSecond (const float* x, float* y, int n) noexcept
{
    if (n >= 64 && hasAvx2Fma())
        return SplitRadixAvx::unpackSecond (x, y, n);

    for (int i = 0; i < n; i += 2)
        y[i] = x[i + 1];
}

void SplitRadixFFT::interleave (const float* a, const float* b, float* out, int n) noexcept
{
    for (int k = 0; k < n / 2; ++k)
    {
        out[2 * k] = a[k];
        out[2 * k + 1] = b[k];
    }
}

void SplitRadixFFT::realToComplex (const float* x, float* out, int n) noexcept
{
    for (int k = 0; k < n / 2; ++k)
    {
        out[2 * k] = x[k];
        out[2 * k + 1] = 0.0f;
    }
}

//==================================================================================================

void SplitRadixFFT::forwardSingle (float* x) noexcept
{
    forward (x);
    toBlocks (x, size);
}

void SplitRadixFFT::forwardPair (float* x, float* y) noexcept
{
    // transformPair receives workArea[0] directly instead of going through complexForward, so the
    // tables are checked here first. splitToBlocks then fuses the split and both blockings in one
    // pass.
    if (size >= 64 && hasAvx2Fma())
    {
        ensureTables();
        Kernels::transformPair (size, x, y, workArea, workArea[0], table, false);
        SplitRadixAvx::splitToBlocks (x, y, size);
        return;
    }

    // The order matters: split reads interleaved bins, so blocking must come after it.
    packSecond (x, y, size);
    forward (x);
    split (x, y, size);
    toBlocks (x, size);
    toBlocks (y, size);
}

void SplitRadixFFT::inverseSingle (float* x) noexcept
{
    expand (x, size);
    inverse (x);
}

void SplitRadixFFT::inversePair (float* x, float* y) noexcept
{
    if (size >= 64 && hasAvx2Fma())
    {
        // The joined spectrum must exist before the transform, which is why the layout pass runs
        // first here, unlike the forward pair.
        SplitRadixAvx::expandJoin (x, y, size);
        ensureTables();
        Kernels::transformPair (size, x, y, workArea, workArea[0], table, true);
        return;
    }

    expand (x, size);
    expand (y, size);
    join (x, y, size);
    inverse (x);
    unpackSecond (x, y, size);
}

void SplitRadixFFT::forwardTwoReal (const float* a, const float* b, float* out1, float* out2) noexcept
{
    interleave (a, b, out1, size);
    forward (out1);
    split (out1, out2, size);
}

void SplitRadixFFT::forwardReal (const float* x, float* out) noexcept
{
    realToComplex (x, out, size);
    forward (out);
}

//==================================================================================================

int SplitRadixFFT::getNumDivisions (int n) noexcept
{
    int divisions = 0;

    // For example, 2048 becomes 512 (one division), 4096 becomes 256 (two) and 512 needs none.
    for (; n > 512; n >>= 2)
        ++divisions;

    return divisions;
}

int SplitRadixFFT::getStepsPerTransform (int n) noexcept
{
    // The last step index in either direction is L + 14, so the count is L + 15.
    return getNumDivisions (n) + 15;
}

int SplitRadixFFT::getLeafBlocks (int n) noexcept
{
    // For n = 2048 the leaf is 512 floats, so this returns 3.
    return n / Kernels::leafSize (n) - 1;
}

namespace
{
void stepComposite (int step, int leafBlocks, int n, int sign, float* x, float* y, int* ip, float* w) noexcept
{
    const bool pair = y != nullptr;

    // Small sizes run their whole composite at step 0; all later steps return at once.
    if (n <= 512)
    {
        if (step != 0)
            return;

        if (sign < 0)
        {
            if (pair)
                SplitRadixFFT::packSecond (x, y, n);

            SplitRadixFFT::complexForward (n, x, ip, w);

            if (pair)
                SplitRadixFFT::split (x, y, n);

            SplitRadixFFT::toBlocks (x, n);

            if (pair)
                SplitRadixFFT::toBlocks (y, n);
        }
        else
        {
            SplitRadixFFT::expand (x, n);

            if (pair)
            {
                SplitRadixFFT::expand (y, n);
                SplitRadixFFT::join (x, y, n);
            }

            SplitRadixFFT::complexInverse (n, x, ip, w);

            if (pair)
                SplitRadixFFT::unpackSecond (x, y, n);
        }

        return;
    }

    SplitRadixFFT::ensureTables (n, ip, w);
    const int nw = ip[0];
    const int divisions = SplitRadixFFT::getNumDivisions (n);
    // Rounding up to 8 groups lets the eight leaf steps share the blocks. Step s handles the block
    // range from perGroup * (s - 6) to perGroup * (s - 5).
    const int perGroup = (leafBlocks + 7) / 8;

    // Within one step the tests run in code order. With L = 4, for example, firstLeaf and the
    // first leaf group both fall on step 6, and firstLeaf runs first.
    if (sign < 0)
    {
        if (step == 0 && pair)
            SplitRadixFFT::packSecond (x, y, n);

        // The pointer is offset to the last n / 4 entries of the nw twiddles. With nw = 256 and n
        // = 1024, the offset is 0.
        if (step == 1)
            Kernels::firstStage (n, x, w + nw - (n >> 2), true);

        if (step >= 2 && step <= divisions + 1)
            Kernels::middleStage (n, step - 1, x, nw, w);

        if (step == divisions + 2)
            Kernels::firstLeaf (n, x, nw, w);

        if (step >= 6 && step <= 13)
            Kernels::leaves (n, perGroup * (step - 6), perGroup * (step - 5), x, nw, w);

        if (step == divisions + 11)
            Kernels::bitReverse (n, ip, x, true);

        if (step == divisions + 12 && pair)
            SplitRadixFFT::split (x, y, n);

        if (step == divisions + 13)
            SplitRadixFFT::toBlocks (x, n);

        if (step == divisions + 14 && pair)
            SplitRadixFFT::toBlocks (y, n);
    }
    else
    {
        // The inverse shifts its kernel steps by 2 compared with the forward, which leaves room
        // for expanding y and joining. It still ends at L + 14.
        if (step == 0)
            SplitRadixFFT::expand (x, n);

        if (step == 1 && pair)
            SplitRadixFFT::expand (y, n);

        if (step == 2 && pair)
            SplitRadixFFT::join (x, y, n);

        if (step == 3)
            Kernels::firstStage (n, x, w + nw - (n >> 2), false);

        if (step >= 4 && step <= divisions + 3)
            Kernels::middleStage (n, step - 3, x, nw, w);

        if (step == divisions + 4)
            Kernels::firstLeaf (n, x, nw, w);

        if (step >= 8 && step <= 15)
            Kernels::leaves (n, perGroup * (step - 8), perGroup * (step - 7), x, nw, w);

        if (step == divisions + 13)
            Kernels::bitReverse (n, ip, x, false);

        if (step == divisions + 14 && pair)
            SplitRadixFFT::unpackSecond (x, y, n);
    }
}
} // namespace

void SplitRadixFFT::stepSingle (int step, int leafBlocks, int n, int sign, float* x, int* ip, float* w) noexcept
{
    // A null y turns off every pair-only operation in stepComposite.
    stepComposite (step, leafBlocks, n, sign, x, nullptr, ip, w);
}

void SplitRadixFFT::stepPair (int step, int leafBlocks, int n, int sign, float* x, float* y, int* ip, float* w) noexcept
{
    stepComposite (step, leafBlocks, n, sign, x, y, ip, w);
}
} // namespace ZCONVOLUTION4
