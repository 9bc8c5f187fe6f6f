// Sample-array routines for designing band-limiting FIR kernels: the Blackman-windowed sinc
// low-pass of the oversampling filters and its single steps (sinc, Hamming, Hann, Blackman).
// Each writes n single-precision values and nothing for n of 0 or less; a window of one point is
// 1.0.
#pragma once

namespace QxLib
{
/** h(i) x w(i): the sinc low-pass of normalised cut-off fc (cut-off / sample rate) centred on
    (n - 1) / 2, times the Blackman window, both computed in double and rounded to float first. */
void fillWindowedSinc (float* output, int n, double fc);

/** h(i) = sin (2 pi fc (i - M)) / (pi (i - M)), 2 fc at i = M, with M = (n - 1) / 2. */
void fillSinc (float* output, int n, double fc);

/** 0.54 - 0.46 cos (2 pi i / (n - 1)), n - 1 formed in single precision. */
void fillHammingWindow (float* output, int n);
/** 0.5 (1 - cos (2 pi i / (n - 1))). */
void fillHannWindow (float* output, int n);
/** 0.42 - 0.5 cos (2 pi i / (n - 1)) + 0.08 cos (4 pi i / (n - 1)). */
void fillBlackmanWindow (float* output, int n);
} // namespace QxLib
