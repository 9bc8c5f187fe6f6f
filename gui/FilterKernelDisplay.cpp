/*
 * Draws a filter's impulse response, either as magnitude over log frequency or as time-domain
 * lobes. Positive and negative lobes go into separate paths. A CalcFreqResponseThread does the
 * work. setFilter and setKernel only park a new thread as pending. A 10 ms timer stops the running
 * thread and then starts the pending one, so at most one computes and only the newest request
 * survives. The finished thread posts a change message, and changeListenerCallback copies its
 * unit-square paths and rebuilds the grid.
 */
#include "gui/FilterKernelDisplay.h"

#include "filterdesign/Recycler.h"
#include "gui/IntegerBits.h"

#include <cmath>

namespace QxLib
{
namespace
{
const juce::Identifier panelColourId ("__ovc_background");

/** Samples per call of the filter and points per exit check of the loops. */
constexpr int stepBetweenExitChecks = 1024;
} // namespace

//==============================================================================
FilterKernelDisplay::CalcFreqResponseThread::CalcFreqResponseThread (std::unique_ptr<juce::AudioBuffer<float>> kernelToOwn,
                                                                     std::unique_ptr<Dsp::Filter> filterToOwn,
                                                                     FilterKernelDisplay* displayToNotify,
                                                                     bool analyseFrequencies)
    : juce::Thread ("CalcFreqResponseThread"),
      frequencyMode (analyseFrequencies),
      kernel (std::move (kernelToOwn)),
      filter (std::move (filterToOwn)),
      display (displayToNotify)
{
    // The display listens for the finished message only when a display was given.
    if (auto* d = display.get())
        addChangeListener (d);
}

FilterKernelDisplay::CalcFreqResponseThread::~CalcFreqResponseThread()
{
    // The listener is removed before stopping, so no result is announced to the display during
    // teardown.
    if (auto* d = display.get())
        removeChangeListener (d);

    // stopThread waits up to 4 s for run to see the exit flag.
    stopThread (4000);
    filter.reset();
    kernelCopy.reset();
    kernel.reset();
}

void FilterKernelDisplay::CalcFreqResponseThread::run()
{
    // timerCallback notifies a superseded thread after signalling exit. A thread replaced within
    // 100 ms therefore wakes and returns here without computing.
    wait (100);

    if (threadShouldExit())
        return;

    bool complete = false;
    {
        // Denormals are flushed to zero while computing, for instance in the decaying tail of an
        // impulse response.
        const juce::ScopedNoDenormals noDenormals;
        complete = compute();
    }

    if (complete)
    {
        // finished is set before the message is sent, because changeListenerCallback ignores a
        // thread whose flag is still false.
        finished = true;
        sendChangeMessage();
    }
}

bool FilterKernelDisplay::CalcFreqResponseThread::compute()
{
    if (kernel == nullptr)
    {
        if (filter == nullptr)
            return false;

        // With only a filter given, the kernel is its impulse response: a unit sample at index 0
        // followed by zeros, filtered in place.
        kernel = std::make_unique<juce::AudioBuffer<float>> (1, impulseLength);
        kernel->clear();
        kernel->setSample (0, 0, 1.0f);
        auto* samples = kernel->getWritePointer (0);

        for (int start = 0; start < impulseLength; start += stepBetweenExitChecks)
        {
            if (threadShouldExit())
                return false;

            float* block[] = { samples + start };
            // The filter keeps its state between calls, so the 1024-sample blocks join into one
            // continuous response. The exit flag is checked between blocks.
            filter->process (juce::jmin (stepBetweenExitChecks, impulseLength - start), 1, block);
        }
    }

    if (kernel->getNumChannels() < 1)
        return false;

    // The unpadded kernel is kept here before the transform resizes and overwrites it.
    // kernelLength records its length before any padding.
    kernelCopy = std::make_unique<juce::AudioBuffer<float>> (*kernel);
    kernelLength = kernel->getNumSamples();

    return frequencyMode ? computeFrequencyResponse() : computeTimeLobes();
}

bool FilterKernelDisplay::CalcFreqResponseThread::computeFrequencyResponse()
{
    const int n = juce::jmin (kernel->getNumSamples(), 1 << maxFftOrder);

    // Two samples or fewer give a transform of 2 points: a single bin and no frequency range.
    if (n < 3)
        return false;

    const int order = bitsForRange (n);
    const int size = 1 << order;
    fftSize = size;
    // The kernel is zero-padded to the power-of-two transform size, keeping the existing samples.
    kernel->setSize (kernel->getNumChannels(), size, true, true);
    auto* data = kernel->getWritePointer (0);

    {
        const RecycleStore<IPP::FFT_R_32> store (order);

        if (threadShouldExit())
            return false;

        store.fft->forward (data);
    }

    const int half = size / 2;
    // The code reads the transform with DC at index 0, the Nyquist term at size - 1, and bin j's
    // real and imaginary parts at 2j - 1 and 2j.
    const float nyquist = std::abs (data[size - 1]);
    data[0] = std::abs (data[0]);

    for (int j = 1; j < half; ++j)
        data[j] = std::hypot (data[2 * j - 1], data[2 * j]);

    data[half] = nyquist;

    const double logOfFirstBin = std::log (1.0 / size);
    const double logSpan = std::log (0.5) - logOfFirstBin;
    magnitudePath.startNewSubPath (0.0f, gainToProportion (data[1]));

    for (int j = 2; j <= half; ++j)
    {
        if (j % stepBetweenExitChecks == 0 && threadShouldExit())
            return false;

        // This simplifies to ln j / ln half, putting bin 1 at x 0 and Nyquist at x 1. Example:
        // size 1024, bin 16 gives 4/9, about 0.44. DC is left out because it has no place on a log
        // axis.
        const auto x = (float) ((std::log ((double) j / size) - logOfFirstBin) / logSpan);
        magnitudePath.lineTo (x, gainToProportion (data[j]));
    }

    return true;
}

bool FilterKernelDisplay::CalcFreqResponseThread::computeTimeLobes()
{
    const int n = kernel->getNumSamples();

    if (n < 2)
        return false;

    const auto* s = kernel->getReadPointer (0);
    bool positiveOpen = false, negativeOpen = false;

    const auto dropAndClose = [] (juce::Path& path, bool& open, float h)
    {
        if (open)
        {
            path.lineTo (h, 1.0f);
            path.closeSubPath();
            open = false;
        }
    };

    const auto extend = [] (juce::Path& path, bool& open, float h, float x, float y)
    {
        if (! open)
        {
            path.startNewSubPath (h, 1.0f);
            open = true;
        }

        path.lineTo (x, y);
    };

    // The first sample opens its path at its own height at x 0, not at the baseline.
    if (s[0] > 0.0f)
    {
        magnitudePath.startNewSubPath (0.0f, gainToProportion (s[0]));
        positiveOpen = true;
    }
    else if (s[0] < 0.0f)
    {
        negativePath.startNewSubPath (0.0f, gainToProportion (-s[0]));
        negativeOpen = true;
    }

    for (int i = 1; i < n; ++i)
    {
        if (i % stepBetweenExitChecks == 0 && threadShouldExit())
            return false;

        const auto x = (float) i / (float) n;
        // Lobes rise from and fall back to the baseline y 1 half a sample before x. A zero sample
        // closes both paths, and a sign change closes one and opens the other.
        const auto h = ((float) i - 0.5f) / (float) n;
        const auto y = gainToProportion (std::abs (s[i]));

        if (s[i] > 0.0f)
        {
            extend (magnitudePath, positiveOpen, h, x, y);
            dropAndClose (negativePath, negativeOpen, h);
        }
        else if (s[i] < 0.0f)
        {
            extend (negativePath, negativeOpen, h, x, y);
            dropAndClose (magnitudePath, positiveOpen, h);
        }
        else
        {
            dropAndClose (magnitudePath, positiveOpen, h);
            dropAndClose (negativePath, negativeOpen, h);
        }
    }

    return true;
}

//==============================================================================
FilterKernelDisplay::FilterKernelDisplay()
{
    // The initial range is 0..1 across, and +6 to -72 dB down.
    setRanges (0.0, 1.0, 6.0, -72.0);
    setupFrequencyGrid (1);
}

FilterKernelDisplay::~FilterKernelDisplay()
{
    // The timer is stopped first so that it cannot promote a pending thread during destruction.
    // Each thread's destructor then stops it.
    stopTimer();
    runningThread.reset();
    pendingThread.reset();
}

void FilterKernelDisplay::setFilter (std::unique_ptr<Dsp::Filter> filter, double rate, double marker)
{
    if (filter == nullptr)
        return;

    // A filter always gets the frequency view; only a kernel may ask for the time view.
    request (std::make_unique<CalcFreqResponseThread> (nullptr, std::move (filter), this, true), rate, marker);
}

void FilterKernelDisplay::setKernel (std::unique_ptr<juce::AudioBuffer<float>> kernel, double rate, double marker,
                                     bool frequencyMode)
{
    if (kernel == nullptr)
        return;

    request (std::make_unique<CalcFreqResponseThread> (std::move (kernel), nullptr, this, frequencyMode), rate, marker);
}

void FilterKernelDisplay::request (std::unique_ptr<CalcFreqResponseThread> thread, double rate, double marker)
{
    // Any pending thread not yet started is destroyed here. Rate and marker are stored at once and
    // used for whichever result arrives next.
    pendingThread = std::move (thread);
    sampleRate = rate;
    nyquistMarker = marker;
    startTimer (10);
}

void FilterKernelDisplay::timerCallback()
{
    if (pendingThread != nullptr && runningThread != nullptr)
    {
        runningThread->signalThreadShouldExit();
        runningThread->notify();

        // If the old thread is still running, the timer keeps ticking and the check repeats every
        // 10 ms until the thread has stopped.
        if (runningThread->isThreadRunning())
            return;

        runningThread.reset();
    }

    if (pendingThread != nullptr)
    {
        runningThread = std::move (pendingThread);
        runningThread->startThread();
    }

    // The timer also stops when nothing is pending, so an idle display costs no ticks.
    stopTimer();
}

void FilterKernelDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A message from a replaced or unfinished thread is ignored; only the current finished
    // thread's paths are taken.
    if (runningThread == nullptr || ! runningThread->finished)
        return;

    magnitudePath = runningThread->magnitudePath;
    negativePath = runningThread->negativePath;

    if (runningThread->frequencyMode)
        setupFrequencyGrid (runningThread->fftSize);
    else
        setupTimeGrid (0.0, runningThread->kernelLength);

    repaint();
    // Listeners of the display are told after the new paths and grid are in place.
    sendChangeMessage();
}

//==============================================================================
juce::String FilterKernelDisplay::getFrequencyText (double frequency)
{
    if (frequency < 1000.0)
        return juce::String (frequency, 2) + "Hz";

    // Example: 22050 gives "22.05kHz".
    return juce::String (frequency / 1000.0, 2) + "kHz";
}

float FilterKernelDisplay::gainToProportion (float gain)
{
    // Silence returns 10, far below the diagram's bottom at 1.
    if (gain <= 0.0f)
        return 10.0f;

    // This maps +6 dB to 0 and -72 dB to 1. Example: gain 1 (0 dB) gives 1 - 72/78, about 0.077.
    return 1.0f - (20.0f * std::log10 (gain) + 72.0f) / 78.0f;
}

void FilterKernelDisplay::setupTimeGrid (double lo, double hi)
{
    removeUngroupedLines();
    setRanges (lo, (float) hi, 6.0, -72.0);
    addUniformGridLines (gridColour, lo, hi);
    addDecibelGridLines (gridColour, -72.0, 6.0);
}

void FilterKernelDisplay::setupFrequencyGrid (int n)
{
    // The grid runs from the first bin's frequency, sampleRate / n, up to half the sample rate.
    setupGrid (sampleRate / n, sampleRate / 2.0, -72.0, 6.0, gridColour);

    // A transform of fewer than 4 points spans no frequency range to place the marker in.
    if (nyquistMarker > 0.0 && n > 2)
    {
        const double logOfFirstBin = std::log (1.0 / n);
        // This uses the same log mapping as the path, giving ln(marker * n / rate) / ln(n / 2).
        // Example: rate 48000, n 1024, marker 12000 gives 8/9.
        const auto position = (std::log (nyquistMarker / sampleRate) - logOfFirstBin) / (std::log (0.5) - logOfFirstBin);
        addCoordinateLine (false, (float) position, "Nyquist " + getFrequencyText (nyquistMarker), true,
                           markerLineColour, true, false, false);
    }
}

void FilterKernelDisplay::initColours()
{
    // All five colours use the same skin identifier and differ only in their fallbacks.
    backgroundColour = SkinColourReference (panelColourId, juce::Colours::white);
    labelsColour = SkinColourReference (panelColourId, juce::Colours::black);
    linesColour = SkinColourReference (panelColourId, juce::Colours::black);
    negativeLinesColour = SkinColourReference (panelColourId, juce::Colour (0xFFFF0000));
    outlineColour = SkinColourReference (panelColourId, juce::Colours::black);
    repaint();
}

void FilterKernelDisplay::paintDiagram (juce::Graphics& g)
{
    // The paths live in the unit square and are scaled to the component's size only when painted.
    const auto toSize = juce::AffineTransform::scale ((float) getWidth(), (float) getHeight());
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    g.setColour (negativeLinesColour.getColour());
    // The negative path is stroked first, so positive lobes or the magnitude curve draw on top.
    g.strokePath (negativePath, stroke, toSize);

    g.setColour (linesColour.getColour());
    g.strokePath (magnitudePath, stroke, toSize);
}
} // namespace QxLib
