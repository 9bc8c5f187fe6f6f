/*
 * Runs the zero-latency head schedule: every pass transforms the partition collected so far, its
 * unfilled part zeroed, multiplies it with the kernel spectra and reads back just the new samples,
 * so a partition may be transformed several times before it is complete.
 */
#include "engine/HDLine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ZCONVOLUTION4
{
HDLine::HDLine (int q, int ins, int imps, int outs, int partition, const int* routeTable)
    : DLine (headKind, q, ins, imps, outs, partition, routeTable)
{
}

bool HDLine::process (bool replace, int numSamples, float** in, float** out) noexcept
{
    if (numSamples < 1 || empty)
        return true;

    int u = position, d = 0, remaining = numSamples;
    bool complete = false;
    const size_t bufferBytes = sizeof (float) * (size_t) floatsPerBuffer;

    while (remaining > 0)
    {
        // A pass ends at the partition boundary or at the last sample: with partitionSize 64,
        // position 40 and 50 samples, the first pass covers 40..63 (complete), the second 0..25,
        // leaving position 26 and returning false.
        const int e = std::min (u + remaining, partitionSize);
        const int n = e - u;

        writeInputs (in, d, u, n);
        position = e;
        zeroCollectionTails (e);

        complete = e == partitionSize;

        // The swap hands the collected data to the in-place transform; a partial partition copies
        // it back so the next pass keeps collecting on top of it.
        for (int i = 0; i < channelsIn(); ++i)
            std::swap (inputBuffer[i], inConvertBuffer[i]);

        if (complete)
            position = 0;
        else
            for (int i = 0; i < channelsIn(); ++i)
                std::memcpy (inputBuffer[i], inConvertBuffer[i], bufferBytes);

        transformInputs();
        ringStore();

        if (numPartitions > 1)
        {
            if (u == 0)
                fullProduct (1, numPartitions - 1);
            else
                for (int o = 0; o < channelsOut(); ++o)
                    std::fill (firstWrite[o], firstWrite[o] + 4, (std::uint8_t) 0);
        }

        // Saves the accumulation before partition 0's product is added, so after the swap below
        // workBuffer still holds it for the next pass over this partition.
        if (! complete)
            for (int o = 0; o < channelsOut(); ++o)
                std::memcpy (outConvertBuffer[o], workBuffer[o], bufferBytes);

        fullProduct (0, 0);

        if (! complete)
            writeSlot = writeSlot == 0 ? numPartitions - 1 : writeSlot - 1;

        for (int o = 0; o < channelsOut(); ++o)
        {
            std::swap (workBuffer[o], outConvertBuffer[o]);
            std::fill (firstWrite[o], firstWrite[o] + 4, (std::uint8_t) 1);
        }

        transformOutputs();

        for (int o = 0; o < channelsOut(); ++o)
        {
            if (u > 0)
            {
                std::swap (outConvertBuffer[o], outputBuffer1[o]);
            }
            else
            {
                float* oldPrevious = outputBuffer2[o];
                outputBuffer2[o] = outputBuffer1[o];
                outputBuffer1[o] = outConvertBuffer[o];
                outConvertBuffer[o] = oldPrevious;
            }
        }

        readOutputs (replace, out, d, u, n, partitionSize);

        remaining -= n;
        d += n;
        u = 0;
    }

    return complete;
}
} // namespace ZCONVOLUTION4
