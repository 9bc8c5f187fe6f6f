/*
 * Implements one equalizer band: a parameter record kept under the band lock, and the designs
 * built from it. Every value setter writes the record and calls update, which republishes the
 * record for lock-free readers. update then either rebuilds the display and kernel designs (new
 * type, order, activity or a return to minimal phase) or only retunes them, handing new IIR
 * kernels or retune markers to the kernel processor. applyParametersToDesign turns the record into
 * a design's own parameter values. prepare and rebuild clear the kernels outside the band lock
 * before redesigning under it.
 */
#include "equalizer/EqualizerCoreFilter.h"

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/EqualizerIIRKernel.h"
#include "equalizer/FilterDesignFactory.h"
#include "filterdesign/Filter.h"

#include <cmath>
#include <new>

namespace QxLib::Equalizer
{
namespace
{
    // Design frequencies are kept between 5 Hz and 0.48 times the host sample rate, and orders
    // above 18 are cut to 18.
    constexpr double lowestDesignFrequency = 5.0;
    constexpr double highestDesignFrequencyFactor = 0.48;
    constexpr int highestDesignOrder = 18;
    // These become sample counts at the processing rate. E.g. at 48 kHz with factor 2, the
    // crossfade is 11520 samples, warm-up 7680 and design transition 3840.
    constexpr double transitionSeconds = 0.04;
    constexpr double crossfadeSeconds = 0.12;
    constexpr double warmUpSeconds = 0.08;

    /** Shelves steeper than this gain cap their slope so that the design does not overshoot. */
    constexpr double shelfSlopeCapGainDb = 13.0;

    // Negative slopes become 0. Otherwise the cap is (3.9 / ((|gain| − 10.5)·0.107))^(1/ln 5.7),
    // which falls as the gain grows. E.g. 20 dB gives (3.9/1.0165)^0.575 ≈ 2.17. It is only called
    // above 13 dB, so the log's argument stays positive.
    double cappedShelfSlope (double slope, double gainDb)
    {
        if (slope < 0.0)
            return 0.0;

        const double ln57 = std::log (5.7);
        const double cap = std::exp (std::log (3.9) / ln57 - std::log ((std::abs (gainDb) - 10.5) * 0.107) / ln57);
        return std::min (slope, cap);
    }

} // namespace

//==================================================================================================
Core::Filter::FilterParameter Core::Filter::PublishedParameters::read() const noexcept
{
    // The record starts default-constructed, and a copy never written leaves it that way.
    FilterParameter record;

    // A copy is torn only when the writer went on to fill it again after making it current, so
    // every retry means a whole record was published meanwhile.
    while (! tryRead (copies[(size_t) current.load()], record))
    {
    }

    return record;
}

bool Core::Filter::PublishedParameters::tryRead (const Copy& copy, FilterParameter& r) const noexcept
{
    // An odd sequence means the writer is mid-copy. A sequence that changed while the fields were
    // loaded means the copy was overwritten; both cases ask the caller to retry.
    const auto before = copy.sequence.load();

    if ((before & 1u) != 0)
        return false;

    if (before == 0)
        return true; // never written: the record stays a default one

    // Fields travel as doubles in a fixed order, indices 0 to 15. Integers and flags come back by
    // cast and by comparing with 0.
    double v[numFields];

    for (int i = 0; i < numFields; ++i)
        v[i] = copy.fields[(size_t) i].load();

    if (copy.sequence.load() != before)
        return false;

    r.filterType = (juce::int32) v[0];
    r.bypassed = v[1] != 0.0;
    r.gainDb = v[2];
    r.frequency = v[3];
    r.q = v[4];
    r.bandwidthOctaves = v[5];
    r.slope = v[6];
    r.order = (juce::int32) v[7];
    r.rippleDb = v[8];
    r.stopBandDb = v[9];
    r.transitionWidth = v[10];
    r.clampToParameterRanges = v[11] != 0.0;
    r.sampleRate = v[12];
    r.processingSampleRate = v[13];
    r.phaseMode = (juce::int32) v[14];
    r.linkMode = (juce::int32) v[15];
    return true;
}

//==================================================================================================
Core::Filter::Filter (Core* owner) : core (owner)
{
    // Kernels run under the band's process lock, which getProcessLock hands out for process and
    // the transition queries.
    kernelProcessor.processLock = &bandProcessLock;

    // Every pair starts enabled; indices outside the array use pairEnabledDefault instead.
    for (auto& p : pairEnabled)
        p.store (true);

    // Lock-free readers get a record before any setter has run.
    publishParameters();
}

Core::Filter::~Filter()
{
    // Kernels hold a pointer to the band: none may run or retune once the band starts going.
    kernelProcessor.clear();
    kernelProcessor.processLock = nullptr;
}

void Core::Filter::publishParameters()
{
    // Each caller in this file holds the band lock, except the constructor, which runs before the
    // band is shared.
    published.publish (parameters);
}

Core::Filter::FilterParameter Core::Filter::getParameters() const
{
    // A locked, always current copy, unlike getPublishedParameters, which takes no lock and shows
    // the last published record.
    const juce::ScopedLock sl (lock);
    return parameters;
}

Core::Filter::FilterParameter Core::Filter::getPublishedParameters() const noexcept
{
    return published.read();
}

//==================================================================================================
#define QX_BAND_VALUE_FAMILY(Name, field, Type, fromNormalised, toNormalised)                            \
    void Core::Filter::set##Name (Type value)                                                            \
    {                                                                                                    \
        const juce::ScopedLock sl (lock);                                                                \
        parameters.field = value;                                                                        \
        update();                                                                                        \
    }                                                                                                    \
    Type Core::Filter::get##Name() const                                                                 \
    {                                                                                                    \
        const juce::ScopedLock sl (lock);                                                                \
        return parameters.field;                                                                         \
    }                                                                                                    \
    void Core::Filter::set##Name##Normalised (float x)                                                   \
    {                                                                                                    \
        set##Name (fromNormalised (x));                                                                  \
    }                                                                                                    \
    float Core::Filter::get##Name##Normalised() const                                                    \
    {                                                                                                    \
        return toNormalised (get##Name());                                                               \
    }                                                                                                    \
    Type Core::Filter::fromNormalised (float x) noexcept { return (Type) Equalizer::fromNormalised (x); } \
    float Core::Filter::toNormalised (Type value) noexcept { return Equalizer::toNormalised ((double) value); }

// Each line defines, for one record field, the getter and setter, their normalised forms and two
// static converters. Every setter takes the band lock and runs update, so one value change can
// rebuild or retune the band.
QX_BAND_VALUE_FAMILY (Frequency, frequency, double, frequencyFromNormalised, frequencyToNormalised)
QX_BAND_VALUE_FAMILY (Q, q, double, qFromNormalised, qToNormalised)
QX_BAND_VALUE_FAMILY (Gain, gainDb, double, gainFromNormalised, gainToNormalised)
QX_BAND_VALUE_FAMILY (Bandwidth, bandwidthOctaves, double, bandwidthFromNormalised, bandwidthToNormalised)
QX_BAND_VALUE_FAMILY (Slope, slope, double, slopeFromNormalised, slopeToNormalised)
QX_BAND_VALUE_FAMILY (Order, order, juce::int32, orderFromNormalised, orderToNormalised)
QX_BAND_VALUE_FAMILY (RippleDb, rippleDb, double, rippleDbFromNormalised, rippleDbToNormalised)
QX_BAND_VALUE_FAMILY (StopBandDb, stopBandDb, double, stopBandDbFromNormalised, stopBandDbToNormalised)
QX_BAND_VALUE_FAMILY (TransitionWidth, transitionWidth, double, transitionWidthFromNormalised, transitionWidthToNormalised)

#undef QX_BAND_VALUE_FAMILY

juce::String Core::Filter::getGainText() const
{
    return gainToText (getGain());
}

//==================================================================================================
void Core::Filter::setFilterType (juce::int32 filterType)
{
    const juce::ScopedLock sl (lock);

    // Only a changed type replaces the prototype design, which answers hasParameter and
    // getKnobPosition; it may stay null if no design is created. update runs either way.
    if (filterType != parameters.filterType)
    {
        parameters.filterType = filterType;
        Dsp::Filter* prototype = nullptr;
        createFilterDesign (filterType, &prototype, nullptr);
        prototypeDesign.reset (prototype);

        if (prototypeDesign != nullptr)
            prototypeDesign->buildParameterIndexTable();
    }

    update();
}

juce::int32 Core::Filter::getFilterType() const
{
    const juce::ScopedLock sl (lock);
    return parameters.filterType;
}

void Core::Filter::setFilterTypeNormalised (float x)
{
    setFilterType (filterTypeFromNormalised (x));
}

float Core::Filter::getFilterTypeNormalised() const
{
    return filterTypeToNormalised (getFilterType());
}

juce::String Core::Filter::getFilterTypeName() const
{
    const juce::ScopedLock sl (lock);
    return Equalizer::getFilterTypeName (parameters.filterType);
}

// Channel mode is atomic and outside the record: it neither takes the lock nor calls update, and
// computeCurves reads it from the display side.
void Core::Filter::setChannelMode (juce::int32 mode) noexcept          { channelMode.store (mode); }
juce::int32 Core::Filter::getChannelMode() const noexcept               { return channelMode.load(); }
void Core::Filter::setChannelModeNormalised (float x) noexcept         { setChannelMode (channelModeFromNormalised (x)); }

float Core::Filter::getChannelModeNormalised() const noexcept
{
    // Stored normalised as mode/16384, clamped to 0 to 1.
    return juce::jlimit (0.0f, 1.0f, (float) getChannelMode() * (1.0f / 16384.0f));
}

void Core::Filter::setBypassed (bool shouldBeBypassed)
{
    const juce::ScopedLock sl (lock);
    parameters.bypassed = shouldBeBypassed;
    update();
}

bool Core::Filter::isBypassed() const
{
    const juce::ScopedLock sl (lock);
    return parameters.bypassed;
}

juce::int32 Core::Filter::getPhaseMode() const
{
    const juce::ScopedLock sl (lock);
    return parameters.phaseMode;
}

// Returns whether the mode changed. It only publishes; update picks up the switch on its next run,
// because it compares against appliedParameters.phaseMode.
bool Core::Filter::setPhaseMode (juce::int32 mode)
{
    const juce::ScopedLock sl (lock);

    if (mode == parameters.phaseMode)
        return false;

    parameters.phaseMode = mode;
    publishParameters();
    return true;
}

bool Core::Filter::isMinimalPhase() const   { return getPhaseMode() == 0; }
bool Core::Filter::isLinearPhase() const    { return getPhaseMode() == 1; }

//==================================================================================================
bool Core::Filter::hasParameter (int paramId) const
{
    const juce::ScopedLock sl (lock);
    return prototypeDesign != nullptr && prototypeDesign->getParameterIndex (paramId) >= 0;
}

bool Core::Filter::hasFrequency() const         { return hasParameter (Dsp::frequency); }
bool Core::Filter::hasQ() const                 { return hasParameter (Dsp::q); }
bool Core::Filter::hasGain() const              { return hasParameter (Dsp::gain); }
bool Core::Filter::hasSlope() const             { return hasParameter (Dsp::slope); }
bool Core::Filter::hasOrder() const             { return hasParameter (Dsp::order); }
bool Core::Filter::hasRipple() const            { return hasParameter (Dsp::rippleDb); }
bool Core::Filter::hasStopBand() const          { return hasParameter (Dsp::stopbandDb); }
bool Core::Filter::hasTransitionWidth() const   { return hasParameter (Dsp::transitionWidth); }
// Either bandwidth form counts; applyParametersToDesign fills both kinds.
bool Core::Filter::hasBandwidth() const         { return hasParameter (Dsp::bandwidthOctaves) || hasParameter (Dsp::bandwidthHz); }

bool Core::Filter::hasPrototypeDesign() const
{
    const juce::ScopedLock sl (lock);
    return prototypeDesign != nullptr;
}

bool Core::Filter::hasDisplayDesign() const noexcept { return displayDesignPresent.load(); }

bool Core::Filter::isPairEnabled (int pairIndex) const noexcept
{
    if (pairIndex >= 0 && pairIndex < maxPairEnables)
        return pairEnabled[(size_t) pairIndex].load();

    return pairEnabledDefault.load();
}

void Core::Filter::setPairEnabled (int pairIndex, bool enabled) noexcept
{
    if (pairIndex >= 0 && pairIndex < maxPairEnables)
        pairEnabled[(size_t) pairIndex].store (enabled);
}

void Core::Filter::setPairEnabledDefault (bool enabled) noexcept { pairEnabledDefault.store (enabled); }

bool Core::Filter::isFailed() const noexcept            { return failed.load(); }
void Core::Filter::setFailed (bool hasFailed) noexcept  { failed.store (hasFailed); }

// A transition is running while kernels are queued, one is fading in, or a crossfade has samples
// left.
bool Core::Filter::isTransitionRunning() const
{
    const juce::ScopedLock psl (getProcessLock());
    return kernelProcessor.pendingKernels.getNumReady() > 0 || kernelProcessor.incomingKernel != nullptr
        || kernelProcessor.crossfadeRemaining != 0;
}

bool Core::Filter::isPassThrough() const
{
    const juce::ScopedLock psl (getProcessLock());
    // isTransitionRunning takes the same process lock again, which the re-entrant
    // juce::CriticalSection allows.
    return ! isTransitionRunning()
        && (kernelProcessor.currentKernel == nullptr || kernelProcessor.currentKernel->isEmpty());
}

double Core::Filter::getProcessingSampleRate() const
{
    const juce::ScopedLock sl (lock);
    return parameters.processingSampleRate;
}

//==================================================================================================
bool Core::Filter::needsRebuildForOrder (juce::int32 filterType, juce::int32 order) noexcept
{
    // For the listed type ids, an order above the given limit forces a full rebuild on every
    // update, even when type and order have not changed, e.g. type 20 at order 7.
    switch (filterType)
    {
        case 16: case 49: case 57: case 66:    return order > 2;
        case 14: case 47: case 55: case 64:    return order > 8;
        case 20:                               return order > 6;
        default:                               return false;
    }
}

bool Core::Filter::areIirKernelsSuppressed() const noexcept
{
    return core != nullptr && core->iirKernelsSuppressed.load();
}

void Core::Filter::pushNewKernel (Dsp::Filter* kernelDesign, bool phaseSwitch)
{
    IIRKernel* kernel = nullptr;

    // On allocation failure the design is deleted here and nothing is pushed, so the processor
    // keeps its current kernels.
    try
    {
        kernel = new IIRKernel (kernelDesign, this);
    }
    catch (const std::bad_alloc&)
    {
        delete kernelDesign;
        return;
    }

    // At a switch of phase mode the band's IIR output cross-fades against the linear-phase
    // kernel, which the core pushes at the same moment: no warm-up, so that both fades start
    // together at the output (the linear-phase kernel's warm-up matches its own delay). A kernel
    // fading in starts from a cleared state; a fresh design has one.
    if (phaseSwitch)
        kernelProcessor.pushKernel (kernel, kernelProcessor.prepareDelay, 0);
    else
        kernelProcessor.pushKernel (kernel);
}

void Core::Filter::postRetuneMarker()
{
    // The retune marker is a null entry. When at most one queue slot is free,
    // keepNewestPendingKernel runs first so the push has room.
    if (kernelProcessor.pendingKernels.getFreeSpace() <= 1)
        kernelProcessor.keepNewestPendingKernel();

    kernelProcessor.pendingKernels.push (nullptr);
}

void Core::Filter::update()
{
    const juce::ScopedLock sl (lock);

    // A band is active unless it is bypassed or its type is not offered.
    const bool active = ! parameters.bypassed && getFilterAvailability (parameters.filterType) != availabilityNotOffered;
    bool rebuildNeeded = false;

    if (displayDesign != nullptr)
    {
        const int orderIndex = displayDesign->getParameterIndex (Dsp::order);

        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
        rebuildNeeded = ! active || displayDesign->equalizerTypeId != parameters.filterType
                     || (orderIndex >= 0 && displayDesign->getParams()[orderIndex] != (double) parameters.order);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
    else
    {
        // Without a display design, only an inactive band of type 0 needs nothing built.
        rebuildNeeded = active || parameters.filterType != 0;
    }

    // Leaving minimal phase, the band's IIR output fades out into an empty kernel while the
    // linear-phase kernel fades the band in; coming back, a new IIR kernel fades in while the
    // linear-phase kernel lets the band go.
    const bool leavingMinimalPhase = parameters.phaseMode != 0 && appliedParameters.phaseMode == 0;
    const bool phaseSwitch = leavingMinimalPhase || (parameters.phaseMode == 0 && appliedParameters.phaseMode != 0);

    // Returning to minimal phase always rebuilds, so a fresh IIR kernel can fade in.
    rebuildNeeded = rebuildNeeded || needsRebuildForOrder (parameters.filterType, parameters.order)
                 || (parameters.phaseMode == 0 && appliedParameters.phaseMode != 0);

    // Kernels re-read the record on the audio thread when they find a retune marker.
    publishParameters();
    // Publishing happens before any design work, so a failed rebuild below still leaves the new
    // values published.
    const bool minimalPhase = parameters.phaseMode == 0;

    if (rebuildNeeded)
    {
        Dsp::Filter* display = nullptr;
        Dsp::Filter* kernelDesign = nullptr;

        // An inactive band leaves both designs null and takes the second branch, which removes the
        // display design.
        if (active)
            createFilterDesign (parameters.filterType, &display, &kernelDesign);

        const FilterParameter snapshot = parameters;

        if (display != nullptr && kernelDesign != nullptr)
        {
            // A design that cannot take the values leaves the band as it was.
            if (! applyParametersToDesign (*display, snapshot)
                || (snapshot.phaseMode == 0 && ! applyParametersToDesign (*kernelDesign, snapshot)))
            {
                delete display;
                delete kernelDesign;
                // This early return also skips the leaving-minimal-phase step and the
                // displayDesignPresent update; appliedParameters is unchanged, so a later update
                // tries again.
                return;
            }

            displayDesign.reset (display);
            appliedParameters = snapshot;

            // The kernel design is discarded in linear phase or while the core suppresses IIR
            // kernels.
            if (snapshot.phaseMode != 0 || areIirKernelsSuppressed())
                delete kernelDesign;
            else
                pushNewKernel (kernelDesign, phaseSwitch);
        }
        else
        {
            delete display;
            delete kernelDesign;
            displayDesign.reset();

            // In minimal phase a kernel without a design is pushed, replacing whatever the band
            // was running.
            if (minimalPhase && ! areIirKernelsSuppressed())
                pushNewKernel (nullptr, phaseSwitch);

            appliedParameters = parameters;
        }
    }
    else if (displayDesign != nullptr && parameters != appliedParameters)
    {
        // Same type and order with some changed value: the existing display design is retuned in
        // place. In minimal phase a marker tells the kernels to re-read the published record.
        const FilterParameter snapshot = parameters;

        if (applyParametersToDesign (*displayDesign, snapshot))
        {
            if (snapshot.phaseMode == 0 && ! areIirKernelsSuppressed())
                postRetuneMarker();

            // On a failed retune appliedParameters keeps its old values, so the next update tries
            // again.
            appliedParameters = snapshot;
        }
    }

    if (leavingMinimalPhase)
    {
        // Leaving minimal phase, a design-less kernel is pushed as a phase switch, so the IIR
        // output fades out alongside the linear-phase kernel.
        if (! areIirKernelsSuppressed())
            pushNewKernel (nullptr, true);

        // Marks the switch applied, so later updates do not push the empty kernel again.
        appliedParameters.phaseMode = parameters.phaseMode;
    }

    displayDesignPresent.store (displayDesign != nullptr);
}

void Core::Filter::prepare (int nc, int blockSize, double sampleRate, int factor)
{
    // A processor whose oversampling stage was never prepared reports a factor below 1.
    factor = juce::jmax (1, factor);
    // E.g. a 48000 Hz host rate with factor 2 gives a processing rate of 96000 Hz. A rate of 0 is
    // treated as 1 Hz.
    const double rate = factor * juce::jmax (1.0, sampleRate);

    // The kernel processor's lock is the owner's callback lock. Inside the callback, jobs notify
    // host-parameter listeners, and a listener on the message thread applies band values under
    // the band lock; taking the callback lock under the band lock would close a cycle. So the
    // kernel processor is set up and cleared first, outside the band lock. Only the message
    // thread takes the band lock, and the audio thread passes a band without kernels unchanged.
    {
        const juce::ScopedLock psl (getProcessLock());
        // The backup buffer holds a full oversampled block for each channel.
        kernelProcessor.inputBackup.ensureSize (nc, factor * blockSize);
        kernelProcessor.crossfadeLength = juce::jmax (1, (int) (crossfadeSeconds * rate));
        kernelProcessor.prepareDelay = 0;
        kernelProcessor.warmUpLength = (int) (warmUpSeconds * rate);
    }

    // Clearing also takes the process lock, so it stays outside the band lock as the comment above
    // requires.
    kernelProcessor.clear();

    const juce::ScopedLock sl (lock);
    numChannels = nc;
    oversamplingFactor = factor;
    parameters.sampleRate = juce::jmax (1.0, sampleRate);
    parameters.processingSampleRate = rate;
    // Dropping the display design forces update down its rebuild branch, designing again at the
    // new rate.
    displayDesign.reset();
    update();
}

// Finishes any crossfade at once: the incoming kernel replaces the current one, which is retired,
// and the survivor's state is reset. Queued kernels stay queued.
void Core::Filter::resetKernels()
{
    const juce::ScopedLock psl (getProcessLock());
    auto& kp = kernelProcessor;

    if (kp.incomingKernel != nullptr)
    {
        kp.retire (kp.currentKernel.release());
        kp.currentKernel = std::move (kp.incomingKernel);
    }

    if (kp.currentKernel != nullptr)
        kp.currentKernel->reset();

    kp.crossfadeRemaining = 0;
}

void Core::Filter::rebuild()
{
    // Cleared outside the band lock, as in prepare.
    kernelProcessor.clear();

    const juce::ScopedLock sl (lock);
    displayDesign.reset();
    update();
}

void Core::Filter::process (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedLock psl (getProcessLock());
    kernelProcessor.process (buffer);
}

//==================================================================================================
void Core::Filter::setDesignValue (const Dsp::Filter& design, Dsp::FilterParams& values, bool clamp, int paramId, double value)
{
    // Ids the design lacks are ignored. The sample rate is never clamped, since designs must run
    // at the true processing rate.
    const int index = design.getParameterIndex (paramId);

    if (index < 0)
        return;

    if (clamp && paramId != Dsp::sampleRate)
        value = design.getParameterInfo (index).clampNativeValue (value);

    values[index] = value;
}

bool Core::Filter::applyParametersToDesign (Dsp::Filter& design, const FilterParameter& r)
{
    // The index table is built first so every lookup below sees this design's parameters.
    design.buildParameterIndexTable();

    const bool clamp = r.clampToParameterRanges;
    Dsp::FilterParams values;

    // Clamps against the host rate, not the processing rate. E.g. at 48000 Hz the top is 23040 Hz,
    // so 30000 Hz becomes 23040 Hz and 3 Hz becomes 5 Hz.
    double f = r.frequency < lowestDesignFrequency
                 ? lowestDesignFrequency
                 : juce::jmin (juce::jmax (highestDesignFrequencyFactor * r.sampleRate, lowestDesignFrequency), r.frequency);

    setDesignValue (design, values, clamp, Dsp::sampleRate, r.processingSampleRate);
    setDesignValue (design, values, clamp, Dsp::gain, r.gainDb);
    setDesignValue (design, values, clamp, Dsp::q, r.q);
    setDesignValue (design, values, clamp, Dsp::bandwidthOctaves, r.bandwidthOctaves);
    setDesignValue (design, values, clamp, Dsp::transitionWidth, r.transitionWidth);
    setDesignValue (design, values, clamp, Dsp::stopbandDb, r.stopBandDb);
    setDesignValue (design, values, clamp, Dsp::rippleDb, r.rippleDb);

    // Every id from poleDistance to zeroReal that the design has is set to 0.5.
    for (int id = Dsp::poleDistance; id <= Dsp::zeroReal; ++id)
        setDesignValue (design, values, clamp, id, 0.5);

    setDesignValue (design, values, clamp, Dsp::order, (double) juce::jmin (r.order, (juce::int32) highestDesignOrder));

    double s = r.slope;

    // Types 6 and 7 above 13 dB of gain get their slope capped before it is stored.
    if ((design.equalizerTypeId == 6 || design.equalizerTypeId == 7) && std::abs (r.gainDb) > shelfSlopeCapGainDb)
        s = cappedShelfSlope (s, r.gainDb);

    setDesignValue (design, values, clamp, Dsp::slope, s);

    // Designs with a bandwidth in hertz get the octave width turned into an interval around f.
    // E.g. 1000 Hz at 1 octave spans 707.1 to 1414.2 Hz, so the width is 707.1 Hz and the centre
    // becomes 1060.7 Hz.
    if (const int hzIndex = design.getParameterIndex (Dsp::bandwidthHz); hzIndex >= 0)
    {
        double w = r.bandwidthOctaves;

        if (clamp)
            w = juce::jlimit (1.0 / 16.0, 16.0, w);

        const double lo = std::exp2 (std::log2 (f) - w / 2.0);
        const double hi = std::exp2 (std::log2 (f) + w / 2.0);
        f = (lo + hi) / 2.0;
        values[hzIndex] = hi - lo;
    }

    if (const int fIndex = design.getParameterIndex (Dsp::frequency); fIndex >= 0)
        values[fIndex] = f;

    // The design's transition length is the 0.04 s above in samples, at least 1.
    design.setTransitionLength (juce::jmax (1, (int) (transitionSeconds * r.processingSampleRate)));

    // Root searches of some designs can fail for extreme values; the previous coefficients stay.
    const Dsp::FilterParams previous = design.getParams();

    // If setParams throws, the old values are written back and false is returned. A failure of
    // that restore is ignored too.
    try
    {
        design.setParams (values);
        return true;
    }
    catch (const std::exception&)
    {
    }

    try
    {
        design.setParams (previous);
    }
    catch (const std::exception&)
    {
    }

    return false;
}
} // namespace QxLib::Equalizer
