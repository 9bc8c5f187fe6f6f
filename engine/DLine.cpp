/*
 * Implements one line of the partitioned frequency-domain convolution engine. configure fixes the
 * transform size and allocates the per-channel buffers, setLength sizes the two BufferMatrix
 * objects by partition count, and loadKernel fills the kernel matrix. Spectra transformed in
 * inConvertBuffer are swapped into the input ring by ringStore. fullProduct and productByQuarters
 * sum ring spectra times kernel spectra into each output's workBuffer through ProductList, which
 * batches the sums for SpectralProduct::multiplySums. readOutputs overlap-adds the real parts of
 * outputBuffer1 and outputBuffer2.
 */
#include "engine/DLine.h"
#include "engine/SpectralProduct.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZCONV_LINE_SSE 1
#endif

namespace ZCONVOLUTION4
{
//==============================================================================
void DLine::ProductList::setCapacity (int pairs, int numSums)
{
    // At least one pair slot and one sum slot always exist; pairs beyond maxPairs are split by
    // flushing in add.
    a.assign ((size_t) std::clamp (pairs, 1, maxPairs), nullptr);
    b.assign (a.size(), nullptr);
    sums.assign ((size_t) std::max (numSums, 1), SpectralProduct::Sum {});
    pairCount = sumCount = openStart = 0;
}

void DLine::ProductList::begin (float* destination, int numBlocks, bool accumulateIntoDst) noexcept
{
    // Flushing here leaves a free sum slot for the sum being opened. Flushes inside add reset
    // sumCount to 0, so closeOpenSum never writes past the end.
    if (sumCount == (int) sums.size())
        run();

    dst = destination;
    blocks = numBlocks;
    accumulate = accumulateIntoDst;
    openStart = pairCount;
    wroteAny = false;
}

void DLine::ProductList::closeOpenSum() noexcept
{
    // A sum without pairs is not recorded and wroteAny stays false, so the caller can tell that
    // dst was not written.
    if (pairCount == openStart)
        return;

    sums[(size_t) sumCount++] = { a.data() + openStart, b.data() + openStart, pairCount - openStart, dst, blocks, accumulate };
    wroteAny = true;
}

void DLine::ProductList::add (const float* x, const float* y) noexcept
{
    if (pairCount == (int) a.size())
    {
        // Full: the pairs of the open sum so far go with the rest, and the sum goes on adding.
        const bool hadPairs = pairCount > openStart;
        closeOpenSum();
        // The recorded sums point into a and b, so they are multiplied before those slots are
        // reused.
        run();
        openStart = 0;

        if (hadPairs)
            accumulate = true;
    }

    a[(size_t) pairCount] = x;
    b[(size_t) pairCount] = y;
    ++pairCount;
}

bool DLine::ProductList::end() noexcept
{
    closeOpenSum();
    // Later pairs start a new sum. run is left to the caller, so the sums of several outputs go to
    // multiplySums together.
    openStart = pairCount;
    return wroteAny;
}

void DLine::ProductList::run() noexcept
{
    if (sumCount > 0)
        SpectralProduct::multiplySums (sums.data(), sumCount);

    sumCount = pairCount = openStart = 0;
}

//==============================================================================
DLine::DLine (int lineKind, int q, int ins, int imps, int outs, int partition, const int* routeTable)
    : kind (lineKind),
      memory (std::make_unique<MemoryManager>())
{
    // The matrices hold the manager by reference, so it is created before them and reset after
    // them in the destructor.
    inputSpectra = std::make_unique<BufferMatrix> (*memory);
    kernelSpectra = std::make_unique<BufferMatrix> (*memory);
    configure (q, ins, imps, outs, partition, routeTable, true);
}

DLine::~DLine()
{
    // Every buffer returns to the manager before the manager is reset.
    inputSpectra->resize (0, 0, 0);
    kernelSpectra->resize (0, 0, 0);
    inputSpectra.reset();
    kernelSpectra.reset();
    freeLineBuffers();
    fft.reset();
    memory.reset();
}

void DLine::configure (int q, int ins, int imps, int outs, int partition, const int* routeTable, bool firstTime)
{
    order = q;
    // Buffers hold interleaved complex values, two floats per point. For example, q = 10 gives
    // fftSize 1024, half 512 and 2048 floats per buffer.
    fftSize = 1 << q;
    half = fftSize / 2;
    floatsPerBuffer = 2 * fftSize;
    position = 0;
    writeSlot = 0;
    productRingBase = 0;
    completionPosition = 0;
    // A partition of -1 means half the transform size.
    partitionSize = partition == -1 ? half : partition;
    scale = 1.0f / (float) fftSize;
    ready = false;
    empty = false;
    numInputs = std::min (ins, (int) maxChannels);
    numImpulses = std::min (imps, (int) maxChannels);
    numOutputs = std::min (outs, (int) maxChannels);
    inputPairs = (channelsIn() + 1) / 2;
    outputPairs = (channelsOut() + 1) / 2;

    int f = floatsPerBuffer, divisions = 0;

    // Divides by 4 until at most 512 floats remain. For example, 2048 floats gives f = 512 after
    // one division, so leafBlocks = (2048 - 512) / 512 = 3.
    while (f > 512)
    {
        f /= 4;
        ++divisions;
    }

    leafBlocks = (floatsPerBuffer - f) / f;
    stepsPerTransform = divisions + 15;

    if (! firstTime)
    {
        // A reconfiguration frees the previous buffers and transform before allocating ones of the
        // new size.
        freeLineBuffers();
        fft.reset();
    }

    fft = std::make_unique<SplitRadixFFT> (floatsPerBuffer);
    allocateLineBuffers();

    numPartitions = 0;
    quarterCount = 0;
    quartersDone = 0;
    forwardDone = 0;
    inverseDone = 0;
    segmentLength = -1;

    // routeTable must hold maxChannels x maxChannels entries. Entry i x maxChannels + k is the
    // output that input i feeds through impulse k.
    routes.assign (routeTable, routeTable + maxChannels * maxChannels);
    products.setCapacity (1, 1); // sized by setLength

    // Routed cells grouped by output, so that each output's products can be summed at once.
    cellsByOutput.clear();
    // Holds channelsOut() + 1 offsets, so output o's cells are outputCellStart[o] up to
    // outputCellStart[o + 1]. For example, two inputs, one impulse and routes 0->0 and 1->1 give
    // offsets 0, 1, 2.
    outputCellStart.assign ((size_t) channelsOut() + 1, 0);

    for (int o = 0; o < channelsOut(); ++o)
    {
        outputCellStart[(size_t) o] = (int) cellsByOutput.size();

        for (int i = 0; i < std::max (numInputs, 0); ++i)
            for (int k = 0; k < std::max (numImpulses, 0); ++k)
                if (routes[(size_t) (i * maxChannels + k)] == o)
                    cellsByOutput.push_back ({ i, k, o });
    }

    outputCellStart[(size_t) channelsOut()] = (int) cellsByOutput.size();
}

std::string DLine::channelLabel (int channel, const char* text) const
{
    return "Basis " + std::to_string (order) + "Channel: " + std::to_string (channel) + text
           + std::to_string (floatsPerBuffer) + " Channel" + std::to_string (channel);
}

float* DLine::allocateBuffer (int floats, const std::string& label)
{
    return static_cast<float*> (memory->allocate (floats * (int) sizeof (float), label, cacheLine));
}

void DLine::allocateLineBuffers()
{
    const std::string basis = "Basis " + std::to_string (order);

    // One region for all of the line's buffers (each takes its size + its alignment); the
    // channel buffers start on cache lines.
    const size_t bufferBytes = sizeof (float) * (size_t) floatsPerBuffer + cacheLine;
    // Counts the work area and the table as fftSize floats each, plus two buffers per input and
    // four per output, each with room for its alignment.
    memory->reserve (2 * (sizeof (float) * (size_t) fftSize + cacheLine)
                     + bufferBytes * (size_t) (2 * channelsIn() + 4 * channelsOut()));
    workArea = static_cast<int*> (memory->allocate (fftSize * (int) sizeof (int),
                                                    basis + " Workarea, Singles: " + std::to_string (fftSize)));
    twiddles = allocateBuffer (fftSize, basis + " Sintable, Singles: " + std::to_string (fftSize));

    for (int i = 0; i < channelsIn(); ++i)
    {
        inputBuffer[i] = allocateBuffer (floatsPerBuffer, channelLabel (i, " Inputbuffer, Singles: "));
        inConvertBuffer[i] = allocateBuffer (floatsPerBuffer, channelLabel (i, " InConvertbuffer, Singles: "));
    }

    for (int o = 0; o < channelsOut(); ++o)
    {
        // Each quarter of the output's workBuffer starts as a first write, so its first product
        // sum overwrites instead of adding.
        std::fill (firstWrite[o], firstWrite[o] + 4, (std::uint8_t) 1);
        workBuffer[o] = allocateBuffer (floatsPerBuffer, channelLabel (o, " workbuffer, Singles: "));
        outputBuffer1[o] = allocateBuffer (floatsPerBuffer, channelLabel (o, " Outputbuffer1, Singles: "));
        outputBuffer2[o] = allocateBuffer (floatsPerBuffer, channelLabel (o, " Outputbuffer2, Singles: "));
        outConvertBuffer[o] = allocateBuffer (floatsPerBuffer, channelLabel (o, " OutConverbuffer, Singles: "));
    }

    memory->reserve (0);
}

void DLine::freeLineBuffers()
{
    // Nulls each pointer after freeing it, so calling freeLineBuffers again frees nothing twice.
    auto release = [this] (auto*& p)
    {
        if (p != nullptr)
            memory->free (p);
        p = nullptr;
    };

    release (workArea);
    release (twiddles);

    // Walks all maxChannels slots rather than the current counts: configure stores the new counts
    // before freeing, and buffers of a larger earlier count must go too.
    for (int c = 0; c < maxChannels; ++c)
    {
        release (inputBuffer[c]);
        release (inConvertBuffer[c]);
        release (workBuffer[c]);
        release (outputBuffer1[c]);
        release (outputBuffer2[c]);
        release (outConvertBuffer[c]);
    }
}

void DLine::setLength (int length)
{
    segmentLength = length;

    // A non-positive length marks the line empty and leaves its matrices as they are; loadKernel
    // then does nothing.
    if (length <= 0)
    {
        empty = true;
        return;
    }

    empty = false;
    // Partitions round up. For example, length 3000 with partitionSize 1024 gives 3 partitions and
    // 12 quarters.
    numPartitions = (length + partitionSize - 1) / partitionSize;
    quarterCount = 4 * numPartitions;
    // Input spectra are full-size because ringStore swaps them with inConvertBuffer, which holds
    // floatsPerBuffer floats.
    inputSpectra->resize (channelsIn(), numPartitions, floatsPerBuffer);
    // Kernel spectra keep only their half spectrum, back to back: the products stream through
    // all of them once per partition, and the transform workspace is only needed while loading.
    kernelSpectra->resize (std::max (numImpulses, 0), numPartitions, halfSpectrumFloats());

    // A step multiplies every routed cell with at most all partitions; one sum per output and
    // quarter of the spectrum.
    const long long stepPairs = (long long) cellsByOutput.size() * numPartitions;
    products.setCapacity ((int) std::min<long long> (stepPairs, ProductList::maxPairs), 4 * channelsOut());

    // A matrix that keeps its size keeps its contents: history from an earlier set-up of this
    // line must not reach the new kernels.
    inputSpectra->clearAll();
}

void DLine::loadKernel (int impulse, const float* source)
{
    // source must hold segmentLength samples.
    if (empty || impulse < 0 || impulse >= numImpulses)
        return;

    // Each pair of partitions is transformed in two full-size work buffers and its half spectra
    // are copied into the kernel matrix.
    std::vector<float*> work;

    for (int w = 0; w < 2; ++w)
        work.push_back (allocateBuffer (floatsPerBuffer, "Basis " + std::to_string (order) + " Kernel workbuffer"));

    int copied = 0;

    for (int p = 0; p < numPartitions; p += 2)
    {
        const int count = std::min (2, numPartitions - p);

        for (int w = 0; w < count; ++w)
        {
            zeroBuffer (work[(size_t) w]);
            // The last partition may be short and stays zero-padded. For example, with 3000
            // samples and partitionSize 1024, the third partition gets 952 samples.
            const int n = std::min (partitionSize, segmentLength - copied);

            // Real samples go to the even floats; the odd, imaginary floats stay zero.
            for (int j = 0; j < n; ++j)
                work[(size_t) w][2 * j] = source[copied + j];

            copied += n;
        }

        // With an odd partition count, the last partition is transformed alone.
        if (count == 2)
            fft->forwardPair (work[0], work[1]);
        else
            fft->forwardSingle (work[0]);

        for (int w = 0; w < count; ++w)
            std::memcpy (kernelSpectra->get (impulse, p + w), work[(size_t) w], sizeof (float) * (size_t) halfSpectrumFloats());
    }

    for (auto* buffer : work)
        memory->free (buffer);

    ready = true;
}

// Clears the signal history, the output overlap and the first-write flags. The kernel spectra and
// writeSlot are kept.
void DLine::reset()
{
    position = 0;
    quartersDone = 0;
    forwardDone = 0;
    inverseDone = 0;

    for (int i = 0; i < channelsIn(); ++i)
    {
        zeroBuffer (inputBuffer[i]);
        zeroBuffer (inConvertBuffer[i]);
    }

    for (int o = 0; o < channelsOut(); ++o)
    {
        zeroBuffer (workBuffer[o]);
        zeroBuffer (outConvertBuffer[o]);
        zeroBuffer (outputBuffer1[o]);
        zeroBuffer (outputBuffer2[o]);
        std::fill (firstWrite[o], firstWrite[o] + 4, (std::uint8_t) 1);
    }

    inputSpectra->clearAll();
}

//==============================================================================
void DLine::zeroBuffer (float* buffer) const noexcept
{
    if (buffer != nullptr)
        std::memset (buffer, 0, sizeof (float) * (size_t) floatsPerBuffer);
}

void DLine::writeInputs (float** in, int d, int u, int n) noexcept
{
    for (int i = 0; i < channelsIn(); ++i)
    {
        // u and n count complex points: sample j goes to floats 2(u + j) and 2(u + j) + 1.
        float* buffer = inputBuffer[i] + 2 * u;
        const float* src = in[i] + d;
        int j = 0;

#if ZCONV_LINE_SSE
        // Four samples at a time, interleaved with zero imaginary parts.
        const __m128 zero = _mm_setzero_ps();

        for (; j + 4 <= n; j += 4)
        {
            const __m128 v = _mm_loadu_ps (src + j);
            _mm_storeu_ps (buffer + 2 * j, _mm_unpacklo_ps (v, zero));
            _mm_storeu_ps (buffer + 2 * j + 4, _mm_unpackhi_ps (v, zero));
        }
#endif

        for (; j < n; ++j)
        {
            buffer[2 * j] = src[j];
            buffer[2 * j + 1] = 0.0f;
        }

        std::memset (buffer + 2 * half, 0, sizeof (float) * 2 * (size_t) n);
    }
}

void DLine::zeroCollectionTails (int e) noexcept
{
    // e counts the filled points of each half, and everything from e to the end of both halves is
    // cleared. For example, half 512 and e 100 clears points 100..511 and 612..1023.
    if (e >= half)
        return;

    for (int i = 0; i < channelsIn(); ++i)
    {
        float* buffer = inputBuffer[i];
        std::memset (buffer + 2 * e, 0, sizeof (float) * 2 * (size_t) (half - e));
        std::memset (buffer + 2 * (half + e), 0, sizeof (float) * 2 * (size_t) (half - e));
    }
}

void DLine::transformInputs() noexcept
{
    int i = 0;

    // Channels are transformed in pairs, with an odd one transformed alone. For example, three
    // inputs give the pair 0, 1 and the single 2.
    for (; i + 1 < numInputs; i += 2)
        fft->forwardPair (inConvertBuffer[i], inConvertBuffer[i + 1]);

    if (i < numInputs)
        fft->forwardSingle (inConvertBuffer[i]);
}

void DLine::transformOutputs() noexcept
{
    int o = 0;

    for (; o + 1 < numOutputs; o += 2)
        fft->inversePair (outConvertBuffer[o], outConvertBuffer[o + 1]);

    if (o < numOutputs)
        fft->inverseSingle (outConvertBuffer[o]);
}

void DLine::readOutputs (bool replace, float** out, int d, int u, int n, int overlap) const noexcept
{
    for (int o = 0; o < channelsOut(); ++o)
    {
        // Each output sample is the scaled sum of the real parts of the current inverse transform
        // at u and the previous one at overlap + u.
        const float* current = outputBuffer1[o] + 2 * u;
        const float* previous = outputBuffer2[o] + 2 * (overlap + u);
        float* dst = out[o] + d;
        int j = 0;

#if ZCONV_LINE_SSE
        // The real parts, four at a time; the same operations as the loops below.
        const __m128 s = _mm_set1_ps (scale);

        for (; j + 4 <= n; j += 4)
        {
            // Taking elements 0 and 2 of each load gathers the real parts of four complex points.
            const __m128 c = _mm_shuffle_ps (_mm_loadu_ps (current + 2 * j), _mm_loadu_ps (current + 2 * j + 4), _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 p = _mm_shuffle_ps (_mm_loadu_ps (previous + 2 * j), _mm_loadu_ps (previous + 2 * j + 4), _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 r = _mm_add_ps (_mm_mul_ps (c, s), _mm_mul_ps (p, s));
            _mm_storeu_ps (dst + j, replace ? r : _mm_add_ps (_mm_loadu_ps (dst + j), r));
        }
#endif

        if (replace)
            for (; j < n; ++j)
                dst[j] = current[2 * j] * scale + previous[2 * j] * scale;
        else
            for (; j < n; ++j)
                dst[j] += current[2 * j] * scale + previous[2 * j] * scale;
    }
}

void DLine::ringStore() noexcept
{
    for (int i = 0; i < channelsIn(); ++i)
    {
        // Swaps pointers instead of copying: the new spectrum becomes the ring cell, and the
        // cell's old buffer becomes the next conversion buffer. Both must therefore hold
        // floatsPerBuffer floats.
        float* stored = inputSpectra->get (i, writeSlot);
        inputSpectra->set (inConvertBuffer[i], i, writeSlot);
        inConvertBuffer[i] = stored;
    }

    // writeSlot names the cell the next store overwrites; the cell before it holds the newest
    // spectrum.
    if (++writeSlot >= numPartitions)
        writeSlot = 0;
}

//==============================================================================
void DLine::fullProduct (int first, int last) noexcept
{
    const int blocks = halfSpectrumBlocks();

    for (int o = 0; o < channelsOut(); ++o)
    {
        // Quarter 0's flag decides for the whole buffer, and a written sum clears all four flags.
        products.begin (workBuffer[o], blocks, firstWrite[o][0] == 0);

        for (int c = outputCellStart[(size_t) o]; c < outputCellStart[(size_t) o + 1]; ++c)
        {
            const Cell& cell = cellsByOutput[(size_t) c];

            for (int l = first; l <= last; ++l)
            {
                // Picks the spectrum stored l + 1 stores ago, so the newest input meets kernel
                // partition 0. For example, with 4 partitions and writeSlot 1, l = 0 gives slot 0
                // and l = 1 gives slot 3. Adding 3 x numPartitions keeps the dividend
                // non-negative.
                const int slot = (writeSlot + 3 * numPartitions - l - 1) % numPartitions;
                products.add (inputSpectra->get (cell.input, slot), kernelSpectra->get (cell.impulse, l));
            }
        }

        if (products.end())
            std::fill (firstWrite[o], firstWrite[o] + 4, (std::uint8_t) 0);
    }

    products.run();

    quartersDone = quarterCount;
}

void DLine::productByQuarters (int a, bool forced) noexcept
{
    // Quarter index x stands for row x / 4 and spectrum quarter x % 4. quartersDone is the first
    // quarter not yet computed, and a is the last one to compute.
    const int b = quartersDone;

    if (a < b)
        return;

    // Unless forced, the last row is held back and a drops to the last quarter of the row before
    // it. With one partition, nothing is done.
    if (! forced && a / 4 == numPartitions - 1)
    {
        if (numPartitions == 1)
            return;

        a = 4 * (a / 4) - 1;

        if (a < b)
            return;
    }

    // A quarter is one eighth of the buffer's floats, in blocks of 8 floats; the last quarter runs
    // one block further.
    const int quarterFloats = floatsPerBuffer / 8;
    const int quarterBlocks = floatsPerBuffer / 64;
    const int firstRow = b / 4, lastRow = a / 4;

    // Each quarter of the spectrum is covered by a contiguous run of rows j. Quarter by quarter,
    // so that the input spectra's quarters of those rows stay in the cache for all outputs.
    for (int q = 0; q < 4; ++q)
    {
        // Quarters of firstRow before b % 4, and of lastRow after a % 4, are skipped. For example,
        // b = 5 and a = 10 give q0 for row 2, q1 and q2 for rows 1-2, and q3 for row 1: six
        // quarters.
        const int jFrom = q >= b % 4 ? firstRow : firstRow + 1;
        const int jTo = q <= a % 4 ? lastRow : lastRow - 1;

        if (jFrom > jTo)
            continue;

        for (int o = 0; o < channelsOut(); ++o)
        {
            const int cellsBegin = outputCellStart[(size_t) o], cellsEnd = outputCellStart[(size_t) o + 1];

            if (cellsBegin == cellsEnd)
                continue;

            const int offset = q * quarterFloats;
            const int blocks = quarterBlocks + (q == 3 ? 1 : 0);
            products.begin (workBuffer[o] + offset, blocks, firstWrite[o][q] == 0);

            for (int c = cellsBegin; c < cellsEnd; ++c)
            {
                const Cell& cell = cellsByOutput[(size_t) c];

                for (int j = jFrom; j <= jTo; ++j)
                {
                    // Row j pairs ring cell productRingBase + j with kernel partition
                    // numPartitions - 1 - j. Adding 4 x numPartitions keeps the dividend
                    // non-negative.
                    const int slot = (productRingBase + 4 * numPartitions + j) % numPartitions;
                    const int kernelPartition = numPartitions - 1 - j;
                    products.add (inputSpectra->get (cell.input, slot) + offset,
                                  kernelSpectra->get (cell.impulse, kernelPartition) + offset);
                }
            }

            if (products.end())
                firstWrite[o][q] = 0;
        }
    }

    products.run();

    quartersDone = a + 1;
}
} // namespace ZCONVOLUTION4
