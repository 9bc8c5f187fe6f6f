/*
 * Runs a line whose FFT work for one partition is spread over the samples of the next. process
 * feeds input in chunks that never cross a partition boundary. After each chunk, runSchedule does
 * the forward steps, spectral products and inverse steps due at the new position, and a full
 * partition rotates the buffers. Channels are transformed in pairs, with a single transform for an
 * odd leftover.
 */
#include "engine/TDLine.h"

#include <algorithm>
#include <utility>

namespace ZCONVOLUTION4
{
TDLine::TDLine (int lineKind, int q, int ins, int imps, int outs, const int* routeTable)
    : DLine (lineKind, q, ins, imps, outs, -1, routeTable)
{
}

void TDLine::process (bool replace, int numSamples, float** in, float** out) noexcept
{
    if (numSamples <= 0 || empty)
        return;

    int d = 0, remaining = numSamples;

    while (remaining > 0)
    {
        // half = 256, position = 200 and 100 samples give chunks of 56 and 44 with a boundary
        // between them.
        const int n = position + remaining <= half ? remaining : half - position;

        writeInputs (in, d, position, n);
        readOutputs (replace, out, d, position, n, half);

        position += n;
        // The schedule runs before the boundary check, so at position == half its target is every
        // step, and all transforms of the partition finish before the buffers rotate.
        runSchedule();

        if (position >= half)
            partitionBoundary();

        remaining -= n;
        d += n;
    }
}

void TDLine::partitionBoundary() noexcept
{
    for (int i = 0; i < channelsIn(); ++i)
        std::swap (inputBuffer[i], inConvertBuffer[i]);

    forwardDone = 0;
    position = 0;

    for (int o = 0; o < channelsOut(); ++o)
    {
        // The output just inverse-transformed becomes outputBuffer1, the older one outputBuffer2,
        // and the oldest is reused for conversion.
        float* oldPrevious = outputBuffer2[o];
        outputBuffer2[o] = outputBuffer1[o];
        outputBuffer1[o] = outConvertBuffer[o];
        outConvertBuffer[o] = oldPrevious;
    }

    inverseDone = 0;
}

void TDLine::transformStep (bool forward, int pair, int step) noexcept
{
    const int channels = forward ? numInputs : numOutputs;
    float** buffers = forward ? inConvertBuffer : outConvertBuffer;
    const int sign = forward ? -1 : 1;
    const int first = 2 * pair;

    if (first + 1 < channels)
        SplitRadixFFT::stepPair (step, leafBlocks, floatsPerBuffer, sign, buffers[first], buffers[first + 1],
                                 workArea, twiddles);
    else
        SplitRadixFFT::stepSingle (step, leafBlocks, floatsPerBuffer, sign, buffers[first], workArea, twiddles);
}

void TDLine::runSchedule() noexcept
{
    // An engine without inputs has nothing to transform or multiply; its targets would divide
    // by the number of input pairs.
    if (inputPairs <= 0)
        return;

    const int W = stepsPerTransform;
    const int G = inputPairs * W;
    const int T = (inputPairs + outputPairs) * W;
    // One input pair, one output pair, W = 4, half = 256: G = 4 and T = 8. Position 64 gives
    // target 2; position 128 finishes all forward steps and starts the products; 192 runs inverse
    // steps up to 6. Inverse steps never start early, since forwardTarget is capped at G.
    const int target = (int) ((long long) T * position / half);
    const int forwardTarget = std::min (G, target);
    bool completed = false;

    while (forwardDone + inverseDone < forwardTarget)
    {
        const int m = forwardDone + inverseDone;
        transformStep (true, m / W, m % W);

        if (++forwardDone == G)
            completed = true;
    }

    if (completed)
    {
        ringStore();
        productByQuarters (quarterCount - 1, true);

        for (int o = 0; o < channelsOut(); ++o)
        {
            // The product result swaps into outConvertBuffer, which the inverse steps then
            // transform.
            std::swap (workBuffer[o], outConvertBuffer[o]);
            std::fill (firstWrite[o], firstWrite[o] + 4, (std::uint8_t) 1);
        }

        quartersDone = 0;
        productRingBase = writeSlot + 1;
        completionPosition = position;
    }
    else
    {
        const int Q = quarterCount, z = completionPosition, h = half;
        long long t;

        if (z != 0)
        {
            // t grows from 0 toward Q - 1 with the distance from the completion position, wrapping
            // at h - 1. For Q = 4, h = 256, z = 128 and position 64: (256 + 64 - 128 - 2) % 255 =
            // 190, and t = 3·190/255 = 2.
            t = (long long) (Q - 1) * ((h + position - z - 2) % (h - 1)) / (h - 1);
        }
        else
        {
            t = (long long) (Q - 1) * ((h + position - 2) % (h - 1)) / (h - 1) * (inputPairs + outputPairs) / inputPairs;

            if (t >= Q)
                t = Q - 1;
        }

        productByQuarters ((int) t, false);
    }

    while (forwardDone + inverseDone < target)
    {
        const int m = forwardDone + inverseDone - G;
        transformStep (false, m / W, m % W);
        ++inverseDone;
    }
}
} // namespace ZCONVOLUTION4
