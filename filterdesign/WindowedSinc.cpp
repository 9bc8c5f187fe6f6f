#include "filterdesign/WindowedSinc.h"

#include <cmath>
#include <vector>

namespace QxLib
{
namespace
{
constexpr double pi = 3.14159265358979323846;

double sinc (int i, int n, double fc)
{
    const double m = (n - 1) * 0.5;
    const double x = (double) i - m;

    if (x == 0.0)
        return 2.0 * fc;

    return std::sin (2.0 * pi * fc * x) / (pi * x);
}

double blackman (int i, int n)
{
    if (n < 2)
        return 1.0;

    const double x = (double) i / (double) (n - 1);
    return 0.42 - 0.5 * std::cos (2.0 * pi * x) + 0.08 * std::cos (4.0 * pi * x);
}
} // namespace

void fillWindowedSinc (float* output, int n, double fc)
{
    if (n <= 0)
        return;

    std::vector<float> h ((size_t) n), w ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        h[(size_t) i] = (float) sinc (i, n, fc);
        w[(size_t) i] = (float) blackman (i, n);
    }

    for (int i = 0; i < n; ++i)
        output[i] = h[(size_t) i] * w[(size_t) i];
}

void fillSinc (float* output, int n, double fc)
{
    for (int i = 0; i < n; ++i)
        output[i] = (float) sinc (i, n, fc);
}

void fillHammingWindow (float* output, int n)
{
    const float span = (float) (n - 1);

    for (int i = 0; i < n; ++i)
        output[i] = n < 2 ? 1.0f : (float) (0.54 - 0.46 * std::cos (2.0 * pi * i / span));
}

void fillHannWindow (float* output, int n)
{
    for (int i = 0; i < n; ++i)
        output[i] = n < 2 ? 1.0f : (float) (0.5 * (1.0 - std::cos (2.0 * pi * i / (double) (n - 1))));
}

void fillBlackmanWindow (float* output, int n)
{
    for (int i = 0; i < n; ++i)
        output[i] = (float) blackman (i, n);
}
} // namespace QxLib
