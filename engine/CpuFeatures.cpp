/*
 * Caches whether the processor supports AVX2 and FMA, and combines that with a switch that can
 * turn the wide paths off at run time.
 */
#include "engine/CpuFeatures.h"

#include <atomic>

namespace ZCONVOLUTION4
{
namespace
{
std::atomic<bool> avx2FmaAllowed { true };

bool processorHasAvx2Fma() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}
} // namespace

bool hasAvx2Fma() noexcept
{
    // The processor is queried once; the switch is read on every call.
    static const bool available = processorHasAvx2Fma();
    return available && avx2FmaAllowed.load (std::memory_order_relaxed);
}

void setAvx2FmaAllowed (bool allowed) noexcept
{
    avx2FmaAllowed.store (allowed, std::memory_order_relaxed);
}
} // namespace ZCONVOLUTION4
