// The FFT spectrum analyser engine: a sliding history of the latest N samples per channel,
// windowed and transformed two channels at a time, scaled so that a full-scale sine on a bin reads
// 1.0, and limited by the attack and release ballistics. Built by the analysis thread when the
// configuration asks for FFT analysis.
#pragma once

#include "analysis/SpectrumAnalyzerAbstract.h"

#include <memory>

namespace ZCONVOLUTION4
{
class SplitRadixFFT;
}

namespace QxLib
{
class AudioWindow;

class SpectrumAnalyzerFFT : public SpectrumAnalyzerAbstract
{
public:
    /** The natural-log bin frequencies of an FFT, refilled only when the bin count or the
        sample rate changes: entry i - 1 = ln (i / binCount x sampleRate / 2). */
    class LogFrequencyTableFFT
    {
    public:
        virtual ~LogFrequencyTableFFT() = default;

        void update (int binCount, double sampleRateToUse, juce::AudioBuffer<float>& table);

        double sampleRate = -1.0;
    };

    SpectrumAnalyzerFFT (const SpectrumAnalyzerConfiguration& configuration, double sampleRate,
                         const DisplayTransformer* transformer);
    ~SpectrumAnalyzerFFT() override;

    int getAnalysisBlockSize() const override { return fftSize; }
    bool isFFTAnalyser() const override { return true; }
    bool analyseBlock (const juce::AudioBuffer<float>& block) override;
    void reset() override;

private:
    const AudioWindow* window = nullptr;
    juce::AudioBuffer<float> history;
    juce::AudioBuffer<float> windowed;
    juce::AudioBuffer<float> windowTable;
    juce::AudioBuffer<float> spectrum;
    std::unique_ptr<ZCONVOLUTION4::SplitRadixFFT> fft;
    LogFrequencyTableFFT logFrequencyTableFFT;
    int order = 0;
    int fftSize = 0;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerFFT)
};
} // namespace QxLib
