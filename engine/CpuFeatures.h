// Run-time processor feature checks shared by the engine's vector kernels (FFT, spectral
// products): the wider paths are taken only when the processor supports them.
#pragma once

namespace ZCONVOLUTION4
{
/** True when AVX2 and FMA can be used (checked once) and have not been switched off. */
bool hasAvx2Fma() noexcept;

/** Lets tests and benchmarks switch the AVX2/FMA paths off to run the fallback paths. */
void setAvx2FmaAllowed (bool allowed) noexcept;
} // namespace ZCONVOLUTION4
