// Engine facade: exactness against a double-precision reference, zero latency for any call
// pattern, set-up error codes, route cleaning, replace/add, reset and allocation-free process.
#include "engine/SpectralProduct.h"
#include "engine/ZConvolution4.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using Signal = std::vector<float>;

struct Route
{
    int input, impulse, output;
};

std::vector<Signal> randomSignals (int channels, int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<Signal> s ((size_t) channels, Signal ((size_t) length));

    for (auto& c : s)
        for (auto& v : c)
            v = dist (rng);

    return s;
}

std::vector<float*> pointers (std::vector<Signal>& s)
{
    std::vector<float*> p;

    for (auto& c : s)
        p.push_back (c.data());

    return p;
}

/** Direct convolution in double precision; also returns the sum of |terms| per output sample,
    the scale of single-precision rounding. */
void referenceConvolution (const std::vector<Signal>& in, const std::vector<Signal>& kernels,
                           const std::vector<Route>& routes, int numOutputs, int length,
                           std::vector<std::vector<double>>& out, std::vector<std::vector<double>>& magnitude)
{
    out.assign ((size_t) numOutputs, std::vector<double> ((size_t) length, 0.0));
    magnitude = out;

    for (const auto& r : routes)
    {
        const auto& x = in[(size_t) r.input];
        const auto& h = kernels[(size_t) r.impulse];

        for (int t = 0; t < length; ++t)
        {
            double sum = 0.0, mag = 0.0;
            const int taps = std::min ((int) h.size(), t + 1);

            for (int d = 0; d < taps; ++d)
            {
                const double term = (double) h[(size_t) d] * (double) x[(size_t) (t - d)];
                sum += term;
                mag += std::abs (term);
            }

            out[(size_t) r.output][(size_t) t] += sum;
            magnitude[(size_t) r.output][(size_t) t] += mag;
        }
    }
}

/** Runs the engine over the whole input in calls of the given sizes (cycled). */
std::vector<Signal> runEngine (ZConvolution4& engine, std::vector<Signal>& in, int numOutputs, int length,
                               const std::vector<int>& callSizes)
{
    std::vector<Signal> out ((size_t) numOutputs, Signal ((size_t) length, 0.0f));
    std::vector<float*> inPtr (in.size()), outPtr (out.size());
    size_t call = 0;

    for (int pos = 0; pos < length;)
    {
        const int n = std::min (callSizes[call++ % callSizes.size()], length - pos);

        for (size_t i = 0; i < in.size(); ++i)
            inPtr[i] = in[i].data() + pos;
        for (size_t o = 0; o < out.size(); ++o)
            outPtr[o] = out[o].data() + pos;

        engine.process (true, n, inPtr.data(), outPtr.data());
        pos += n;
    }

    return out;
}
} // namespace

TEST (ZConvolution4, UnitImpulseReproducesInputWithoutDelay)
{
    const std::vector<int> kernelLengths { 1, 600, 16384, 49152, 100000 };
    const std::vector<std::vector<int>> callPatterns { { 1 }, { 17 }, { 64 }, { 1000 }, { 5, 64, 1, 333, 17, 1000, 2 } };

    for (int kernelLength : kernelLengths)
    {
        for (const auto& calls : callPatterns)
        {
            SCOPED_TRACE ("kernel " + std::to_string (kernelLength) + ", first call " + std::to_string (calls[0]));
            Signal kernel ((size_t) kernelLength, 0.0f);
            kernel[0] = 1.0f;
            float* kernels[] = { kernel.data() };

            ZConvolution4 engine;
            engine.setRoute (0, 0, 0);
            ASSERT_EQ (0, engine.setup (1, 1, 1, 64, nullptr, kernelLength, kernels));

            const int length = calls[0] == 1 ? 40000 : 70000;
            auto in = randomSignals (1, length, 7);
            auto out = runEngine (engine, in, 1, length, calls);

            float worst = 0.0f;
            for (int t = 0; t < length; ++t)
                worst = std::max (worst, std::abs (out[0][(size_t) t] - in[0][(size_t) t]));

            EXPECT_LT (worst, 1.0e-5f);
        }
    }
}

namespace
{
struct ExactnessCase
{
    int blockSize, kernelLength, numInputs, numImpulses, numOutputs;
    std::vector<Route> routes;
    std::vector<int> callSizes;
};

/** A few hundred dense samples followed by sparse random clicks, so that the double-precision
    reference stays cheap while every part of the kernels is reached. */
std::vector<Signal> burstAndClicks (int channels, int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::uniform_int_distribution<int> where (0, length - 1);
    std::vector<Signal> s ((size_t) channels, Signal ((size_t) length, 0.0f));

    for (auto& c : s)
    {
        for (int t = 0; t < 300; ++t)
            c[(size_t) t] = dist (rng);

        for (int k = 0; k < 24; ++k)
            c[(size_t) where (rng)] = dist (rng);
    }

    return s;
}

void sparseReference (const std::vector<Signal>& in, const std::vector<Signal>& kernels, const std::vector<Route>& routes,
                      int numOutputs, int length, std::vector<std::vector<double>>& out, std::vector<double>& scale)
{
    out.assign ((size_t) numOutputs, std::vector<double> ((size_t) length, 0.0));
    std::vector<std::vector<double>> magnitude = out;

    for (const auto& r : routes)
    {
        const auto& x = in[(size_t) r.input];
        const auto& h = kernels[(size_t) r.impulse];

        for (int t0 = 0; t0 < length; ++t0)
        {
            if (x[(size_t) t0] == 0.0f)
                continue;

            const int taps = std::min ((int) h.size(), length - t0);

            for (int d = 0; d < taps; ++d)
            {
                const double term = (double) x[(size_t) t0] * (double) h[(size_t) d];
                out[(size_t) r.output][(size_t) (t0 + d)] += term;
                magnitude[(size_t) r.output][(size_t) (t0 + d)] += std::abs (term);
            }
        }
    }

    scale.assign ((size_t) numOutputs, 0.0);

    for (int o = 0; o < numOutputs; ++o)
        scale[(size_t) o] = *std::max_element (magnitude[(size_t) o].begin(), magnitude[(size_t) o].end());
}
} // namespace

TEST (ZConvolution4, RandomKernelsMatchDoublePrecisionReference)
{
    // Sparse routes: input 2 feeds two outputs, output 1 sums two inputs, impulse 3 serves two inputs.
    const std::vector<Route> routes { { 0, 0, 0 }, { 1, 1, 1 }, { 2, 2, 1 }, { 2, 3, 0 }, { 0, 3, 2 } };

    // Every input with every impulse, 36 cells per output: with calls of 1000 samples a step
    // multiplies more pairs than a delay line's product list holds, so the list runs in parts.
    std::vector<Route> dense;
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 12; ++k)
            dense.push_back ({ i, k, (i + k) % 4 });
    const std::vector<ExactnessCase> cases {
        { 64, 100000, 3, 4, 3, routes, { 64 } },                     // head + mid + tail
        { 64, 100000, 3, 4, 3, routes, { 1000, 3, 64, 17, 4096, 1 } }, // same, any call sizes
        { 512, 60000, 3, 4, 3, routes, { 512 } },                    // head + tail
        { 100, 20000, 3, 4, 3, routes, { 100, 37, 250 } },           // partition below half the FFT size
        { 32, 600, 3, 4, 3, routes, { 32, 7 } },                     // mid line of one partition
        { 1, 2000, 3, 4, 3, routes, { 1, 5 } },                      // head partitions of one sample
        { 10000, 60000, 3, 4, 3, routes, { 10000, 777 } },           // head partition capped at 8192
        { 64, 16000, 12, 12, 4, dense, { 1000, 64 } },               // 144 cells: product list overflows
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("block " + std::to_string (c.blockSize) + ", kernel " + std::to_string (c.kernelLength)
                      + ", first call " + std::to_string (c.callSizes[0]));
        auto kernels = randomSignals (c.numImpulses, c.kernelLength, 11);
        auto kernelPtr = pointers (kernels);

        ZConvolution4 engine;
        for (const auto& r : c.routes)
            engine.setRoute (r.input, r.impulse, r.output);
        ASSERT_EQ (0, engine.setup (c.numInputs, c.numImpulses, c.numOutputs, c.blockSize, nullptr, c.kernelLength,
                                    kernelPtr.data()));

        const int length = c.kernelLength + 3 * c.blockSize + 20000;
        auto in = burstAndClicks (c.numInputs, length, 5);
        auto out = runEngine (engine, in, c.numOutputs, length, c.callSizes);

        std::vector<std::vector<double>> expected;
        std::vector<double> scale;
        sparseReference (in, kernels, c.routes, c.numOutputs, length, expected, scale);

        for (int o = 0; o < c.numOutputs; ++o)
        {
            double worst = 0.0;
            for (int t = 0; t < length; ++t)
                worst = std::max (worst, std::abs ((double) out[(size_t) o][(size_t) t] - expected[(size_t) o][(size_t) t]));

            // Single-precision rounding of the transforms and sums: within 5e-7 (about 4 ulps) of
            // the largest sum of |terms| that reaches one output sample.
            EXPECT_LT (worst, 5.0e-7 * scale[(size_t) o]) << "output " << o << " scale " << scale[(size_t) o];
        }
    }
}

TEST (ZConvolution4, SetupErrorsAreTestedInOrder)
{
    struct Case
    {
        const char* what;
        int ins, imps, outs, blockSize, length, expected;
    };

    const Case cases[] {
        { "block size 0 before everything", 201, 201, 201, 0, 0, -17 },
        { "negative block size", 1, 1, 1, -5, 100, -17 },
        { "empty kernel", 201, 201, 201, 64, 0, -18 },
        { "too many inputs before impulses", 201, 201, 201, 64, 100, -1001 },
        { "too many impulses before outputs", 1, 201, 201, 64, 100, -1002 },
        { "too many outputs", 1, 1, 201, 64, 100, -1003 },
        { "output 1 reached by no route", 1, 1, 2, 64, 100, -20 },
        { "all outputs reached", 1, 1, 1, 64, 100, 0 },
        { "no channels at all pass", 0, 0, 0, 64, 100, 0 },
        { "negative counts pass", -3, -1, -2, 64, 60000, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Signal kernel (100000, 0.5f);
        std::vector<float*> kernels (201, kernel.data());

        ZConvolution4 engine;
        engine.setRoute (0, 0, 0);
        EXPECT_EQ (c.expected, engine.setup (c.ins, c.imps, c.outs, c.blockSize, nullptr, c.length, kernels.data()));
        EXPECT_EQ (c.blockSize, engine.getBlockSize());
    }
}

TEST (ZConvolution4, FailedCoverageKeepsThePreviousLines)
{
    Signal kernel (1000, 0.0f);
    kernel[3] = 1.0f;
    float* kernels[] = { kernel.data(), kernel.data() };

    ZConvolution4 engine;
    engine.setRoute (0, 0, 0);
    ASSERT_EQ (0, engine.setup (1, 1, 1, 64, nullptr, 1000, kernels));
    auto* head = engine.getEngine().getHeadLine();

    EXPECT_EQ (-20, engine.setup (1, 2, 2, 64, nullptr, 1000, kernels));
    EXPECT_EQ (head, engine.getEngine().getHeadLine());

    auto in = randomSignals (1, 500, 3);
    auto out = runEngine (engine, in, 1, 500, { 64 });
    EXPECT_FLOAT_EQ (in[0][100], out[0][103]);
}

TEST (ZConvolution4, RouteTableLimitsAndCleaning)
{
    ZConvolution4 engine;

    for (int i = 0; i < 200; i += 37)
        for (int k = 0; k < 200; k += 41)
            EXPECT_EQ (-1, engine.getRoute (i, k));

    EXPECT_TRUE (engine.setRoute (0, 0, 0));
    EXPECT_EQ (0, engine.getRoute (0, 0));
    EXPECT_TRUE (engine.setRoute (199, 199, 199));
    EXPECT_FALSE (engine.setRoute (200, 0, 0));
    EXPECT_FALSE (engine.setRoute (0, 200, 0));
    EXPECT_FALSE (engine.setRoute (0, 0, 200));
    EXPECT_FALSE (engine.setRoute (-1, 0, 0));
    EXPECT_EQ (-1, engine.getRoute (199, 0));
    EXPECT_TRUE (engine.setRoute (199, 199, -1));
    EXPECT_EQ (-1, engine.getRoute (199, 199));

    // Cells beyond the counts, outputs beyond numOutputs and values below -1 are cleaned away.
    engine.setRoute (0, 1, 3);
    engine.setRoute (1, 0, 1);
    engine.setRoute (1, 1, 5);
    engine.setRoute (1, 2, -7);
    engine.setRoute (2, 0, 2);
    engine.setRoute (0, 3, 0);

    Signal kernel (100, 0.25f);
    std::vector<float*> kernels (4, kernel.data());
    EXPECT_EQ (-20, engine.setup (2, 3, 4, 64, nullptr, 100, kernels.data())) << "output 2 is only in a cleaned cell";

    const auto& cleaned = engine.getEngine().getCleanedRoutes();
    auto cell = [&cleaned] (int i, int k) { return cleaned[(size_t) (i * 200 + k)]; };
    EXPECT_EQ (0, cell (0, 0));
    EXPECT_EQ (3, cell (0, 1));
    EXPECT_EQ (1, cell (1, 0));
    EXPECT_EQ (-1, cell (1, 1));
    EXPECT_EQ (-1, cell (1, 2));
    EXPECT_EQ (-1, cell (2, 0));
    EXPECT_EQ (-1, cell (0, 3));
    EXPECT_EQ (5, engine.getRoute (1, 1)) << "the facade's own table is not changed";

    engine.setRoute (1, 1, 2);
    EXPECT_EQ (0, engine.setup (2, 3, 4, 64, nullptr, 100, kernels.data()));
    engine.setRoute (1, 1, -7);
    EXPECT_EQ (-20, engine.setup (2, 3, 4, 64, nullptr, 100, kernels.data()));
}

TEST (ZConvolution4, ReplaceOverwritesAddAddsZeroSamplesWriteNothing)
{
    auto kernels = randomSignals (2, 70000, 21);
    auto kernelPtr = pointers (kernels);

    auto makeEngine = [&kernelPtr]
    {
        auto e = std::make_unique<ZConvolution4>();
        e->setRoute (0, 0, 0);
        e->setRoute (0, 1, 1);
        EXPECT_EQ (0, e->setup (1, 2, 2, 64, nullptr, 70000, kernelPtr.data()));
        return e;
    };

    auto a = makeEngine(), b = makeEngine();
    const int length = 64 * 300;
    auto in = randomSignals (1, length, 2);
    std::vector<Signal> replaced (2, Signal ((size_t) length, 0.0f)), added (2, Signal ((size_t) length, 0.0f));

    for (int pos = 0; pos < length; pos += 64)
    {
        float* ip[] = { in[0].data() + pos };
        float* rp[] = { replaced[0].data() + pos, replaced[1].data() + pos };
        float* ap[] = { added[0].data() + pos, added[1].data() + pos };

        for (int o = 0; o < 2; ++o)
            for (int j = 0; j < 64; ++j)
            {
                rp[o][j] = 1000.0f; // garbage that replace must overwrite
                ap[o][j] = 0.5f;    // a signal that add must keep
            }

        a->process (true, 64, ip, rp);
        b->process (false, 64, ip, ap);

        a->process (true, 0, ip, rp);
        a->process (false, -3, ip, rp);
    }

    for (int o = 0; o < 2; ++o)
        for (int t = 0; t < length; t += 7)
            ASSERT_NEAR (replaced[(size_t) o][(size_t) t] + 0.5f, added[(size_t) o][(size_t) t], 1.0e-3f) << t;

    Signal untouched (100, 42.0f);
    float* up[] = { untouched.data(), untouched.data() };
    float* ip[] = { in[0].data() };
    a->process (true, 0, ip, up);
    EXPECT_EQ (Signal (100, 42.0f), untouched);
    EXPECT_EQ (64, a->getEngine().getLastProcessSamples());
}

TEST (ZConvolution4, ResetMidPartitionStartsAfresh)
{
    auto kernels = randomSignals (1, 60000, 31);
    auto kernelPtr = pointers (kernels);

    for (int blockSize : { 64, 512 })
    {
        SCOPED_TRACE (blockSize);
        ZConvolution4 used, fresh;
        used.setRoute (0, 0, 0);
        fresh.setRoute (0, 0, 0);
        ASSERT_EQ (0, used.setup (1, 1, 1, blockSize, nullptr, 60000, kernelPtr.data()));
        ASSERT_EQ (0, fresh.setup (1, 1, 1, blockSize, nullptr, 60000, kernelPtr.data()));

        auto history = randomSignals (1, 30000 + 37, 8);
        runEngine (used, history, 1, 30000 + 37, { 1000 });
        used.reset();

        auto in = randomSignals (1, 90000, 9);
        auto a = runEngine (used, in, 1, 90000, { blockSize });
        auto b = runEngine (fresh, in, 1, 90000, { blockSize });

        float worst = 0.0f, peak = 0.0f;
        for (size_t t = 0; t < a[0].size(); ++t)
        {
            worst = std::max (worst, std::abs (a[0][t] - b[0][t]));
            peak = std::max (peak, std::abs (b[0][t]));
        }

        EXPECT_LT (worst, 1.0e-5f * peak);
    }
}

TEST (ZConvolution4, ProcessDoesNotAllocate)
{
    auto kernels = randomSignals (3, 100000, 41);
    auto kernelPtr = pointers (kernels);
    ZConvolution4 engine;
    engine.setRoute (0, 0, 0);
    engine.setRoute (1, 1, 1);
    engine.setRoute (2, 2, 0);
    ASSERT_EQ (0, engine.setup (3, 3, 2, 64, nullptr, 100000, kernelPtr.data()));

    auto in = randomSignals (3, 40000, 4);
    std::vector<Signal> out (2, Signal (40000));
    std::vector<float*> ip (3), op (2);

    PelmoraTest::ScopedAllocationCounter counter;

    for (int pos = 0, call = 0; pos + 1000 < 40000; ++call)
    {
        const int n = (call * 37) % 1000 + 1;

        for (int i = 0; i < 3; ++i)
            ip[(size_t) i] = in[(size_t) i].data() + pos;
        for (int o = 0; o < 2; ++o)
            op[(size_t) o] = out[(size_t) o].data() + pos;

        engine.process (call % 2 == 0, n, ip.data(), op.data());
        pos += n;
    }

    engine.reset();
    EXPECT_EQ (0u, counter.getCount());
}

TEST (ZConvolution4, LinesFollowThePlan)
{
    struct Case
    {
        int blockSize, length;
        bool head, mid, tail;
    };

    const Case cases[] {
        { 64, 49151, true, true, false },
        { 64, 49152, true, true, true },
        { 256, 100000, true, true, true },
        { 257, 100000, true, false, true },
        { 32, 300, true, false, false },
        { 512, 30000, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.blockSize) + " " + std::to_string (c.length));
        Signal kernel ((size_t) c.length, 0.1f);
        float* kernels[] = { kernel.data() };
        ZConvolution4 engine;
        engine.setRoute (0, 0, 0);
        ASSERT_EQ (0, engine.setup (1, 1, 1, c.blockSize, nullptr, c.length, kernels));
        auto& mc = engine.getEngine();
        EXPECT_EQ (c.head, mc.getHeadLine() != nullptr);
        EXPECT_EQ (c.mid, mc.getMidLine() != nullptr);
        EXPECT_EQ (c.tail, mc.getTailLine() != nullptr);
    }
}

TEST (ZConvolution4, RepeatedSetupRebuildsTheTailInPlaceWithoutOldHistory)
{
    auto kernels = randomSignals (2, 60000, 51);
    auto kernelPtr = pointers (kernels);
    ZConvolution4 engine;
    engine.setRoute (0, 0, 0);
    ASSERT_EQ (0, engine.setup (1, 1, 1, 512, nullptr, 60000, kernelPtr.data()));
    auto* tail = engine.getEngine().getTailLine();
    auto history = randomSignals (1, 50000, 3);
    runEngine (engine, history, 1, 50000, { 512 });

    engine.setRoute (1, 1, 1);
    ASSERT_EQ (0, engine.setup (2, 2, 2, 512, nullptr, 60000, kernelPtr.data()));
    EXPECT_EQ (tail, engine.getEngine().getTailLine());

    ZConvolution4 fresh;
    fresh.setRoute (0, 0, 0);
    fresh.setRoute (1, 1, 1);
    ASSERT_EQ (0, fresh.setup (2, 2, 2, 512, nullptr, 60000, kernelPtr.data()));

    auto in = randomSignals (2, 80000, 4);
    auto a = runEngine (engine, in, 2, 80000, { 512 });
    auto b = runEngine (fresh, in, 2, 80000, { 512 });

    for (int o = 0; o < 2; ++o)
        for (size_t t = 0; t < a[0].size(); t += 3)
            ASSERT_NEAR (a[(size_t) o][t], b[(size_t) o][t], 1.0e-3f) << o << " " << t;
}

TEST (ZConvolution4, EngineWithoutInputsProcessesSafely)
{
    Signal kernel (60000, 0.1f);
    float* kernels[] = { kernel.data() };

    for (int ins : { 0, -2 })
    {
        ZConvolution4 engine;
        ASSERT_EQ (0, engine.setup (ins, 1, 0, 64, nullptr, 60000, kernels));
        ASSERT_NE (nullptr, engine.getEngine().getTailLine());
        ASSERT_NE (nullptr, engine.getEngine().getMidLine());

        for (int call = 0; call < 400; ++call)
            engine.process (true, 64, nullptr, nullptr);
    }
}

TEST (ZConvolution4, EverySpectralProductImplementationGivesTheSameOutput)
{
    using ZCONVOLUTION4::SpectralProduct;
    const auto saved = SpectralProduct::getImplementation();
    auto kernels = randomSignals (2, 60000, 61);
    auto kernelPtr = pointers (kernels);
    auto in = randomSignals (2, 30000, 62);
    std::vector<std::vector<Signal>> outputs;

    for (auto impl : { SpectralProduct::Implementation::scalar, SpectralProduct::Implementation::sse,
                       SpectralProduct::Implementation::avx2 })
    {
        if (! SpectralProduct::setImplementation (impl))
            continue;

        ZConvolution4 engine;
        engine.setRoute (0, 0, 0);
        engine.setRoute (1, 1, 0);
        engine.setRoute (1, 0, 1);
        ASSERT_EQ (0, engine.setup (2, 2, 2, 64, nullptr, 60000, kernelPtr.data()));
        outputs.push_back (runEngine (engine, in, 2, 30000, { 64, 13 }));
    }

    SpectralProduct::setImplementation (saved);
    ASSERT_GE (outputs.size(), 2u);

    for (size_t v = 1; v < outputs.size(); ++v)
        for (int o = 0; o < 2; ++o)
            for (size_t t = 0; t < outputs[0][(size_t) o].size(); t += 5)
                ASSERT_NEAR (outputs[0][(size_t) o][t], outputs[v][(size_t) o][t], 1.0e-3f) << v << " " << o << " " << t;
}
