// The base of every consumer of spectrum analysis results: the analysis thread pushes each new
// result into the receiver's FIFO and then calls newOutputAvailable. The FIFO's write side takes
// no lock (only the analysis thread writes); its read side is locked, because several threads of
// a display may read. Results left in it are deleted with it.
#pragma once

#include "analysis/SpectrumAnalyzerAbstract.h"
#include "processor/CircularFIFO.h"

namespace QxLib
{
class SpectrumAnalyzerThread;

class SpectrumReciever
{
public:
    using OutputFifo = CircularFIFOOwned<SpectrumAnalyzerAbstract::Output*, juce::DummyCriticalSection, juce::CriticalSection>;

    /** A receiver whose FIFO has `capacity` slots (it holds capacity - 1 results). */
    explicit SpectrumReciever (int capacity = defaultCapacity);
    virtual ~SpectrumReciever();

    /** Called on the analysis thread after results were pushed (and when the input stopped). */
    virtual void newOutputAvailable() = 0;

    static constexpr int defaultCapacity = 8;

    OutputFifo outputs;
    SpectrumAnalyzerThread* analysisThread = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SpectrumReciever)
};
} // namespace QxLib
