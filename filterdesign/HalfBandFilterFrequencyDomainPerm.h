// A frequency-domain half-band filter type whose objects the process-wide recycler may cache. No
// part of this system builds one; the processor base keeps its (empty) recycler alive like the
// FFT recyclers.
#pragma once

class HalfBandFilterFrequencyDomainPerm
{
public:
    virtual ~HalfBandFilterFrequencyDomainPerm() = default;

    /** The order under which a cached object is kept. */
    int fftOrder = 0;
};
