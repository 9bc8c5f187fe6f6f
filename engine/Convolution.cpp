/*
 * Holds the base class's empty separate-buffer process and the factory that picks the convolver
 * type.
 */
#include "engine/Convolution.h"

#include "engine/OptimizedConvolution.h"
#include "engine/TimeConvolution.h"

namespace QxLib
{
void Convolution::process (int, const float* const*, float* const*, bool)
{
}

std::unique_ptr<Convolution> createConvolution (bool partitioned)
{
    if (partitioned)
        return std::make_unique<OptimizedConvolution>();

    return std::make_unique<TimeConvolution>();
}
} // namespace QxLib
