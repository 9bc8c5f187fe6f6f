// The buffers and operations shared by the engine's delay lines: per-channel collection,
// transform and result buffers, the ring of input spectra, the kernel spectra and the spectral
// products that join them. HDLine (the head line) and TDLine (mid and tail lines) run their own
// process schedules on top; MultiChannelConvolution creates, loads, runs and resets the lines.
#pragma once

#include "engine/MemoryManager.h"
#include "engine/BufferMatrix.h"
#include "engine/SpectralProduct.h"
#include "engine/SplitRadixFFT.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZCONVOLUTION4
{
class DLine
{
public:
    enum Kind
    {
        headKind = 0,
        tailKind = 1,
        midKind = 2
    };

    static constexpr int maxChannels = 200;
    static constexpr int cacheLine = 64; // alignment of the line's buffers and spectra

    /** Creates the line for FFT order q (2^q complex points) and configures it. A partition of -1
        means half the FFT size. The route table is [input][impulse] -> output, 200 × 200. */
    DLine (int kind, int order, int numInputs, int numImpulses, int numOutputs, int partition, const int* routeTable);
    virtual ~DLine();

    /** Sets up sizes, counts, route table and buffers. With firstTime false the existing buffers
        and FFT object are released first (the tail line is rebuilt in place this way). */
    void configure (int order, int numInputs, int numImpulses, int numOutputs, int partition,
                    const int* routeTable, bool firstTime);

    /** Sets the segment length; 0 makes the line empty. Sizes the spectra for ceil(length / P)
        partitions. */
    void setLength (int length);

    /** Loads kernel k from source (the segment's first sample) into the kernel spectra. */
    void loadKernel (int impulse, const float* source);

    /** Clears all history: collection, transform, result and accumulation buffers and the ring. */
    void reset();

    //==============================================================================
    int getKind() const noexcept { return kind; }
    int getOrder() const noexcept { return order; }
    int getFFTSize() const noexcept { return fftSize; }
    int getPartitionSize() const noexcept { return partitionSize; }
    int getNumPartitions() const noexcept { return numPartitions; }
    int getSegmentLength() const noexcept { return segmentLength; }
    int getPosition() const noexcept { return position; }
    int getStepsPerTransform() const noexcept { return stepsPerTransform; }
    int getLeafBlocks() const noexcept { return leafBlocks; }
    bool isEmpty() const noexcept { return empty; }
    bool isReady() const noexcept { return ready; }
    const MemoryManager& getMemoryManager() const noexcept { return *memory; }

    //==============================================================================
    // Steps of a head-line pass, also used on their own.

    /** Writes n samples of every input at offset d into the collection buffers at position u and
        zeroes the matching positions of the second half. */
    void writeInputs (float** in, int d, int u, int n) noexcept;

    /** Zeroes complex positions e..H-1 and H+e..N-1 of every collection buffer. */
    void zeroCollectionTails (int e) noexcept;

    /** Forward-transforms every input's transform buffer (pairs, an odd last input alone). */
    void transformInputs() noexcept;

    /** Inverse-transforms every output's transform buffer (pairs, an odd last output alone). */
    void transformOutputs() noexcept;

    /** Writes (replace) or adds n samples of the result: Outputbuffer1 from position u and
        Outputbuffer2 from position overlap + u, both scaled by 1/N. */
    void readOutputs (bool replace, float** out, int d, int u, int n, int overlap) const noexcept;

    /** Zeroes one buffer of 2N floats. */
    void zeroBuffer (float* buffer) const noexcept;

protected:
    struct Cell
    {
        int input, impulse, output;
    };

    /** The spectral sums of one product step, handed to the product kernel together, so that it
        reads each sum's spectra ahead while it computes the one before. setLength sizes it for
        the line's routed cells (at most maxPairs pairs); a step that would overflow it runs what
        it holds first and goes on, so processing neither allocates nor locks. A destination is
        written only when the list runs: each step runs its list before it reads a result. */
    struct ProductList
    {
        static constexpr int maxPairs = 4096;

        /** Room for `pairs` pairs (1..maxPairs) and `sums` sums (at least 1). Allocates. */
        void setCapacity (int pairs, int sums);
        /** Begins a sum into destination: = when accumulateIntoDst is false, else +=. */
        void begin (float* destination, int numBlocks, bool accumulateIntoDst) noexcept;
        void add (const float* x, const float* y) noexcept;
        /** Closes the sum begun last; true when it has any pair, i.e. it writes its destination. */
        bool end() noexcept;
        /** Computes every sum held and empties the list. */
        void run() noexcept;

        int getPairCapacity() const noexcept { return (int) a.size(); }
        int getSumCapacity() const noexcept { return (int) sums.size(); }

    private:
        void closeOpenSum() noexcept;

        std::vector<const float*> a, b;
        std::vector<SpectralProduct::Sum> sums;
        int pairCount = 0, sumCount = 0, openStart = 0;
        float* dst = nullptr;
        int blocks = 0;
        bool accumulate = false, wroteAny = false;
    };

    /** The full spectral product over partitions first..last into the accumulation buffers. */
    void fullProduct (int first, int last) noexcept;

    /** The spectral product by quarters up to quarter a; see TDLine. */
    void productByQuarters (int a, bool forced) noexcept;

    void ringStore() noexcept;
    int halfSpectrumBlocks() const noexcept { return fftSize / 8 + 1; }
    int halfSpectrumFloats() const noexcept { return 8 * halfSpectrumBlocks(); }

    float* allocateBuffer (int floats, const std::string& label);
    void allocateLineBuffers();
    void freeLineBuffers();
    std::string channelLabel (int channel, const char* text) const;

    //==============================================================================
    int kind;
    std::unique_ptr<MemoryManager> memory;
    std::unique_ptr<SplitRadixFFT> fft;

    int order = 0, fftSize = 0, half = 0, floatsPerBuffer = 0; // q, N, H, 2N
    int position = 0;
    int* workArea = nullptr;
    float* twiddles = nullptr;

    float* inputBuffer[maxChannels] = {};
    float* inConvertBuffer[maxChannels] = {};
    float* workBuffer[maxChannels] = {};
    float* outConvertBuffer[maxChannels] = {};
    float* outputBuffer1[maxChannels] = {};
    float* outputBuffer2[maxChannels] = {};
    std::uint8_t firstWrite[maxChannels][4] = {};

    std::vector<int> routes;
    std::vector<Cell> cellsByOutput;   // routed cells sorted by output, then input, then impulse
    std::vector<int> outputCellStart;  // numOutputs + 1 offsets into cellsByOutput

    int numInputs = 0, numImpulses = 0, numOutputs = 0;
    int inputPairs = 0, outputPairs = 0;
    int segmentLength = -1, partitionSize = 0, numPartitions = 0;
    int quarterCount = 0, quartersDone = 0;
    bool empty = false, ready = false;

    std::unique_ptr<BufferMatrix> inputSpectra;
    std::unique_ptr<BufferMatrix> kernelSpectra;
    int writeSlot = 0;
    float scale = 1.0f;

    int forwardDone = 0, inverseDone = 0;
    int stepsPerTransform = 0, leafBlocks = 0;
    int productRingBase = 0, completionPosition = 0;

    ProductList products;

    int channelsIn() const noexcept { return numInputs > 0 ? numInputs : 0; }
    int channelsOut() const noexcept { return numOutputs > 0 ? numOutputs : 0; }

private:
    DLine (const DLine&) = delete;
    DLine& operator= (const DLine&) = delete;
};
} // namespace ZCONVOLUTION4
