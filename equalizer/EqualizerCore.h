// The equalizer engine of the library: it owns the bands, maps its owner's host parameters onto
// them (sixteen slots per band) and filters audio band after band. Owners are product processors
// derived from QXAudioProcessor; the band class and its parameter record are nested in it.
#pragma once

#include <atomic>

namespace QxLib::Equalizer
{
class Core
{
public:
    /** One band of the equalizer (EqualizerCoreFilter.h). */
    class Filter;

    /** When set, bands build no IIR kernels. Read by the bands on the message thread. */
    std::atomic<bool> iirKernelsSuppressed { false };
};
} // namespace QxLib::Equalizer
