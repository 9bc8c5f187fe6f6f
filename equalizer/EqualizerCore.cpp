/*
 * Implements the equalizer core: host parameter indices split into band and slot, normalised host
 * values go to the bands, audio is filtered band after band, and linear-phase bands are gathered
 * into FIR kernels. Two pieces of state link the message and audio threads. bandsChanged is set
 * whenever a band may start or stop sounding and is consumed by process, which then rescans
 * lastActiveBand. midSideState records, per channel pair, whether the buffer currently holds
 * mid/side; it is cleared at the start of each block and undone by convertPairsBack. prepareToPlay
 * must run before process, because it sizes the backups and the FIR processor's fades.
 */
#include "equalizer/EqualizerCore.h"

#include "audiopool/AudioBufferUtilities.h"
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/EqualizerIIRKernel.h"
#include "equalizer/FIRKernel.h"
#include "filterdesign/Filter.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib::Equalizer
{
namespace
{
    // Must agree with numBandParameterSlots and with the literal 16 in getParameterIndex, or host
    // indices map to the wrong band.
    constexpr int slotsPerBand = 16;
    // Reported for every valid band, whatever its filter type.
    constexpr int maximumBandOrder = 18;

    /** The design parameter a slot stands for; 0 for slots without one (bandwidth: two). */
    int designParameterOfSlot (int slot) noexcept
    {
        // Slots 0, 5 and 11 to 15 return 0, so bandHasParameter reports false for them.
        switch (slot)
        {
            case 1: return 1;
            case 2: return 2;
            case 3: return 5;
            case 4: return 3;
            case 6: return 6;
            case 7: return 7;
            case 8: return 8;
            case 9: return 9;
            case 10: return 10;
            default: return 0;
        }
    }

    // Works in place with mid = (l + r) / 2 and side = (l - r) / 2; for example, l = 1 and r = 0.5
    // give mid 0.75 and side 0.25.
    void toMidSide (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float l = left[i], r = right[i];
            left[i] = (l + r) * 0.5f;
            right[i] = (l - r) * 0.5f;
        }
    }

    // Exact inverse of toMidSide, also in place: 0.75 + 0.25 gives back 1 and 0.75 - 0.25 gives
    // back 0.5.
    void toLeftRight (float* mid, float* side, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float m = mid[i], s = side[i];
            mid[i] = m + s;
            side[i] = m - s;
        }
    }
} // namespace

Core::Core (QXAudioProcessor* owner, int numberOfBands, int firstIndex,
            juce::Array<juce::AudioProcessorParameter*> parameters)
    : numBands (juce::jmax (0, numberOfBands)),
      firProcessor (std::make_unique<TransitionKernelProcessor<FIRKernel>>()),
      bandParameters (std::move (parameters)),
      processor (owner),
      firstParameterIndex (firstIndex)
{
    // getCallbackLock returns a const reference, and the kernel processors need a mutable lock.
    // Without an owner the band processors keep their own lock and the FIR processor gets none.
    auto* callbackLock = processor != nullptr ? &const_cast<juce::CriticalSection&> (processor->getCallbackLock())
                                              : nullptr;

    for (int i = 0; i < numBands; ++i)
    {
        auto* band = bands.add (new Filter (this));

        if (callbackLock != nullptr)
            band->kernelProcessor.processLock = callbackLock;
    }

    // Two entries to start with; prepareToPlay and process grow the array to cover their channel
    // count.
    midSideState.insertMultiple (0, false, 2);

    firProcessor->processLock = callbackLock;
    // Set before the thread starts, so the thread's first createKernel call already reaches this
    // Core.
    firProcessor->callback = this;
    firProcessor->startThread();
    firKernelQueue.startThread();
}

Core::~Core()
{
    // A job queued for this Core (the order control's) may wait longer than the Core lives, and
    // the owner's job thread stops only in the processor base's destructor, after the product's
    // members: once retracted, no job reads this Core.
    if (processor != nullptr)
        processor->retractJobsNaming (this);

    // Nothing may ask this Core for a kernel while it goes. The members then go in reverse order
    // of declaration: the backups, the FIR configurations, the parameter list, the bands, the
    // mid/side state, the FIR processor (its thread stopped, its kernels deleted), the kernel
    // queue (its thread stopped within 1000 ms) and the settings.
    if (firProcessor != nullptr)
        firProcessor->callback = nullptr;
}

//==================================================================================================
int Core::getSlotOfParameter (int index) const noexcept
{
    // The early return keeps negative offsets out of the division. Example: with first index 100,
    // index 137 is offset 37, band 2, slot 5. Slot 5 is returned even though it carries no value.
    if (index < firstParameterIndex)
        return -1;

    return isValidBand ((index - firstParameterIndex) / slotsPerBand) ? (index - firstParameterIndex) % slotsPerBand : -1;
}

juce::String Core::getParameterName (int index) const
{
    if (index < firstParameterIndex)
        return {};

    // Only the slot is derived, so an index past the last band still gets a name.
    return getBandParameterName ((index - firstParameterIndex) % slotsPerBand);
}

float Core::getParameterValue (int index) const
{
    const int slot = getSlotOfParameter (index);

    if (slot < 0)
        return 0.0f;

    // A non-negative slot already proves the band is valid, so the unchecked access is in range.
    const auto& band = *bands.getUnchecked ((index - firstParameterIndex) / slotsPerBand);
    return getPlainValue (slot, band.getParameters(), band.getChannelMode());
}

float Core::convertToNormalised (int index, float plainValue) const noexcept
{
    const int slot = getSlotOfParameter (index);
    return slot < 0 ? 0.0f : plainToNormalised (slot, (double) plainValue);
}

void Core::setBandParameter (int b, int slot, float x)
{
    if (! isValidBand (b))
        return;

    auto& band = *bands.getUnchecked (b);

    // Only slots 0 and 15 raise bandsChanged, because type and bypass decide whether a band is
    // active at all. Unlisted slots change nothing.
    switch (slot)
    {
        case 0:
            band.setFilterTypeNormalised (x);
            bandsChanged = 1;
            break;
        case 1: band.setFrequencyNormalised (x); break;
        case 2: band.setQNormalised (x); break;
        case 3: band.setGainNormalised (x); break;
        case 4: band.setBandwidthNormalised (x); break;
        case 6: band.setSlopeNormalised (x); break;
        case 7: band.setOrderNormalised (x); break;
        case 8: band.setRippleDbNormalised (x); break;
        case 9: band.setStopBandDbNormalised (x); break;
        case 10: band.setTransitionWidthNormalised (x); break;
        case 14: band.setChannelModeNormalised (x); break;
        case 15:
            band.setBypassed (bypassedFromNormalised (x));
            bandsChanged = 1;
            break;
        default: break;
    }

    // Runs for every slot, listed or not, because the linear-phase kernel is built from the band's
    // published parameters.
    if (band.getPhaseMode() == 1)
        requestLinearPhaseRebuild();
}

float Core::getBandParameter (int b, int slot) const
{
    if (! isValidBand (b))
        return 0.0f;

    const auto& band = *bands.getUnchecked (b);

    switch (slot)
    {
        case 0: return band.getFilterTypeNormalised();
        case 1: return band.getFrequencyNormalised();
        case 2: return band.getQNormalised();
        case 3: return band.getGainNormalised();
        case 4: return band.getBandwidthNormalised();
        case 6: return band.getSlopeNormalised();
        case 7: return band.getOrderNormalised();
        case 8: return band.getRippleDbNormalised();
        case 9: return band.getStopBandDbNormalised();
        case 10: return band.getTransitionWidthNormalised();
        case 14: return band.getChannelModeNormalised();
        case 15: return bypassedToNormalised (band.isBypassed());
        default: return 0.0f;
    }
}

// Returns a float flag: 1 for a Q slot of a valid band, else 0.
float Core::isQParameter (int index) const noexcept
{
    return getSlotOfParameter (index) == 2 ? 1.0f : 0.0f;
}

float Core::isOrderParameter (int index) const noexcept
{
    return getSlotOfParameter (index) == 7 ? 1.0f : 0.0f;
}

bool Core::bandHasParameter (int b, int slot) const
{
    if (! isValidBand (b))
        return false;

    const auto& band = *bands.getUnchecked (b);

    // Bandwidth is asked of the band directly rather than through the design parameter table.
    if (slot == 4)
        return band.hasBandwidth();

    const int designParameter = designParameterOfSlot (slot);
    return designParameter != 0 && band.hasParameter (designParameter);
}

//==================================================================================================
int Core::getBandFilterFamily (int b) const
{
    return isValidBand (b) ? getFilterFamily (bands.getUnchecked (b)->getFilterType()) : 0;
}

int Core::getBandFilterKind (int b) const
{
    return isValidBand (b) ? getFilterKind (bands.getUnchecked (b)->getFilterType()) : 0;
}

int Core::getBandMaximumOrder (int b) const
{
    return isValidBand (b) ? maximumBandOrder : -1;
}

bool Core::isBandBypassed (int b) const
{
    return isValidBand (b) && bands.getUnchecked (b)->isBypassed();
}

int Core::getBandFilterType (int b) const
{
    return isValidBand (b) ? bands.getUnchecked (b)->getFilterType() : 0;
}

juce::String Core::getBandFilterTypeName (int b) const
{
    return isValidBand (b) ? getFilterTypeName (bands.getUnchecked (b)->getFilterType()) : juce::String();
}

int Core::getBandChannelMode (int b) const
{
    return isValidBand (b) ? bands.getUnchecked (b)->getChannelMode() : -1;
}

int Core::getBandPhaseMode (int b) const
{
    return isValidBand (b) ? bands.getUnchecked (b)->getPhaseMode() : -1;
}

int Core::getBandLinkMode (int b) const
{
    return isValidBand (b) ? bands.getUnchecked (b)->getParameters().linkMode : -1;
}

void Core::setBandPhaseMode (int b, int mode)
{
    if (! isValidBand (b))
        return;

    auto& band = *bands.getUnchecked (b);

    // setPhaseMode returns true only when the mode really changed, so repeating the same mode does
    // nothing.
    if (band.setPhaseMode (mode))
    {
        // Heard at once and without a click: the band's IIR output fades out (or, back in
        // minimal phase, a new IIR kernel fades in) while a FIR kernel that takes the band in or
        // leaves it out fades in over the same length. That kernel is built here and now rather
        // than after the kernel delay, so that both fades start together.
        band.update();
        bandsChanged = 1;
        // A prepare delay of 0 builds the kernel on this thread, not after the kernel delay.
        pushLinearPhaseKernel (0);
        sendChangeMessage();
    }
}

juce::String Core::getChannelModeDisplayName (int mode) const
{
    // Modes 3 to 10 select input channel mode - 3 (0 to 7), the same channel that processBand
    // keeps filtered.
    if (mode >= 3 && mode <= 10 && processor != nullptr)
        return processor->getInputChannelName (mode - 3, false);

    return getChannelModeName (mode);
}

void Core::resetBandToDefaults (int b)
{
    if (! isValidBand (b))
        return;

    for (int slot = 0; slot < slotsPerBand; ++slot)
    {
        // This index is relative to the band parameters, not a host index. juce::Array's
        // operator[] returns null past the end, so an empty list skips every slot.
        const int index = b * slotsPerBand + slot;

        if (auto* parameter = bandParameters[index])
        {
            const float value = parameter->getDefaultValue();
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }
    }

    // Default values may change a band's type or bypass, so the active bands are rescanned.
    bandsChanged = 1;
    sendChangeMessage();
}

Core::Filter* Core::getBand (int index) const noexcept
{
    return isValidBand (index) ? bands.getUnchecked (index) : nullptr;
}

//==================================================================================================
void Core::prepareToPlay (double fs, int newBlockSize, int nc)
{
    numChannels = juce::jmax (0, nc);
    sampleRate = fs;
    blockSize = juce::jmax (0, newBlockSize);

    // Four blocks of room. process only sets views of the buffer's actual length.
    bandBackup.ensureSize (numChannels, 4 * blockSize);
    secondBackup.ensureSize (numChannels, 4 * blockSize);

    int factor = 1;

    if (processor != nullptr)
        factor = juce::jlimit (1, 256, processor->getFloatOversamplingManager().factor);

    for (auto* band : bands)
        band->prepare (numChannels, blockSize, juce::jmax (1.0, fs), factor);

    displaySampleRate = fs;

    // One entry per channel pair plus one; for example, 5 channels give 3 entries, of which pairs
    // 0 and 1 are used.
    const int pairs = numChannels / 2 + 1;

    if (midSideState.size() < pairs)
        midSideState.insertMultiple (midSideState.size(), false, pairs - midSideState.size());

    midSideState.fill (false);
    bandsChanged = 1;

    // A requested configuration takes effect only here, never during playback.
    activeFirConfiguration = requestedFirConfiguration;

    if (firProcessor != nullptr)
    {
        const int latency = getLinearPhaseLatency();
        const int delay = getFirKernelDelaySamples();
        // For example, 48000 Hz × 0.12 s gives a 5760-sample cross-fade. jmax keeps it at least 1
        // even when the sample rate is 0.
        const int fade = (int) (fs * firCrossFadeSeconds);

        {
            // Same lock the audio thread holds, so the FIR processor never sees half-changed
            // settings within a block.
            const juce::ScopedLock sl (processor != nullptr ? processor->getCallbackLock() : firSettingsLock);
            firProcessor->inputBackup.ensureSize (numChannels, blockSize);
            firProcessor->crossfadeLength = juce::jmax (1, fade);
            firProcessor->prepareDelay = delay;
            firProcessor->warmUpLength = latency;
        }

        if (processor != nullptr)
            firProcessor->nonRealtime.store (processor->isNonRealtime());

        if (auto* kernel = describeLinearPhaseBands (new FIRKernel()))
        {
            // Built here, on the message thread, so that the first block already has it.
            kernel->owner = firProcessor.get();
            kernel->prepare (0, 0);

            const juce::ScopedLock sl (processor != nullptr ? processor->getCallbackLock() : firSettingsLock);
            // The old state is cleared before the new kernel is installed, under the lock, so the
            // next block starts from this kernel alone.
            firProcessor->clear();
            firProcessor->currentKernel.reset (kernel);
        }
    }

    sendChangeMessage();
}

void Core::updateLastActiveBand() noexcept
{
    // Scans from the last band down and stops at the first one still audible. Example: if band 5
    // of 8 is the highest with a design, lastActiveBand becomes 6.
    for (int i = bands.size() - 1; i >= 0; --i)
    {
        auto& band = *bands.getUnchecked (i);
        auto& kp = band.kernelProcessor;
        const auto record = band.getPublishedParameters();
        const bool busy = kp.pendingKernels.getNumReady() > 0 || kp.incomingKernel != nullptr || kp.crossfadeRemaining != 0;
        const bool hasDesign = band.hasDisplayDesign();
        // Catches a band switched to type 0 whose kernel is still fading out; without it the tail
        // would be cut off.
        const bool fadingOut = ! hasDesign && record.filterType == 0 && busy;
        const bool bypassTail = record.bypassed
                             && (busy || (kp.currentKernel != nullptr && ! kp.currentKernel->isEmpty()));

        if (hasDesign || bypassTail || fadingOut)
        {
            lastActiveBand = i + 1;

            // Tails end without any parameter change, so the flag is re-raised to rescan on the
            // next block until they finish.
            if (fadingOut || bypassTail)
                bandsChanged = 1;

            return;
        }
    }

    lastActiveBand = 0;
}

void Core::process (juce::AudioBuffer<float>& buffer, int n)
{
    const int m = buffer.getNumChannels();
    const int k = buffer.getNumSamples();
    // Never more channels than the buffer holds, and never negative.
    n = juce::jlimit (0, m, n);

    // Sized by prepareToPlay for the owner's channel count; grows only for a larger buffer.
    if (midSideState.size() < m / 2 + 1)
        midSideState.insertMultiple (midSideState.size(), false, m / 2 + 1 - midSideState.size());

    midSideState.fill (false);
    bandBackup.setView (m, k);

    if (firProcessor != nullptr && processor != nullptr)
        firProcessor->nonRealtime.store (processor->isNonRealtime());

    // The exchange consumes the flag only when it reads 1, so each request leads to exactly one
    // rescan. updateLastActiveBand may raise it again.
    juce::int32 expected = 1;

    if (bandsChanged.compare_exchange_strong (expected, 0))
        updateLastActiveBand();

    // Bands at or above lastActiveBand are skipped entirely.
    for (int b = 0; b < lastActiveBand && b < bands.size(); ++b)
        processBand (*bands.getUnchecked (b), buffer, n);

    // Pairs still in mid/side after the last band are returned to left/right before the buffer
    // leaves.
    convertPairsBack (buffer, n);
}

void Core::processBand (Filter& band, juce::AudioBuffer<float>& buffer, int n)
{
    auto& kp = band.kernelProcessor;
    const int k = buffer.getNumSamples();
    // Idle means nothing is pending, incoming or cross-fading.
    const bool idle = kp.pendingKernels.getNumReady() == 0 && kp.incomingKernel == nullptr && kp.crossfadeRemaining == 0;

    if (idle && (kp.currentKernel == nullptr || kp.currentKernel->isEmpty()))
        return;

    // A linear-phase band is heard through the linear-phase kernel; its IIR kernel runs on only
    // while it fades out after the switch.
    if (idle && band.getPublishedParameters().phaseMode != 0)
        return;

    const int mode = band.getChannelMode();
    const bool midSide = mode == 1 || mode == 2;

    // Conversion is lazy. A pair stays in mid/side across consecutive mid/side bands that enable
    // it, and any other band converts it back first. With an odd n the last channel is never
    // paired.
    for (int p = 0; p < n / 2; ++p)
    {
        if (midSide && band.isPairEnabled (p))
        {
            if (! midSideState.getReference (p))
            {
                toMidSide (buffer.getWritePointer (2 * p), buffer.getWritePointer (2 * p + 1), k);
                midSideState.set (p, true);
                ++pairConversions.toMidSide;
            }
        }
        else if (midSideState.getReference (p))
        {
            toLeftRight (buffer.getWritePointer (2 * p), buffer.getWritePointer (2 * p + 1), k);
            midSideState.set (p, false);
            ++pairConversions.toLeftRight;
        }
    }

    // A copy of the first n channels from before the band, used to undo its output where it must
    // not apply.
    auto& backup = bandBackup.setView (n, k);

    for (int ch = 0; ch < n; ++ch)
        backup.copyFrom (ch, 0, buffer, ch, 0, k);

    band.process (buffer);

    const auto restore = [&] (int ch) { buffer.copyFrom (ch, 0, backup, ch, 0, k); };

    // Mode 1 keeps the filtered mid channel by restoring side (2p + 1); mode 2 keeps side by
    // restoring mid (2p).
    if (midSide)
    {
        for (int p = 0; p < n / 2; ++p)
            if (band.isPairEnabled (p))
                restore (mode == 1 ? 2 * p + 1 : 2 * p);
    }
    else if (mode >= 3 && mode <= 10)
    {
        // Only channel mode - 3 keeps the filtered output; for example, mode 4 keeps channel 1 and
        // restores all others.
        for (int ch = 0; ch < n; ++ch)
            if (ch != mode - 3)
                restore (ch);
    }

    // A NaN anywhere in the first n channels restores all of them to their input. The band is then
    // flagged as failed and its kernels are reset, so the next block starts from clean state.
    if (bufferContainsNaN (buffer, n))
    {
        band.setFailed (true);

        for (int ch = 0; ch < n; ++ch)
            restore (ch);

        band.resetKernels();
    }
    else
    {
        band.setFailed (false);
    }
}

void Core::convertPairsBack (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    // Also bounded by the array size, so a pair index never runs past the recorded states.
    for (int p = 0; p < n / 2 && p < midSideState.size(); ++p)
    {
        if (midSideState.getReference (p))
        {
            toLeftRight (buffer.getWritePointer (2 * p), buffer.getWritePointer (2 * p + 1), buffer.getNumSamples());
            midSideState.set (p, false);
            ++pairConversions.toLeftRight;
        }
    }
}

//==================================================================================================
int Core::getLinearPhaseLatency() const
{
    const juce::ScopedLock sl (activeFirConfiguration.lock);
    // Half of 2^sizeExponent: an exponent of 12 gives 2048 samples. The clamp turns an exponent of
    // 0 or below into 1.
    return 1 << juce::jlimit (0, 30, activeFirConfiguration.sizeExponent - 1);
}

void Core::requestLinearPhaseRebuild()
{
    // Uses the prepare delay set by prepareToPlay, so the kernel is built after the kernel delay
    // rather than immediately.
    if (firProcessor != nullptr)
        pushLinearPhaseKernel (firProcessor->prepareDelay);
}

void Core::pushLinearPhaseKernel (int prepareDelay)
{
    // A null callback means the destructor has started, so no new kernel may be requested.
    if (firProcessor == nullptr || firProcessor->callback == nullptr)
        return;

    int expected = -1;

    // The request goes through only when the countdown reads -1; the exchange then arms it with
    // the cross-fade length. Requests made while it is counting return without pushing.
    if (firProcessor->requestCountdown.compare_exchange_strong (expected, firProcessor->crossfadeLength))
        firProcessor->pushKernel (describeLinearPhaseBands (new FIRKernel()), prepareDelay);
}

FIRKernel* Core::createKernel()
{
    // The FIR processor asks on the audio thread: a ready-made kernel, or else one from the
    // kernel pool or new memory. The message thread makes its own kernels (prepareToPlay and
    // rebuild requests), so that the queue is kept for the audio thread.
    auto* kernel = firKernelQueue.pop();
    // An empty queue returns null, and a new kernel is allocated instead.
    return describeLinearPhaseBands (kernel != nullptr ? kernel : new FIRKernel());
}

FIRKernel* Core::describeLinearPhaseBands (FIRKernel* kernel)
{
    kernel->numChannels = numChannels;
    kernel->oversamplingFactor = processor != nullptr ? juce::jlimit (1, 256, processor->getFloatOversamplingManager().factor) : 1;
    {
        // Same lock as getLinearPhaseLatency, so the three fields are copied as one consistent
        // configuration.
        const juce::ScopedLock sl (activeFirConfiguration.lock);
        kernel->configuration.sizeExponent = activeFirConfiguration.sizeExponent;
        kernel->configuration.padExponent = activeFirConfiguration.padExponent;
        kernel->configuration.windowType = activeFirConfiguration.windowType;
    }

    // -1 means no band is linear-phase; otherwise it holds the highest linear-phase band index.
    kernel->lastLinearBand = -1;

    // Bands past FIRKernel::maxBands never enter the kernel, and only linear-phase bands have
    // their records written.
    for (int i = 0; i < juce::jmin (bands.size(), FIRKernel::maxBands); ++i)
    {
        const auto record = bands.getUnchecked (i)->getPublishedParameters();

        if (record.phaseMode == 1)
        {
            kernel->bandParameters[i] = record;
            kernel->lastLinearBand = i;
        }
    }

    return kernel;
}

//==================================================================================================
void Core::SetParameterAsOriginalValueNotifyingHostJob::perform()
{
    // Either pointer cleared makes the job a no-op.
    if (processor == nullptr || core == nullptr)
        return;

    const auto& parameters = processor->getParameters();

    // The index is checked against the processor's whole parameter list.
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size()))
        return;

    // The value is plain, in band units. It becomes 0 for an index that is no band parameter.
    const float normalised = core->convertToNormalised (parameterIndex, value);
    auto* parameter = parameters.getUnchecked (parameterIndex);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

void Core::resetBands()
{
    // Only the kernels are reset; band parameters and midSideState are left as they are.
    for (auto* band : bands)
        band->resetKernels();
}
} // namespace QxLib::Equalizer
