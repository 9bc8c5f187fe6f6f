/*
 * Implements the FFT interface over the engine's split-radix transform. A set-up record is one
 * caller-allocated block: a header with order, point count, float count and kind, then a 64-byte
 * aligned work area, table and (real only) twiddles placed by Layout. sizesFor reports the block's
 * size, initialise fills it once, and view recomputes the same offsets from the header on every
 * transform, so the record holds no pointers into itself. Real transforms run a complex transform
 * of N / 2 points, then split or rebuild the spectrum with the twiddles.
 */
#include "platform/IppSignal.h"

#include "engine/SplitRadixFFT.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace IPP
{
namespace
{
constexpr int alignment = 64;

int roundUp (int bytes) noexcept
{
    // Rounds up to a multiple of 64: 33 gives 64, 64 stays 64, 0 stays 0.
    return (bytes + alignment - 1) / alignment * alignment;
}

/** What a set-up record holds after its header, each part 64-byte aligned: the split-radix work
    area and twiddle table for the complex transform of n floats, and (real transforms only) the
    cos/sin pairs of the split between the packed complex transform and the real spectrum. */
struct Layout
{
    int n = 0;              // floats of the complex transform
    int workAreaInts = 0;
    int tableFloats = 0;
    int twiddleFloats = 0;

    // The header gets room for eight ints rounded to 64 bytes; each later part starts where the
    // previous one, rounded up, ends. Complex order 3 (n = 16): work area at 64, table at 128,
    // twiddles at 192, 192 bytes in all.
    int workAreaOffset() const noexcept { return roundUp ((int) sizeof (int) * 8); }
    int tableOffset() const noexcept { return workAreaOffset() + roundUp (workAreaInts * (int) sizeof (int)); }
    int twiddleOffset() const noexcept { return tableOffset() + roundUp (tableFloats * (int) sizeof (float)); }
    int totalBytes() const noexcept { return twiddleOffset() + roundUp (twiddleFloats * (int) sizeof (float)); }
};

Layout layoutFor (int n, int twiddleFloats) noexcept
{
    Layout layout;
    layout.n = n;

    if (n >= 4)
    {
        layout.workAreaInts = 2 + (int) std::ceil (std::sqrt ((double) n * 0.5)) + 8;
        layout.tableFloats = std::max (1, n / 4);
    }

    layout.twiddleFloats = twiddleFloats;
    return layout;
}

/** The header at the start of every set-up record. */
struct SpecHeader
{
    int order;
    int points;         // N
    int n;              // floats handed to the split-radix transform
    int isReal;
};

bool orderInRange (int order) noexcept
{
    return order >= minOrder && order <= maxOrder;
}

Layout realLayout (int order) noexcept
{
    // Real order 3: N = 8, so the complex transform gets 8 floats and k = 0..2 needs 6 twiddle
    // floats; N = 2 and N = 1 reserve nothing beyond the header.
    const int points = 1 << order;
    // The packed complex transform has N / 2 points (N floats); bins 0..N/4 need a cos/sin pair.
    return layoutFor (points >= 4 ? points : 0, points >= 4 ? 2 * (points / 4 + 1) : 0);
}

Layout complexLayout (int order) noexcept
{
    const int points = 1 << order;
    // Each complex point is two floats, so order 3 hands 16 floats to the split-radix transform; a
    // single point reserves no tables.
    return layoutFor (points >= 2 ? 2 * points : 0, 0);
}

/** Only the set-up record needs memory: the tables are built in place and no work memory is used. */
FFTSizes sizesFor (int order, bool isReal) noexcept
{
    FFTSizes sizes;

    // Out of range every size stays 0, so malloc64 gives null and initialise refuses the order.
    if (orderInRange (order))
        sizes.specSize = (isReal ? realLayout (order) : complexLayout (order)).totalBytes();

    return sizes;
}

template <typename SpecType>
SpecType* initialise (int order, void* specBuffer, bool isReal) noexcept
{
    if (! orderInRange (order) || specBuffer == nullptr)
        return nullptr;

    const auto layout = isReal ? realLayout (order) : complexLayout (order);
    auto* bytes = static_cast<unsigned char*> (specBuffer);
    // Zeroing the whole record first leaves no unset bytes in the padding or in parts a small
    // order does not fill.
    std::memset (bytes, 0, (size_t) layout.totalBytes());

    auto* header = reinterpret_cast<SpecHeader*> (bytes);
    header->order = order;
    header->points = 1 << order;
    header->n = layout.n;
    header->isReal = isReal ? 1 : 0;

    if (layout.n >= 4)
        ZCONVOLUTION4::SplitRadixFFT::ensureTables (layout.n,
                                                    reinterpret_cast<int*> (bytes + layout.workAreaOffset()),
                                                    reinterpret_cast<float*> (bytes + layout.tableOffset()));

    if (layout.twiddleFloats > 0)
    {
        auto* twiddles = reinterpret_cast<float*> (bytes + layout.twiddleOffset());
        const int points = header->points;

        // k runs 0..N/4 inclusive, the range the twiddle slot count 2 * (N / 4 + 1) was sized for;
        // N = 8 stores the angles 0, pi/4 and pi/2.
        for (int k = 0; k <= points / 4; ++k)
        {
            const double angle = 2.0 * 3.14159265358979323846 * k / points;
            twiddles[2 * k] = (float) std::cos (angle);
            twiddles[2 * k + 1] = (float) std::sin (angle);
        }
    }

    return reinterpret_cast<SpecType*> (specBuffer);
}

struct SpecView
{
    const SpecHeader* header;
    int* workArea;
    float* table;
    const float* twiddles;
};

template <typename SpecType>
SpecView view (const SpecType* spec) noexcept
{
    // The layout is rebuilt from the stored order and kind, so it matches the one initialise used;
    // const is cast away because the work area and table are passed on as non-const pointers.
    auto* bytes = reinterpret_cast<unsigned char*> (const_cast<SpecType*> (spec));
    auto* header = reinterpret_cast<const SpecHeader*> (bytes);
    const auto layout = header->isReal != 0 ? realLayout (header->order) : complexLayout (header->order);
    // The tables were built at initialisation: the transforms only read them.
    return { header,
             reinterpret_cast<int*> (bytes + layout.workAreaOffset()),
             reinterpret_cast<float*> (bytes + layout.tableOffset()),
             reinterpret_cast<const float*> (bytes + layout.twiddleOffset()) };
}

// Starts at 0; only the first compare-exchange from 0 to 1 succeeds, whichever thread makes it.
std::atomic<int> initialisedFlag { 0 };
} // namespace

//==================================================================================================
void* malloc64 (int numBytes) noexcept
{
    if (numBytes <= 0)
        return nullptr;

    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding: 100
    // bytes become 128.
    return std::aligned_alloc ((size_t) alignment, (size_t) roundUp (numBytes));
}

void free64 (void* memory) noexcept
{
    std::free (memory);
}

bool initialiseOnce() noexcept
{
    int expected = 0;
    return initialisedFlag.compare_exchange_strong (expected, 1);
}

bool isInitialised() noexcept
{
    return initialisedFlag.load() != 0;
}

//==================================================================================================
FFTSizes getRealFFTSizes (int order) noexcept
{
    return sizesFor (order, true);
}

RealFFTSpec* initRealFFT (int order, void* specBuffer, void*) noexcept
{
    return initialise<RealFFTSpec> (order, specBuffer, true);
}

void realForwardInPlace (float* a, const RealFFTSpec* spec, void*) noexcept
{
    if (spec == nullptr || a == nullptr)
        return;

    const auto v = view (spec);
    const int N = v.header->points;

    if (N == 1)
        return;

    if (N == 2)
    {
        const float x0 = a[0], x1 = a[1];
        a[0] = x0 + x1;
        a[1] = x0 - x1;
        return;
    }

    // The N real samples are N / 2 complex points z[m] = x[2m] + i x[2m + 1].
    const int M = N / 2;
    // Transforms the M interleaved complex points in place with the tables built at
    // initialisation.
    ZCONVOLUTION4::SplitRadixFFT::complexForward (N, a, v.workArea, v.table);

    // Split Z into the spectra of the even and odd samples and combine them into X[k], X[M - k].
    for (int k = 1; k <= M / 2; ++k)
    {
        // Each k also fills the mirror bin j = M - k from the same two Z values; at k = M / 2 the
        // two coincide and only one is written. N = 8: k = 1 fills bins 1 and 3, k = 2 fills bin
        // 2.
        const int j = M - k;
        const float zkr = a[2 * k], zki = a[2 * k + 1];
        const float zjr = a[2 * j], zji = a[2 * j + 1];

        const float fer = 0.5f * (zkr + zjr), fei = 0.5f * (zki - zji);
        const float forr = 0.5f * (zki + zji), foi = -0.5f * (zkr - zjr);
        const float c = v.twiddles[2 * k], s = v.twiddles[2 * k + 1];
        const float wr = c * forr + s * foi, wi = c * foi - s * forr;

        a[2 * k] = fer + wr;
        a[2 * k + 1] = fei + wi;

        if (j != k)
        {
            a[2 * j] = fer - wr;
            a[2 * j + 1] = wi - fei;
        }
    }

    // Bin 0 of Z gives Re0 = z0r + z0i and Re(N/2) = z0r - z0i; the move shifts bins 1..M-1 down
    // one float, so N = 8 ends as [Re0, Re1, Im1, Re2, Im2, Re3, Im3, Re4].
    const float z0r = a[0], z0i = a[1];
    std::memmove (a + 1, a + 2, sizeof (float) * (size_t) (N - 2));
    a[0] = z0r + z0i;
    a[N - 1] = z0r - z0i;
}

void realInverseInPlace (float* a, const RealFFTSpec* spec, void*) noexcept
{
    if (spec == nullptr || a == nullptr)
        return;

    const auto v = view (spec);
    const int N = v.header->points;

    if (N == 1)
        return;

    if (N == 2)
    {
        const float x0 = a[0], x1 = a[1];
        a[0] = 0.5f * (x0 + x1);
        a[1] = 0.5f * (x0 - x1);
        return;
    }

    const int M = N / 2;
    // All of the 1 / N is applied in this function before complexInverse; nothing scales
    // afterwards.
    const float scale = 1.0f / (float) N;
    // Re(N/2) must be read before the move, which overwrites a[N - 1]; the move frees a[1] so bin
    // 0 of Z takes two floats again.
    const float x0 = a[0], xM = a[N - 1];
    std::memmove (a + 2, a + 1, sizeof (float) * (size_t) (N - 2));
    a[0] = scale * (x0 + xM);
    a[1] = scale * (x0 - xM);

    // Rebuild the packed complex spectrum Z = Fe + i Fo (doubled, hence the scale 1 / N).
    for (int k = 1; k <= M / 2; ++k)
    {
        const int j = M - k;
        const float xkr = a[2 * k], xki = a[2 * k + 1];
        const float xjr = a[2 * j], xji = a[2 * j + 1];

        const float fer = xkr + xjr, fei = xki - xji;
        const float dr = xkr - xjr, di = xki + xji;
        const float c = v.twiddles[2 * k], s = v.twiddles[2 * k + 1];
        const float forr = dr * c - di * s, foi = dr * s + di * c;

        a[2 * k] = scale * (fer - foi);
        a[2 * k + 1] = scale * (fei + forr);

        if (j != k)
        {
            a[2 * j] = scale * (fer + foi);
            a[2 * j + 1] = scale * (forr - fei);
        }
    }

    ZCONVOLUTION4::SplitRadixFFT::complexInverse (N, a, v.workArea, v.table);
}

//==================================================================================================
FFTSizes getComplexFFTSizes (int order) noexcept
{
    return sizesFor (order, false);
}

ComplexFFTSpec* initComplexFFT (int order, void* specBuffer, void*) noexcept
{
    return initialise<ComplexFFTSpec> (order, specBuffer, false);
}

void complexForwardInPlace (Complex32* data, const ComplexFFTSpec* spec, void*) noexcept
{
    if (spec == nullptr || data == nullptr)
        return;

    const auto v = view (spec);

    // A single point is left as it is; otherwise n = 2N floats are transformed.
    if (v.header->points >= 2)
        ZCONVOLUTION4::SplitRadixFFT::complexForward (v.header->n, &data->re, v.workArea, v.table);
}

void complexInverseInPlace (Complex32* data, const ComplexFFTSpec* spec, void*) noexcept
{
    if (spec == nullptr || data == nullptr)
        return;

    const auto v = view (spec);
    const int N = v.header->points;

    if (N >= 2)
        ZCONVOLUTION4::SplitRadixFFT::complexInverse (v.header->n, &data->re, v.workArea, v.table);

    // Every point is scaled, also for N = 1, where the factor is 1.
    const float scale = 1.0f / (float) N;

    for (int k = 0; k < N; ++k)
    {
        data[k].re *= scale;
        data[k].im *= scale;
    }
}
} // namespace IPP
