// One band of the equalizer core: its parameter record, the decision on every change between a
// rebuild (new designs, new kernel, cross-faded) and a retune (new coefficients for the running
// kernel, glided per sample), the mapping of the record onto a filter design, and the kernel
// processor that runs the band's IIR kernel on the audio thread. The core owns the bands; the
// design factory, the kernels and the GUI pass the record around by value.
#pragma once

#include "equalizer/EqualizerCore.h"
#include "equalizer/TransitionKernelProcessor.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

namespace Dsp
{
class Filter;
struct FilterParams;

template <class D, int NumChannels, class StateType>
class FilterDesignUsingObjectPool;

template <class D, int NumChannels, class StateType>
class SmoothedFilterDesignUsingObjectPool;
} // namespace Dsp

namespace QxLib::Equalizer
{
class Core::Filter : public juce::ChangeBroadcaster
{
public:
    /** The values of one band. Copied by value: a band keeps the current and the last applied
        record, the linear-phase kernel one per band. */
    class FilterParameter
    {
    public:
        FilterParameter() = default;
        FilterParameter (const FilterParameter&) = default;
        FilterParameter& operator= (const FilterParameter&) = default;
        virtual ~FilterParameter() = default;

        /** Field by field; doubles compare with ==, so a NaN anywhere makes two records unequal. */
        bool operator== (const FilterParameter& other) const noexcept;
        bool operator!= (const FilterParameter& other) const noexcept { return ! operator== (other); }

        juce::int32 filterType = 0;
        bool bypassed = false;
        double gainDb = 0.0;
        double frequency = 0.0;
        double q = 0.0;
        double bandwidthOctaves = 0.0;
        double slope = 0.0;
        juce::int32 order = 0;
        double rippleDb = 0.0;
        double stopBandDb = 0.0;
        double transitionWidth = 0.0;
        /** Clamp every value handed to a design into that design parameter's native range. */
        bool clampToParameterRanges = true;
        /** Host sample rate, at least 1. */
        double sampleRate = 128000.0;
        /** Sample rate times the oversampling factor. */
        double processingSampleRate = 128000.0;
        /** 0 minimal phase (the band runs its own IIR kernel), 1 linear phase (the band is part of
            the FIR kernel). */
        juce::int32 phaseMode = 0;
        /** Mode of the link between the band's two-parameter controls: 1 none, 2 linked, 3 inverse. */
        juce::int32 linkMode = 1;
    };

    /** The band's minimal-phase kernel: its eight-channel smoothed design (EqualizerIIRKernel.h). */
    class IIRKernel;

    /** The pooled one-channel plain design of D that draws a band and samples its response. */
    template <class D, int NumChannels, class StateType>
    using FilterDesignUsingObjectPool = Dsp::FilterDesignUsingObjectPool<D, NumChannels, StateType>;

    /** The pooled eight-channel smoothed design of D that filters a band's audio. */
    template <class D, int NumChannels, class StateType>
    using SmoothedFilterDesignUsingObjectPool = Dsp::SmoothedFilterDesignUsingObjectPool<D, NumChannels, StateType>;

    /** Pairs of channels a mid or side band can be told about individually; later pairs take the
        default. */
    static constexpr int maxPairEnables = 32;

    explicit Filter (Core* owner = nullptr);
    ~Filter() override;

    //==============================================================================================
    // Value families: set...Normalised converts with the slot rules, stores under the lock and
    // updates; set... stores the plain value and updates; the getters read under the lock.

    void setFrequency (double hz);
    double getFrequency() const;
    void setFrequencyNormalised (float x);
    float getFrequencyNormalised() const;
    static double frequencyFromNormalised (float x) noexcept;
    static float frequencyToNormalised (double hz) noexcept;

    void setQ (double q);
    double getQ() const;
    void setQNormalised (float x);
    float getQNormalised() const;
    static double qFromNormalised (float x) noexcept;
    static float qToNormalised (double q) noexcept;

    void setGain (double gainDb);
    double getGain() const;
    void setGainNormalised (float x);
    float getGainNormalised() const;
    juce::String getGainText() const;
    static double gainFromNormalised (float x) noexcept;
    static float gainToNormalised (double gainDb) noexcept;

    void setBandwidth (double octaves);
    double getBandwidth() const;
    void setBandwidthNormalised (float x);
    float getBandwidthNormalised() const;
    static double bandwidthFromNormalised (float x) noexcept;
    static float bandwidthToNormalised (double octaves) noexcept;

    void setSlope (double slope);
    double getSlope() const;
    void setSlopeNormalised (float x);
    float getSlopeNormalised() const;
    static double slopeFromNormalised (float x) noexcept;
    static float slopeToNormalised (double slope) noexcept;

    void setOrder (juce::int32 order);
    juce::int32 getOrder() const;
    void setOrderNormalised (float x);
    float getOrderNormalised() const;
    static juce::int32 orderFromNormalised (float x) noexcept;
    static float orderToNormalised (juce::int32 order) noexcept;

    void setRippleDb (double rippleDb);
    double getRippleDb() const;
    void setRippleDbNormalised (float x);
    float getRippleDbNormalised() const;
    static double rippleDbFromNormalised (float x) noexcept;
    static float rippleDbToNormalised (double rippleDb) noexcept;

    void setStopBandDb (double stopBandDb);
    double getStopBandDb() const;
    void setStopBandDbNormalised (float x);
    float getStopBandDbNormalised() const;
    static double stopBandDbFromNormalised (float x) noexcept;
    static float stopBandDbToNormalised (double stopBandDb) noexcept;

    void setTransitionWidth (double width);
    double getTransitionWidth() const;
    void setTransitionWidthNormalised (float x);
    float getTransitionWidthNormalised() const;
    static double transitionWidthFromNormalised (float x) noexcept;
    static float transitionWidthToNormalised (double width) noexcept;

    /** Stores the type; a new type gets a new prototype design from the factory. Always updates. */
    void setFilterType (juce::int32 filterType);
    juce::int32 getFilterType() const;
    void setFilterTypeNormalised (float x);
    float getFilterTypeNormalised() const;
    juce::String getFilterTypeName() const;

    /** Stored as given, without the lock and without an update. */
    void setChannelMode (juce::int32 mode) noexcept;
    juce::int32 getChannelMode() const noexcept;
    void setChannelModeNormalised (float x) noexcept;
    float getChannelModeNormalised() const noexcept;

    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const;

    juce::int32 getPhaseMode() const;
    /** Stores the mode without updating; true when it changed. */
    bool setPhaseMode (juce::int32 mode);
    bool isMinimalPhase() const;
    bool isLinearPhase() const;

    //==============================================================================================
    /** Whether the prototype design of the band's type has the design parameter `paramId`. */
    bool hasParameter (int paramId) const;
    bool hasFrequency() const;
    bool hasQ() const;
    bool hasGain() const;
    bool hasSlope() const;
    bool hasOrder() const;
    bool hasRipple() const;
    bool hasStopBand() const;
    bool hasTransitionWidth() const;
    /** A bandwidth in octaves or in Hz. */
    bool hasBandwidth() const;
    bool hasPrototypeDesign() const;
    /** Lock-free: the audio thread asks it. */
    bool hasDisplayDesign() const noexcept;

    /** Whether a mid or side band processes the channel pair; the default beyond the list. */
    bool isPairEnabled (int pairIndex) const noexcept;
    void setPairEnabled (int pairIndex, bool enabled) noexcept;
    void setPairEnabledDefault (bool enabled) noexcept;

    bool isFailed() const noexcept;
    void setFailed (bool hasFailed) noexcept;

    /** A kernel waits, warms up or cross-fades. */
    bool isTransitionRunning() const;
    /** No transition and no kernel that filters. */
    bool isPassThrough() const;

    double getProcessingSampleRate() const;

    /** A copy of the current record under the lock (message thread). */
    FilterParameter getParameters() const;
    /** The last record the message thread published completely; never waits for the message
        thread, never torn. Any thread. */
    FilterParameter getPublishedParameters() const noexcept;
    /** The display design, or null while the band is inactive. Read under getLock(). */
    const Dsp::Filter* getDisplayDesign() const noexcept { return displayDesign.get(); }
    juce::CriticalSection& getLock() const noexcept { return lock; }

    //==============================================================================================
    /** Compares the record with the one applied last and rebuilds or retunes (message thread). */
    void update();

    /** Sets the rates and the kernel processor's timing, then rebuilds. */
    void prepare (int numChannels, int blockSize, double sampleRate, int oversamplingFactor);

    /** Switches an incoming kernel in at once and clears the current kernel's state (after a NaN;
        also on the audio thread). */
    void resetKernels();

    /** Drops the designs and kernels and builds them anew. */
    void rebuild();

    /** Filters the block through the band's kernel (audio thread). */
    void process (juce::AudioBuffer<float>& buffer);

    //==============================================================================================
    /** Maps the record onto the design and applies it. False (design unchanged) when the design
        could not take the values; nothing is thrown. */
    static bool applyParametersToDesign (Dsp::Filter& design, const FilterParameter& record);

    /** Writes the value into the array entry of the design parameter `paramId`, clamped into its
        native range when `clamp` is set (the sample rate never is); nothing when the design does
        not have the parameter. */
    static void setDesignValue (const Dsp::Filter& design, Dsp::FilterParams& values, bool clamp, int paramId, double value);

    /** Types and orders that rebuild on every change instead of retuning. */
    static bool needsRebuildForOrder (juce::int32 filterType, juce::int32 order) noexcept;

    //==============================================================================================
    FilterParameter parameters;
    std::atomic<juce::int32> channelMode { 0 };
    juce::int32 numChannels = 0;
    juce::int32 oversamplingFactor = 1;
    mutable juce::CriticalSection lock;
    FilterParameter appliedParameters;
    std::unique_ptr<Dsp::Filter> displayDesign;
    std::unique_ptr<Dsp::Filter> prototypeDesign;
    TransitionKernelProcessor<IIRKernel> kernelProcessor;
    std::atomic<bool> failed { false };
    std::array<std::atomic<bool>, maxPairEnables> pairEnabled;
    std::atomic<bool> pairEnabledDefault { true };
    Core* core = nullptr;

    /** A record handed from one writer (the message thread, under the band lock) to readers on
        any thread without a lock. The record is kept twice, each copy as atomics under its own
        sequence counter: the writer fills the copy that is not current and then makes it current,
        so a writer stopped half-way never tears what readers see, and they get the last record
        published completely. A reader retries only when whole records were published while it
        read, never while the writer is merely half-way. */
    class PublishedParameters
    {
    public:
        void publish (const FilterParameter& record) noexcept { publish (record, [] {}); }

        /** As publish; halfWay runs once while the new record is half written. */
        template <class HalfWay>
        void publish (const FilterParameter& record, HalfWay&& halfWay) noexcept
        {
            const double values[numFields] = { (double) record.filterType, record.bypassed ? 1.0 : 0.0,
                                               record.gainDb, record.frequency, record.q, record.bandwidthOctaves,
                                               record.slope, (double) record.order, record.rippleDb,
                                               record.stopBandDb, record.transitionWidth,
                                               record.clampToParameterRanges ? 1.0 : 0.0, record.sampleRate,
                                               record.processingSampleRate, (double) record.phaseMode,
                                               (double) record.linkMode };

            const int next = 1 - current.load();
            auto& copy = copies[(size_t) next];
            const auto start = copy.sequence.load();
            copy.sequence.store (start + 1);

            for (int i = 0; i < numFields; ++i)
            {
                if (i == numFields / 2)
                    halfWay();

                copy.fields[(size_t) i].store (values[i]);
            }

            copy.sequence.store (start + 2);
            current.store (next);
        }

        /** The last record published completely (a default record before the first). */
        FilterParameter read() const noexcept;

    private:
        static constexpr int numFields = 16;

        struct Copy
        {
            std::atomic<juce::uint32> sequence { 0 };
            std::array<std::atomic<double>, numFields> fields {};
        };

        bool tryRead (const Copy& copy, FilterParameter& record) const noexcept;

        std::array<Copy, 2> copies;
        std::atomic<int> current { 0 };
    };

private:
    bool areIirKernelsSuppressed() const noexcept;
    /** Hands a kernel of the design (null: an empty kernel) to the kernel processor; at a switch
        of phase mode without a warm-up. */
    void pushNewKernel (Dsp::Filter* kernelDesign, bool phaseSwitch);
    void postRetuneMarker();
    void publishParameters();

    juce::CriticalSection& getProcessLock() const noexcept { return *kernelProcessor.processLock; }

    /** The kernel processor's lock unless the core hands it its own. */
    juce::CriticalSection bandProcessLock;
    PublishedParameters published;
    std::atomic<bool> displayDesignPresent { false };

    JUCE_DECLARE_NON_COPYABLE (Filter)
};
} // namespace QxLib::Equalizer
