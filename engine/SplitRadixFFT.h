// The engine's own single-precision FFT: an in-place split-radix complex transform of both signs,
// the packing that lets one complex transform carry two real signals, the conversions between
// full spectra and the half-spectrum blocks of four that the delay lines store, and the stepped
// composite transforms that time-distributed lines spread over many calls. Delay lines own one
// object each; the spectrum analyser uses the two-real functions.
//
// Array conventions (n = number of floats, a power of two >= 4; M = n / 2 complex points):
// - complex data interleaved: element k has its real part at 2k and its imaginary part at 2k + 1;
// - a real signal of M samples lies in the real slots (even indexes), imaginary slots 0;
// - half spectrum in blocks of four: bins 0..M/2 as M/8 + 1 split-complex blocks of 8 floats
//   (the real parts of bins 4b..4b+3, then their imaginary parts) at the start of the array.
#pragma once

namespace ZCONVOLUTION4
{
class MemoryManager;

class SplitRadixFFT
{
public:
    /** An FFT object for transforms of `n` floats: creates its memory manager and allocates the
        work area (n ints) and the twiddle table (n floats). Throws std::bad_alloc. */
    explicit SplitRadixFFT (int n);
    ~SplitRadixFFT();

    int getSize() const noexcept { return size; }
    int* getWorkArea() const noexcept { return workArea; }
    float* getTable() const noexcept { return table; }

    //==============================================================================================
    // Composite transforms of the engine, on the object's size and tables.

    /** Real signal in the real slots of x -> half spectrum in blocks of x. */
    void forwardSingle (float* x) noexcept;
    /** Real signals in the real slots of x and y -> their half spectra in blocks. */
    void forwardPair (float* x, float* y) noexcept;
    /** Half spectrum in blocks -> M times the real signal in the real slots of x. */
    void inverseSingle (float* x) noexcept;
    /** Half spectra in blocks of x and y -> M times their real signals in the real slots. */
    void inversePair (float* x, float* y) noexcept;

    // Same-acting entry points.
    void realForward (float* x) noexcept { forwardSingle (x); }
    void realInverse (float* x) noexcept { inverseSingle (x); }
    void realForwardPair (float* x, float* y) noexcept { forwardPair (x, y); }
    void realInversePair (float* x, float* y) noexcept { inversePair (x, y); }

    /** Interleaves the real arrays a and b (M samples each) into out1, transforms and splits the
        spectrum into out1 and out2: interleaved half spectra (bins 0..M/2), not blocks. */
    void forwardTwoReal (const float* a, const float* b, float* out1, float* out2) noexcept;
    /** Real array of M samples -> full interleaved spectrum of M bins in out (n floats). */
    void forwardReal (const float* x, float* out) noexcept;

    /** Complex transforms of the object's size in place (inverse unscaled). */
    void forward (float* data) noexcept;
    void inverse (float* data) noexcept;
    /** Negative sign: forward; zero or positive: inverse. */
    void transform (float* data, int sign) noexcept;

    /** Rebuilds the tables when they were built for fewer than n / 4 twiddles. */
    void ensureTables() noexcept;

    /** Frees both tables and deletes the memory manager; the object is unusable afterwards. */
    void release() noexcept;

    //==============================================================================================
    // Core transforms on any n with caller-supplied tables (work area of at least 2 + sqrt (n / 2)
    // ints and a table of at least n / 4 floats; both start with 0 in their first word).

    /** X[k] = sum x[j] e^(-2 pi i jk / M), natural order. */
    static void complexForward (int n, float* a, int* workArea, float* table) noexcept;
    /** x[j] = sum X[k] e^(+2 pi i jk / M), natural order, not scaled. */
    static void complexInverse (int n, float* a, int* workArea, float* table) noexcept;
    static void complexTransform (int n, int sign, float* a, int* workArea, float* table) noexcept;

    /** When 4 x workArea[0] < n, builds the tables for n / 4 twiddles. */
    static void ensureTables (int n, int* workArea, float* table) noexcept;

    //==============================================================================================
    // Layout functions (M = n / 2 >= 16).

    /** Interleaved bins 0..M/2 + 3 -> M/8 + 1 blocks of four, in place. */
    static void toBlocks (float* data, int n) noexcept;
    /** Blocks -> interleaved bins 0..M/2, and bins M/2+1..M-1 set to the conjugates of M/2-1..1. */
    static void expand (float* data, int n) noexcept;
    /** Spectrum Z of two packed real signals in z -> A = (Z[k] + conj Z[M-k]) / 2 in z and
        B = (Z[k] - conj Z[M-k]) / 2i in b, bins 0..M/2; imaginary parts of bins 0 and M/2 are 0. */
    static void split (float* z, float* b, int n) noexcept;
    /** Expanded spectra a and b -> Z = A + iB in a (bins 0 and M/2 carry B's real part as imaginary part). */
    static void join (float* a, const float* b, int n) noexcept;
    /** Real slots of y -> imaginary slots of x. */
    static void packSecond (float* x, const float* y, int n) noexcept;
    /** Imaginary slots of x -> real slots of y. */
    static void unpackSecond (const float* x, float* y, int n) noexcept;
    /** Real arrays a and b of M samples -> one complex array (a real, b imaginary). */
    static void interleave (const float* a, const float* b, float* out, int n) noexcept;
    /** Real array of M samples -> real slots of out, imaginary slots 0. */
    static void realToComplex (const float* x, float* out, int n) noexcept;

    //==============================================================================================
    // Stepped composite transforms for the time-distributed delay lines.

    /** L: how many times n must be divided by 4 to reach 512 or less. */
    static int getNumDivisions (int n) noexcept;
    /** Steps of one stepped composite: L + 15. */
    static int getStepsPerTransform (int n) noexcept;
    /** n / m - 1, m being the leaf size n / 4^L. */
    static int getLeafBlocks (int n) noexcept;

    /** Performs step `step` of the forward (sign -1) or inverse (sign +1) single composite on x.
        Running steps 0 .. getStepsPerTransform (n) - 1 in order gives the same floats as
        forwardSingle / inverseSingle. For n <= 512 step 0 does the whole transform. */
    static void stepSingle (int step, int leafBlocks, int n, int sign, float* x, int* workArea, float* table) noexcept;
    /** The same for the pair composites on x and y. */
    static void stepPair (int step, int leafBlocks, int n, int sign, float* x, float* y, int* workArea, float* table) noexcept;

    SplitRadixFFT (const SplitRadixFFT&) = delete;
    SplitRadixFFT& operator= (const SplitRadixFFT&) = delete;

private:
    MemoryManager* memory = nullptr;
    int size = 0;
    int* workArea = nullptr;
    float* table = nullptr;
};
} // namespace ZCONVOLUTION4
