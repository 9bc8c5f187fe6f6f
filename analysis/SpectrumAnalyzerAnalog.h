// The filter-bank spectrum analyser engine: a bank of Butterworth band-pass filters a fraction of
// an octave apart (the top band a high-pass), measuring each band's peak level per block like an
// analog third-octave analyser, and the only engine that keeps a running mean square (RMS) per
// band. Built by the analysis thread when the configuration asks for the filter-bank mode.
#pragma once

#include "analysis/SpectrumAnalyzerAbstract.h"
#include "audiopool/AudioBufferBackup.h"

#include <memory>
#include <vector>

namespace Dsp
{
class Filter;
}

namespace QxLib
{
class SpectrumAnalyzerAnalog : public SpectrumAnalyzerAbstract
{
public:
    /** One band: its filter (none when the steepness or channel count is outside what the
        designs take) and its natural-log edge and centre frequencies. */
    struct Band
    {
        std::unique_ptr<Dsp::Filter> filter;
        double low = 0.0;
        double high = 0.0;
        double centre = 0.0;
    };

    /** The most channels a band filter processes. */
    static constexpr int maxFilteredChannels = 16;

    SpectrumAnalyzerAnalog (const SpectrumAnalyzerConfiguration& configuration, double sampleRate,
                            const DisplayTransformer* transformer);
    ~SpectrumAnalyzerAnalog() override;

    int getAnalysisBlockSize() const override { return 1; }
    bool isFFTAnalyser() const override { return false; }

    /** Measures every band inside the display's frequency range; bands outside it read 0 and
        keep their filter state. A band without a filter reads 0. */
    bool analyseBlock (const juce::AudioBuffer<float>& block) override;
    void reset() override;

    const std::vector<Band>& getBands() const noexcept { return bands; }

private:
    void buildBands (const SpectrumAnalyzerConfiguration& configuration);

    AudioBufferBackup<float> scratch;
    std::vector<Band> bands;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerAnalog)
};
} // namespace QxLib
