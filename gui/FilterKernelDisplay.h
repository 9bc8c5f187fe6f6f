// A diagram of a filter: the magnitude response of a Dsp::Filter or of a kernel on a logarithmic
// frequency axis, or the samples of a kernel in decibels, on a decibel axis from +6 dB at the top
// to -72 dB at the bottom. The curve is computed off the message thread by a
// CalcFreqResponseThread per request; the display takes the result on the message thread, sets
// its grid to match and sends its own change message. At most one computation runs; of several
// requests made while one runs, only the newest is computed. The oversampling panel shows one
// for the filter it would build.
#pragma once

#include "filterdesign/Filter.h"
#include "gui/DiagramDisplay.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

namespace QxLib
{
class FilterKernelDisplay : public DiagramDisplay,
                            public juce::ChangeListener,
                            public juce::Timer,
                            public juce::ChangeBroadcaster
{
public:
    /** Computes the curve of one request: the impulse response of the filter (when no kernel is
        given) or the kernel, as magnitudes over log frequency or as positive and negative lobes
        over time. The paths hold proportions 0..1 of the display's size. Sends its change message
        (heard by the display) when the result is ready; an interrupted or empty computation sends
        none. */
    class CalcFreqResponseThread : public juce::Thread,
                                   public juce::ChangeBroadcaster
    {
    public:
        /** Takes the kernel and/or the filter; the display (may be null) hears the result. */
        CalcFreqResponseThread (std::unique_ptr<juce::AudioBuffer<float>> kernel, std::unique_ptr<Dsp::Filter> filter,
                                FilterKernelDisplay* display, bool frequencyMode);
        /** Stops the thread (it ends at its next check of the exit flag). */
        ~CalcFreqResponseThread() override;

        void run() override;

        /** Number of samples of the impulse response computed from a filter. */
        static constexpr int impulseLength = 16384;
        /** The largest FFT order of the platform layer: longer kernels are analysed over their
            first 1 << maxFftOrder samples. */
        static constexpr int maxFftOrder = 16;

        const bool frequencyMode;
        /** Set, after the paths, once the result is complete. */
        std::atomic<bool> finished { false };
        /** Transform size of a frequency-mode result (valid when finished). */
        int fftSize = 0;
        /** Length of the analysed kernel (valid when finished). */
        int kernelLength = 0;

        juce::Path magnitudePath, negativePath;

    private:
        /** The computation; false when asked to exit or when the kernel is too short. */
        bool compute();
        bool computeFrequencyResponse();
        bool computeTimeLobes();

        std::unique_ptr<juce::AudioBuffer<float>> kernel;
        std::unique_ptr<Dsp::Filter> filter;
        juce::WeakReference<FilterKernelDisplay> display;
        std::unique_ptr<juce::AudioBuffer<float>> kernelCopy;

        JUCE_DECLARE_NON_COPYABLE (CalcFreqResponseThread)
    };

    FilterKernelDisplay();
    /** Deletes the running thread, then the pending one: both stop at their next exit check. */
    ~FilterKernelDisplay() override;

    /** Shows the magnitude response of the filter running at the rate, with a marker line at the
        marker frequency (none when it is 0 or below). Ignored without a filter. */
    void setFilter (std::unique_ptr<Dsp::Filter> filter, double rate, double marker);

    /** Shows the kernel's magnitude response (frequencyMode) or its samples. Ignored without a
        kernel. */
    void setKernel (std::unique_ptr<juce::AudioBuffer<float>> kernel, double rate, double marker, bool frequencyMode);

    /** "500.00Hz", "22.05kHz". */
    static juce::String getFrequencyText (double frequency);

    /** y proportion of a gain on the +6..-72 dB axis; 10 (far below the bottom) for a gain of 0
        or below. */
    static float gainToProportion (float gain);

    /** A grid over lo..hi samples on x and the decibel axis. */
    void setupTimeGrid (double lo, double hi);

    /** The log frequency grid for a transform of size n at the current sample rate, with the
        marker line when one is set. */
    void setupFrequencyGrid (int n);

    /** Re-keys background, labels, lines, negative lines and outline to "__ovc_background"
        (white, black, black, red and black unless a skin defines that colour). */
    void initColours();

    void paintDiagram (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    const CalcFreqResponseThread* getRunningThread() const noexcept { return runningThread.get(); }
    const CalcFreqResponseThread* getPendingThread() const noexcept { return pendingThread.get(); }

    double getSampleRate() const noexcept { return sampleRate; }
    double getNyquistMarker() const noexcept { return nyquistMarker; }

    static inline const juce::Colour gridColour { 0xFF808080 };
    static inline const juce::Colour markerLineColour { 0xFFFF0000 };

    juce::Path magnitudePath, negativePath;

private:
    void request (std::unique_ptr<CalcFreqResponseThread> thread, double rate, double marker);

    double sampleRate = 1.0;
    double nyquistMarker = -1.0;
    std::unique_ptr<CalcFreqResponseThread> pendingThread;
    std::unique_ptr<CalcFreqResponseThread> runningThread;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FilterKernelDisplay)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterKernelDisplay)
};
} // namespace QxLib
