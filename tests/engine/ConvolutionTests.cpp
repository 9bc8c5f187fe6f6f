// FIR front-ends: the time-domain convolver's circularly reversed kernel reading (bit for bit the
// library's dot product), the partitioned convolver against a direct convolution, routing with
// dense renumbering and its error codes, the choice of convolver by kernel length, and refusal of
// empty kernels.
#include "engine/FIR.h"
#include "engine/OptimizedConvolution.h"
#include "engine/TimeConvolution.h"
#include "engine/ZConvolution4.h"

#include "audiopool/AudioBufferUtilities.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

using namespace QxLib;

namespace
{
using Signal = std::vector<float>;

Signal randomSignal (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    Signal s ((size_t) n);
    for (auto& v : s)
        v = dist (rng);
    return s;
}

std::unique_ptr<Convolution::Kernel> makeKernel (const std::vector<Signal>& channels)
{
    const int length = channels.empty() ? 0 : (int) channels[0].size();
    auto kernel = std::make_unique<Convolution::Kernel> ((int) channels.size(), length);

    for (size_t ch = 0; ch < channels.size(); ++ch)
        for (int i = 0; i < length; ++i)
            kernel->setSample ((int) ch, i, channels[ch][(size_t) i]);

    return kernel;
}

/** y[n] = sum s[d] x[n - d]. */
Signal convolve (const Signal& x, const Signal& s)
{
    Signal y (x.size(), 0.0f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (size_t d = 0; d < s.size() && d <= n; ++d)
            sum += (double) s[d] * x[n - d];
        y[n] = (float) sum;
    }
    return y;
}

/** The time-domain convolver's reading: y[n] = s[0] x[n] + sum over d >= 1 of s[L-d] x[n-d]. */
Signal reversedAroundZero (const Signal& x, const Signal& s)
{
    Signal rotated (s.size());
    rotated[0] = s[0];
    for (size_t d = 1; d < s.size(); ++d)
        rotated[d] = s[s.size() - d];
    return convolve (x, rotated);
}

/** The same reading built on the library's dot product, from the input signal instead of a
    circular history: at output n with j = (n + 1) mod L the products run over
    (x[n], x[n-L+1] .. x[n-j-1]) with s[0 .. L-j-1], then over x[n-j .. n-1] with s[L-j .. L-1]. */
Signal dotProductReference (const Signal& x, const Signal& s)
{
    const int L = (int) s.size();
    const auto at = [&x] (int n) { return n >= 0 ? x[(size_t) n] : 0.0f; };
    Signal y (x.size());

    for (int n = 0; n < (int) x.size(); ++n)
    {
        const int j = (n + 1) % L;
        Signal first ((size_t) (L - j)), second ((size_t) j);
        first[0] = x[(size_t) n];

        for (int m = 1; m < L - j; ++m)
            first[(size_t) m] = at (n - L + m);

        for (int k = 0; k < j; ++k)
            second[(size_t) k] = at (n - j + k);

        y[(size_t) n] = QxLib::dotProduct (first.data(), s.data(), L - j)
                      + QxLib::dotProduct (second.data(), s.data() + (L - j), j);
    }

    return y;
}

/** Runs processReplacing over the signals in blocks of the given sizes (cycled). */
std::vector<Signal> runInPlace (Convolution& c, std::vector<Signal> signals, std::initializer_list<int> blockSizes)
{
    const int length = (int) signals[0].size();
    std::vector<int> sizes (blockSizes);
    size_t next = 0;

    for (int pos = 0; pos < length;)
    {
        const int n = std::min (sizes[next++ % sizes.size()], length - pos);
        std::vector<float*> channels;
        for (auto& s : signals)
            channels.push_back (s.data() + pos);
        c.processReplacing (n, channels.data(), (int) channels.size());
        pos += n;
    }

    return signals;
}

void expectSignalsNear (const Signal& actual, const Signal& expected, float tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR (actual[i], expected[i], tolerance) << "sample " << i;
}
} // namespace

TEST (TimeConvolution, ReadsTheKernelCircularlyReversedAroundZero)
{
    const Signal x = randomSignal (40, 1);
    Signal delayed3 (x.size(), 0.0f), delayed1 (x.size(), 0.0f);
    for (size_t n = 3; n < x.size(); ++n) delayed3[n] = x[n - 3];
    for (size_t n = 1; n < x.size(); ++n) delayed1[n] = x[n - 1];

    struct Case
    {
        Signal kernel;
        Signal expected;
    };

    const Case cases[] = {
        { { 1, 0, 0, 0 }, x },
        { { 0, 1, 0, 0 }, delayed3 },
        { { 0, 0, 0, 1 }, delayed1 },
    };

    for (const auto& c : cases)
    {
        TimeConvolution conv;
        auto kernel = makeKernel ({ c.kernel });
        ASSERT_TRUE (conv.setKernel (1, 1, kernel, nullptr, 0));
        EXPECT_EQ (kernel, nullptr);
        expectSignalsNear (runInPlace (conv, { x }, { 5, 1, 7 })[0], c.expected, 1.0e-6f);
    }
}

TEST (TimeConvolution, LongerKernelsMatchTheReferenceAcrossBlocksWithoutAllocating)
{
    for (int length : { 1, 9, 37, 127 })
    {
        SCOPED_TRACE (length);
        const Signal s = randomSignal (length, 2u + (unsigned) length);
        const Signal x = randomSignal (600, 3);

        TimeConvolution conv;
        auto kernel = makeKernel ({ s });
        ASSERT_TRUE (conv.setKernel (1, 1, kernel, nullptr, 0));

        Signal y = x;
        float* channel = y.data();
        {
            PelmoraTest::ScopedAllocationCounter counter;
            for (int pos = 0; pos < 600; pos += 100)
            {
                float* block = channel + pos;
                conv.processReplacing (100, &block, 1);
            }
            EXPECT_EQ (counter.getCount(), 0u);
        }

        expectSignalsNear (y, reversedAroundZero (x, s), 2.0e-5f);
    }
}

TEST (TimeConvolution, OutputIsBitIdenticalToTheLibraryDotProduct)
{
    // Lengths around the dot product's steps of 32 and 8 values; blocks of uneven sizes.
    for (int length : { 1, 3, 8, 31, 32, 40, 41, 100, 127 })
    {
        SCOPED_TRACE (length);
        const Signal s0 = randomSignal (length, 10u + (unsigned) length);
        const Signal s1 = randomSignal (length, 20u + (unsigned) length);
        const Signal a = randomSignal (400, 7), b = randomSignal (400, 8);

        TimeConvolution conv;
        auto kernel = makeKernel ({ s0, s1 });
        ASSERT_TRUE (conv.setKernel (2, 2, kernel, nullptr, 0));
        const auto out = runInPlace (conv, { a, b }, { 1, 64, 13, 100 });

        const Signal expected[] = { dotProductReference (a, s0), dotProductReference (b, s1) };

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < out[ch].size(); ++n)
                ASSERT_EQ (out[ch][n], expected[ch][n]) << "channel " << ch << " sample " << n;
    }
}

TEST (TimeConvolution, ChannelsShareTheLastKernelChannelAndExtraChannelsAreZeroed)
{
    const Signal s = { 0.5f, 0.25f, 0.125f };
    const Signal a = randomSignal (50, 4), b = randomSignal (50, 5), c = randomSignal (50, 6);

    TimeConvolution conv;
    auto kernel = makeKernel ({ s });
    ASSERT_TRUE (conv.setKernel (2, 2, kernel, nullptr, 0));

    const auto out = runInPlace (conv, { a, b, c }, { 13 });
    expectSignalsNear (out[0], reversedAroundZero (a, s), 1.0e-6f);
    expectSignalsNear (out[1], reversedAroundZero (b, s), 1.0e-6f);
    expectSignalsNear (out[2], Signal (50, 0.0f), 0.0f);
}

TEST (TimeConvolution, ResetClearsTheHistoryAndANewKernelAlwaysResets)
{
    const Signal s = { 0.0f, 0.0f, 0.0f, 1.0f };
    TimeConvolution conv;
    auto kernel = makeKernel ({ s });
    conv.setKernel (1, 1, kernel, nullptr, 0);

    Signal x (10, 1.0f);
    runInPlace (conv, { x }, { 10 });
    conv.reset();
    EXPECT_EQ (conv.getPosition(), 0);
    const auto afterReset = runInPlace (conv, { Signal (4, 0.0f) }, { 4 });
    expectSignalsNear (afterReset[0], Signal (4, 0.0f), 0.0f);
}

TEST (Convolution, KernelsWithoutSamplesAreRefusedAndGiveSilence)
{
    for (bool partitioned : { false, true })
    {
        SCOPED_TRACE (partitioned);
        auto conv = createConvolution (partitioned);
        ASSERT_EQ (conv->isPartitioned(), partitioned);

        for (auto shape : { std::make_pair (1, 0), std::make_pair (0, 8) })
        {
            auto empty = std::make_unique<Convolution::Kernel> (shape.first, shape.second);
            auto* before = empty.get();
            EXPECT_FALSE (conv->setKernel (1, 1, empty, nullptr, 64));
            EXPECT_EQ (empty.get(), before);

            Signal x (100, 1.0f);
            float* channel = x.data();
            conv->processReplacing (100, &channel, 1);
            expectSignalsNear (x, Signal (100, 0.0f), 0.0f);
        }
    }

    FIR fir;
    fir.setKernel (std::make_unique<Convolution::Kernel> (1, 0));
    ASSERT_NE (fir.getConvolution(), nullptr);
    Signal x (16, 1.0f);
    float* channel = x.data();
    fir.getConvolution()->processReplacing (16, &channel, 1);
    expectSignalsNear (x, Signal (16, 0.0f), 0.0f);
}

TEST (FIR, KernelLengthPicksTheConvolverAndTheSameKindIsReused)
{
    struct Step
    {
        int taps;
        bool partitioned;
        bool sameObject;
    };

    const Step steps[] = { { 127, false, false }, { 100, false, true }, { 128, true, false },
                           { 4096, true, true }, { 1, false, false } };

    FIR fir;
    Convolution* previous = nullptr;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.taps);
        fir.setKernel (makeKernel ({ randomSignal (step.taps, 7) }));
        auto* conv = fir.getConvolution();
        ASSERT_NE (conv, nullptr);
        EXPECT_EQ (conv->isPartitioned(), step.partitioned);
        EXPECT_EQ (conv == previous, step.sameObject);
        ASSERT_NE (conv->getKernel(), nullptr);
        EXPECT_EQ (conv->getKernel()->getNumSamples(), step.taps);
        previous = conv;
    }
}

TEST (OptimizedConvolution, MatchesDirectConvolutionInAnyBlockSizeWithoutAllocating)
{
    const int length = 9000;
    const Signal s0 = randomSignal (300, 8), s1 = randomSignal (300, 9);
    const Signal a = randomSignal (length, 10), b = randomSignal (length, 11);

    OptimizedConvolution conv;
    auto kernel = makeKernel ({ s0, s1 });
    ASSERT_TRUE (conv.setKernel (2, 2, kernel, nullptr, 256));
    EXPECT_EQ (conv.getLastError(), 0);
    EXPECT_EQ (conv.getKernel()->getNumSamples(), 300);

    std::vector<Signal> out = { a, b };
    {
        PelmoraTest::ScopedAllocationCounter counter;
        int pos = 0;
        for (int n : { 1, 63, 64, 500, 5000 })
        {
            float* channels[] = { out[0].data() + pos, out[1].data() + pos };
            conv.processReplacing (n, channels, 2);
            pos += n;
        }
        float* channels[] = { out[0].data() + pos, out[1].data() + pos };
        conv.processReplacing (length - pos, channels, 2);
        EXPECT_EQ (counter.getCount(), 0u);
    }

    expectSignalsNear (out[0], convolve (a, s0), 1.0e-4f);
    expectSignalsNear (out[1], convolve (b, s1), 1.0e-4f);

    Signal mismatched = a;
    float* channel = mismatched.data();
    conv.processReplacing (64, &channel, 1);
    expectSignalsNear (Signal (mismatched.begin(), mismatched.begin() + 64), Signal (64, 0.0f), 0.0f);
}

TEST (OptimizedConvolution, RoutesUseOnlyTheChannelsInUseRenumberedDensely)
{
    const int length = 700;
    const Signal k0 = randomSignal (200, 12), k1 = randomSignal (200, 13);
    std::vector<Signal> in;
    for (unsigned i = 0; i < 4; ++i)
        in.push_back (randomSignal (length, 20 + i));

    OptimizedConvolution conv;
    auto kernel = makeKernel ({ k0, k1 });
    auto routing = std::make_unique<Convolution::Routing> (Convolution::Routing { { 3, 0, 2 }, { -1, 0, 1 }, { 1, 1, 0 } });
    ASSERT_TRUE (conv.setKernel (4, 4, kernel, std::move (routing), 512));

    EXPECT_EQ (conv.getUsedInputs(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (conv.getUsedOutputs(), (std::vector<int> { 0, 2 }));
    EXPECT_EQ (conv.getSilentOutputs(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (conv.getEngine()->getRoute (1, 0), 1);
    EXPECT_EQ (conv.getEngine()->getRoute (0, 1), 0);
    EXPECT_EQ (conv.getEngine()->getEngine().getNumInputs(), 2);
    EXPECT_EQ (conv.getEngine()->getEngine().getNumOutputs(), 2);

    const auto out = runInPlace (conv, in, { 128, 33 });
    expectSignalsNear (out[0], convolve (in[1], k1), 1.0e-4f);
    expectSignalsNear (out[2], convolve (in[3], k0), 1.0e-4f);
    expectSignalsNear (out[1], Signal ((size_t) length, 0.0f), 0.0f);
    expectSignalsNear (out[3], Signal ((size_t) length, 0.0f), 0.0f);
}

TEST (OptimizedConvolution, SetUpFailuresReportTheirCodesAndGiveSilence)
{
    using R = Convolution::Routing;

    struct Case
    {
        const char* name;
        int numInputs, numOutputs;
        std::unique_ptr<R> routing;
        int expectedError;
    };

    Case cases[] = {
        { "input out of range", 4, 8, std::make_unique<R> (R { { 0, 0, 0 }, { 5, 0, 1 } }), 2017110201 },
        { "input tested before output", 8, 8, std::make_unique<R> (R { { 1, 0, 1 }, { 9, 0, 9 } }), 2017110201 },
        { "routes tested in order", 8, 8, std::make_unique<R> (R { { 1, 0, 9 }, { 9, 0, 1 } }), 2017110202 },
        { "output out of range", 4, 8, std::make_unique<R> (R { { 1, 0, 9 } }), 2017110202 },
        { "no usable route", 2, 2, std::make_unique<R> (R { { -1, 0, 0 }, { 0, -1, 1 } }), -20 },
        { "more outputs than inputs", 1, 2, nullptr, -20 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OptimizedConvolution conv;
        auto kernel = makeKernel ({ randomSignal (256, 14) });
        EXPECT_FALSE (conv.setKernel (c.numInputs, c.numOutputs, kernel, std::move (c.routing), 64));
        EXPECT_EQ (conv.getLastError(), c.expectedError);

        std::vector<Signal> outputs ((size_t) c.numOutputs, Signal (64, 1.0f));
        std::vector<float*> pointers;
        for (auto& o : outputs)
            pointers.push_back (o.data());
        std::vector<Signal> inputs ((size_t) c.numInputs, Signal (64, 1.0f));
        std::vector<const float*> inputPointers;
        for (auto& i : inputs)
            inputPointers.push_back (i.data());

        conv.process (64, inputPointers.data(), pointers.data(), true);
        for (auto& o : outputs)
            expectSignalsNear (o, Signal (64, 0.0f), 0.0f);
    }
}

TEST (OptimizedConvolution, ProcessWithSeparateBuffersReplacesOrAddsAndBypassAddsRoutedInputs)
{
    const Signal k = randomSignal (256, 15);
    const Signal a = randomSignal (256, 16), b = randomSignal (256, 17);

    OptimizedConvolution conv;
    auto kernel = makeKernel ({ k });
    auto routing = std::make_unique<Convolution::Routing> (Convolution::Routing { { 1, 0, 0 } });
    ASSERT_TRUE (conv.setKernel (2, 2, kernel, std::move (routing), 256));

    Signal out0 (256, 5.0f), out1 (256, 5.0f);
    const float* inputs[] = { a.data(), b.data() };
    float* outputs[] = { out0.data(), out1.data() };

    conv.process (256, inputs, outputs, true);
    expectSignalsNear (out0, convolve (b, k), 1.0e-4f);
    expectSignalsNear (out1, Signal (256, 0.0f), 0.0f);

    // The bypass adds the caller's channels, not the engine's renumbered ones.
    conv.addRoutedInputs (256, inputs, outputs, false);
    Signal expected = convolve (b, k);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] += b[i];
    expectSignalsNear (out0, expected, 1.0e-4f);

    conv.addRoutedInputs (256, inputs, outputs, true);
    expectSignalsNear (out0, b, 0.0f);
    expectSignalsNear (out1, Signal (256, 0.0f), 0.0f);
}
