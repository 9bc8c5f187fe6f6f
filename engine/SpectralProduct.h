// Complex multiply-accumulate of half spectra stored in split blocks of four bins (four real
// parts followed by four imaginary parts). The delay lines multiply input spectra with kernel
// spectra through these kernels; the fastest implementation the CPU supports is chosen once.
#pragma once

namespace ZCONVOLUTION4
{
class SpectralProduct
{
public:
    enum class Implementation
    {
        scalar,
        sse,
        avx2
    };

    /** dst += a × b over `blocks` blocks of four bins; all three 16-byte aligned. */
    static void accumulate (const float* a, const float* b, float* dst, int blocks) noexcept
    {
        functions.accumulate (a, b, dst, blocks);
    }

    /** dst = a × b over `blocks` blocks of four bins. */
    static void overwrite (const float* a, const float* b, float* dst, int blocks) noexcept
    {
        functions.overwrite (a, b, dst, blocks);
    }

    /** Overwrites when the flag is set, else accumulates. */
    static void multiply (const float* a, const float* b, float* dst, int blocks, bool overwriteFlag) noexcept
    {
        if (overwriteFlag)
            functions.overwrite (a, b, dst, blocks);
        else
            functions.accumulate (a, b, dst, blocks);
    }

    /** dst = (or +=, when accumulateIntoDst) the sum over i of a[i] × b[i], for `count` pairs
        of spectra; the sum is formed in registers, so dst is read and written once. */
    static void multiplySum (const float* const* a, const float* const* b, int count, float* dst,
                             int blocks, bool accumulateIntoDst) noexcept
    {
        functions.multiplySum (a, b, count, dst, blocks, accumulateIntoDst);
    }

    /** One sum of products for multiplySums: dst = (or +=, when accumulate) the sum over i of
        a[i] × b[i] for `count` pairs, over `blocks` blocks. A sum without pairs zeroes dst when it
        replaces and leaves it alone when it adds. */
    struct Sum
    {
        const float* const* a;
        const float* const* b;
        int count;
        float* dst;
        int blocks;
        bool accumulate;
    };

    /** Gives each sum what multiplySum gives it; the AVX2 kernel reads the spectra of each sum
        ahead while it computes the one before. The sums' destinations must not overlap. */
    static void multiplySums (const Sum* sums, int numSums) noexcept
    {
        functions.multiplySums (sums, numSums);
    }

    /** The implementation in use. */
    static Implementation getImplementation() noexcept { return functions.implementation; }

    /** The best implementation this CPU runs. */
    static Implementation getBestImplementation() noexcept;

    /** True when this CPU can run the implementation. */
    static bool isSupported (Implementation) noexcept;

    /** Switches to another implementation (tests and benchmarks compare them); false, changing
        nothing, when the CPU cannot run it. Not to be called while an engine processes. */
    static bool setImplementation (Implementation) noexcept;

private:
    using Kernel = void (*) (const float*, const float*, float*, int) noexcept;
    using SumKernel = void (*) (const float* const*, const float* const*, int, float*, int, bool) noexcept;
    using SumListKernel = void (*) (const Sum*, int) noexcept;

    struct Functions
    {
        Kernel accumulate;
        Kernel overwrite;
        SumKernel multiplySum;
        SumListKernel multiplySums;
        Implementation implementation;
    };

    static Functions functionsFor (Implementation) noexcept;
    static Functions functions;
};
} // namespace ZCONVOLUTION4
