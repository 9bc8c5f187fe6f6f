/*
 * Tests Band, the per-band equalizer unit. The checks cover how a parameter record is mapped and
 * clamped onto a filter design, and when a change queues a retune marker rather than a new kernel.
 * They also cover how records are published to readers without tearing, and how processed audio
 * follows the analytic bell response, changes without clicks and allocates nothing once prepared.
 * Helpers build records, factory designs and a RunningBand that feeds one continuous sine through
 * process(). Queue tests drain the set-up events with takeQueued before the change, so only the
 * change's own events are counted.
 */
#include "BandTestSupport.h"
#include "RecordingDesign.h"

#include "equalizer/FilterDesignFactory.h"

#include <gtest/gtest.h>

#include "../support/AllocationCounter.h"

#include <atomic>
#include <complex>
#include <functional>
#include <memory>
#include <thread>

using namespace PelmoraTest;

namespace
{
constexpr double pi = 3.141592653589793;

/** The value a design received for a design parameter. */
double applied (const Dsp::Filter& design, int paramId)
{
    // A parameter the design lacks records a failure and returns -1, a value no case below
    // expects, so the caller's check fails as well.
    const int index = design.getParameterIndex (paramId);
    EXPECT_GE (index, 0) << "design has no parameter " << paramId;
    return index >= 0 ? design.getParams()[index] : -1.0;
}

std::unique_ptr<Dsp::Filter> displayDesignOf (int type)
{
    Dsp::Filter* d = nullptr;
    // d starts null, so a type the factory does not build leaves an empty pointer, which the tests
    // assert against; otherwise the unique_ptr owns the design.
    QxLib::Equalizer::createFilterDesign (type, &d, nullptr);
    return std::unique_ptr<Dsp::Filter> (d);
}

// Fixes q at 1, bandwidth at one octave and order at 4, and gives the host and processing rate the
// same value, so each case differs only in the fields it passes or sets afterwards.
Band::FilterParameter record (int type, double frequency, double gainDb = 0.0, double slope = 1.0, double rate = 44100.0)
{
    Band::FilterParameter r;
    r.filterType = type;
    r.frequency = frequency;
    r.gainDb = gainDb;
    r.q = 1.0;
    r.bandwidthOctaves = 1.0;
    r.slope = slope;
    r.order = 4;
    r.sampleRate = rate;
    r.processingSampleRate = rate;
    return r;
}

/** The analytic magnitude of the peaking biquad at frequency f. */
double peakingMagnitudeDb (double f, double f0, double gainDb, double q, double fs)
{
    // Peaking biquad coefficients with A = 10^(gain/40) and alpha = sin(w0)/(2q); the magnitude is
    // |numerator/denominator| at z = e^(-jω), where the a0 scaling cancels. At f = f0 the ratio is
    // A², which is exactly gainDb.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * pi * f0 / fs, alpha = std::sin (w0) / (2.0 * q), cs = std::cos (w0);
    const std::complex<double> z = std::polar (1.0, -2.0 * pi * f / fs);
    const auto num = (1.0 + alpha * a) + (-2.0 * cs) * z + (1.0 - alpha * a) * z * z;
    const auto den = (1.0 + alpha / a) + (-2.0 * cs) * z + (1.0 - alpha / a) * z * z;
    return 20.0 * std::log10 (std::abs (num / den));
}
} // namespace

//==================================================================================================
TEST (EqualizerBandApplyParameters, MapsTheRecordOntoTheDesign)
{
    // paramId is the design parameter read back after applying r; a tolerance of 0 demands an
    // exact value.
    struct Case
    {
        const char* what;
        Band::FilterParameter r;
        int paramId;
        double expected;
        double tolerance;
    };

    auto orderRecord = record (14, 1000.0);
    orderRecord.order = 40;
    auto highRate = record (10, 1000.0);
    highRate.processingSampleRate = 768000.0;

    // Worked limits: the upper frequency bound is 0.48 × 44100 = 21168 Hz and the lower one 5 Hz.
    // A shelf slope of 4 is reduced at +24 and -48 dB but kept at 13 dB, a negative slope becomes
    // 0.25, order 40 is held at 18, and a 768 kHz processing rate passes unchanged.
    const Case cases[] = {
        { "frequency above 0.48 fs", record (10, 30000.0), Dsp::frequency, 21168.0, 1e-9 },
        { "frequency below 5 Hz", record (10, 3.0), Dsp::frequency, 5.0, 1e-12 },
        { "shelf +24 dB slope 4 capped", record (6, 1000.0, 24.0, 4.0), Dsp::slope, 1.769, 5e-4 },
        { "shelf -48 dB slope 4 capped", record (6, 1000.0, -48.0, 4.0), Dsp::slope, 0.984, 5e-4 },
        { "shelf 13 dB not capped", record (6, 1000.0, 13.0, 4.0), Dsp::slope, 4.0, 1e-12 },
        { "high shelf capped too", record (7, 1000.0, 24.0, 4.0), Dsp::slope, 1.769, 5e-4 },
        { "negative slope on a steep shelf", record (6, 1000.0, 24.0, -1.0), Dsp::slope, 0.25, 1e-12 },
        { "Hz bandwidth centre", record (16, 1000.0), Dsp::frequency, 0.0, 0.0 },
        { "order above 18", orderRecord, Dsp::order, 18.0, 0.0 },
        { "sample rate never clamped", highRate, Dsp::sampleRate, 768000.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto design = displayDesignOf (c.r.filterType);
        ASSERT_NE (design, nullptr);
        ASSERT_TRUE (Band::applyParametersToDesign (*design, c.r));

        // Type 16 gets its frequency as a centre derived from the octave edges, so that value is
        // checked in the next test.
        if (c.paramId == Dsp::frequency && c.r.filterType == 16)
            continue; // checked below

        EXPECT_NEAR (applied (*design, c.paramId), c.expected, c.tolerance);
    }
}

TEST (EqualizerBandApplyParameters, BandwidthInHzComesFromTheOctaveEdges)
{
    auto r = record (16, 1000.0);
    r.bandwidthOctaves = 2.0;
    auto design = displayDesignOf (16);
    ASSERT_TRUE (Band::applyParametersToDesign (*design, r));
    // Two octaves around 1000 Hz put the edges at 1000/2 = 500 and 1000·2 = 2000 Hz: the design
    // receives their midpoint, 1250, as frequency and their difference, 1500, as bandwidth.
    EXPECT_NEAR (applied (*design, Dsp::frequency), 1250.0, 1e-9);
    EXPECT_NEAR (applied (*design, Dsp::bandwidthHz), 1500.0, 1e-9);

    r.bandwidthOctaves = 40.0; // clamped to 16 octaves when clamping is on
    ASSERT_TRUE (Band::applyParametersToDesign (*design, r));
    // At 16 octaves the edges are 1000/256 and 1000·256, so the bandwidth is 1000·(256 − 1/256).
    EXPECT_NEAR (applied (*design, Dsp::bandwidthHz), 1000.0 * (256.0 - 1.0 / 256.0), 1e-6);
}

TEST (EqualizerBandApplyParameters, ClampsIntoTheDesignRangesOnlyWhenAsked)
{
    auto r = record (10, 1000.0, 0.0);
    r.q = 1000.0;
    auto design = displayDesignOf (10);
    ASSERT_TRUE (Band::applyParametersToDesign (*design, r));
    // With the record's default clamping, Q 1000 is lowered into the design's range; once clamping
    // is switched off the same value reaches the design unchanged.
    const double clampedQ = applied (*design, Dsp::q);
    EXPECT_LT (clampedQ, 1000.0);

    r.clampToParameterRanges = false;
    ASSERT_TRUE (Band::applyParametersToDesign (*design, r));
    EXPECT_EQ (applied (*design, Dsp::q), 1000.0);
}

TEST (EqualizerBandApplyParameters, SetsTheTransitionLengthFromTheProcessingRate)
{
    // Expected lengths are 40 ms at the processing rate: 0.04 × 96000 = 3840 and 0.04 × 44100 =
    // 1764; at 10 Hz this gives 0.4 samples, which is held at 1.
    for (const auto& [rate, expected] : { std::pair<double, int> { 96000.0, 3840 }, { 10.0, 1 }, { 44100.0, 1764 } })
    {
        RecordingDesign design;
        auto r = record (10, 1000.0, 0.0, 1.0, rate);
        Band::applyParametersToDesign (design, r);
        EXPECT_EQ (design.transitionLength, expected) << rate;
    }
}

TEST (EqualizerBandApplyParameters, ADesignThatRefusesKeepsItsValuesAndNothingIsThrown)
{
    RecordingDesign design;
    ASSERT_TRUE (Band::applyParametersToDesign (design, record (10, 1000.0, 6.0)));
    const auto before = design.getParams();
    const auto responseBefore = design.getResponse (0.1);

    // After one accepted record, a refusing design must keep both its values and its response at
    // 0.1 of the rate; the failure is reported by the false return, not by an exception.
    design.refuseParameters = true;
    bool accepted = true;
    EXPECT_NO_THROW (accepted = Band::applyParametersToDesign (design, record (10, 2000.0, -6.0)));
    EXPECT_FALSE (accepted);
    EXPECT_EQ (design.getParams(), before);
    EXPECT_EQ (design.getResponse (0.1), responseBefore);
}

TEST (EqualizerBand, RebuildsOnlyForTheTypesAndOrdersThatCannotRetune)
{
    struct Case
    {
        int type, order;
        bool rebuild;
    };

    // Order thresholds seen here: types 16, 49, 57 and 66 rebuild from order 3, types 14, 47, 55
    // and 64 from 9, and type 20 from 7. Types 10 and 17 never rebuild because of order, even at
    // 40.
    const Case cases[] = { { 16, 3, true },  { 16, 2, false }, { 49, 3, true },  { 57, 3, true },  { 66, 3, true },
                           { 14, 9, true },  { 14, 8, false }, { 47, 9, true },  { 55, 9, true },  { 64, 9, true },
                           { 20, 7, true },  { 20, 6, false }, { 10, 40, false }, { 17, 40, false } };

    for (const auto& c : cases)
        EXPECT_EQ (Band::needsRebuildForOrder (c.type, c.order), c.rebuild) << c.type << " order " << c.order;
}

//==================================================================================================
TEST (EqualizerBand, ChoosesBetweenRetuneAndRebuild)
{
    struct Case
    {
        const char* what;
        int type, order;
        // change runs after set-up events are drained; marker says whether exactly one retune
        // marker must follow it.
        std::function<void (Band&)> change;
        bool marker;
        int kernelType; // -1: no kernel; 0: an empty kernel
    };

    // A gain or frequency change the design can follow posts only a marker. Type changes, order
    // changes and type 16 at order 3 push a kernel of the new type. Bypass and types that are not
    // offered or have no design push an empty kernel, and an unchanged value posts nothing.
    const Case cases[] = {
        { "bell gain", 10, 2, [] (Band& b) { b.setGain (3.0); }, true, -1 },
        { "bell frequency", 10, 2, [] (Band& b) { b.setFrequencyNormalised (0.7f); }, true, -1 },
        { "bell to shelf", 10, 2, [] (Band& b) { b.setFilterType (6); }, false, 6 },
        { "band pass order 3 frequency", 16, 3, [] (Band& b) { b.setFrequency (2000.0); }, false, 16 },
        { "band pass order 2 frequency", 16, 2, [] (Band& b) { b.setFrequency (2000.0); }, true, -1 },
        { "order change", 14, 4, [] (Band& b) { b.setOrder (5); }, false, 14 },
        { "order 40 rebuilds on every change", 17, 40, [] (Band& b) { b.setGain (1.0); }, false, 17 },
        { "bypass", 10, 2, [] (Band& b) { b.setBypassed (true); }, false, 0 },
        { "type not offered", 10, 2, [] (Band& b) { b.setFilterType (25); }, false, 0 },
        { "type without design", 10, 2, [] (Band& b) { b.setFilterType (24); }, false, 0 },
        { "unchanged value", 10, 2, [] (Band& b) { b.setGain (b.getGain()); }, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Band band;
        setUpBand (band, c.type, 1000.0, 6.0, 1.0, 48000.0, 2, 512, c.order);
        // Drops the set-up events so that only the events of the change are counted.
        takeQueued (band);

        c.change (band);
        const auto queued = takeQueued (band);

        int markers = 0, kernels = 0, kernelType = -1;

        for (const auto& e : queued)
        {
            markers += e.marker ? 1 : 0;
            kernels += e.marker ? 0 : 1;

            if (! e.marker)
                kernelType = e.empty ? 0 : e.typeId;
        }

        EXPECT_EQ (markers, c.marker ? 1 : 0);
        EXPECT_EQ (kernels, c.kernelType == -1 ? 0 : 1);
        EXPECT_EQ (kernelType, c.kernelType);
        // The display design disappears exactly when an empty kernel was pushed.
        EXPECT_EQ (band.hasDisplayDesign(), c.kernelType != 0);
    }
}

TEST (EqualizerBand, UnbypassingBuildsADesignedKernelAgain)
{
    Band band;
    setUpBand (band, 10, 1000.0, 6.0, 1.0);
    band.setBypassed (true);
    takeQueued (band);

    // After the empty kernel of bypass, leaving bypass pushes one full kernel of type 10 rather
    // than a retune marker.
    band.setBypassed (false);
    const auto queued = takeQueued (band);
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_FALSE (queued[0].marker);
    EXPECT_EQ (queued[0].typeId, 10);
}

TEST (EqualizerBand, LinearPhaseBandsKeepTheirDisplayDesignButPushNoKernel)
{
    Band band;
    setUpBand (band, 10, 1000.0, 6.0, 1.0);
    takeQueued (band);

    // setPhaseMode returns true only when the mode actually changes, so repeating mode 1 returns
    // false.
    EXPECT_TRUE (band.setPhaseMode (1));
    EXPECT_FALSE (band.setPhaseMode (1));
    band.update(); // leaving minimal phase: the IIR output fades out into an empty kernel
    const auto fadeOut = takeQueued (band);
    ASSERT_EQ (fadeOut.size(), 1u);
    EXPECT_TRUE (fadeOut[0].empty);

    // In linear phase a rebuild refreshes the display design but queues nothing.
    band.rebuild();
    EXPECT_TRUE (band.hasDisplayDesign());
    EXPECT_TRUE (takeQueued (band).empty());

    band.setGain (2.0); // a linear-phase retune posts no marker
    EXPECT_TRUE (takeQueued (band).empty());

    // Returning to mode 0 takes effect at update(), which then pushes one kernel of the band's
    // type.
    band.setPhaseMode (0);
    band.update(); // back to minimal phase: a new kernel
    const auto queued = takeQueued (band);
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_EQ (queued[0].typeId, 10);
}

TEST (EqualizerBand, TheRecordReadersSeeIsAlwaysOneThatWasPublishedWhole)
{
    using Record = Band::FilterParameter;
    // The two records differ in gain, frequency and phase mode, so a read that mixes fields of
    // both equals neither of them.
    Record first, second;
    first.filterType = 10;
    first.gainDb = 6.0;
    first.frequency = 1000.0;
    first.phaseMode = 1;
    second = first;
    second.gainDb = -3.0;
    second.frequency = 250.0;
    second.phaseMode = 0;

    Band::PublishedParameters published;
    // Before any publication, a read returns a default-constructed record.
    EXPECT_TRUE (published.read() == Record()) << "before the first record";

    // A writer stopped half-way (the message thread descheduled, say) leaves the last record
    // whole for the audio thread, whichever copy it is writing.
    published.publish (first);
    Record seenHalfWay;
    // The callback runs inside publish while the new record is only partly written; a read at that
    // point must still return the previous record. Repeating this with the records swapped
    // exercises the other copy.
    published.publish (second, [&] { seenHalfWay = published.read(); });
    EXPECT_TRUE (seenHalfWay == first);
    EXPECT_TRUE (published.read() == second);
    published.publish (first, [&] { seenHalfWay = published.read(); });
    EXPECT_TRUE (seenHalfWay == second);
    EXPECT_TRUE (published.read() == first);

    // A writer publishing as fast as it can never lets a reader see a mixture.
    std::atomic<bool> done { false };
    // 200000 alternating publications race the reads below; any read equal to neither record
    // counts as a mixture.
    std::thread writer ([&]
    {
        for (int i = 0; i < 200000; ++i)
            published.publish (i % 2 == 0 ? second : first);

        done = true;
    });

    int mixtures = 0;

    while (! done)
    {
        const auto seen = published.read();
        mixtures += seen == first || seen == second ? 0 : 1;
    }

    writer.join();
    EXPECT_EQ (mixtures, 0);
}

TEST (EqualizerBand, SuppressedIirKernelsAreNeverPushed)
{
    QxLib::Equalizer::Core core;
    core.iirKernelsSuppressed = true;
    // The band shares a core whose IIR kernels are suppressed: the retune and the type change
    // still produce a display design, but nothing reaches the queue.
    Band band (&core);
    setUpBand (band, 10, 1000.0, 6.0, 1.0);
    band.setGain (1.0);
    band.setFilterType (6);
    EXPECT_TRUE (band.hasDisplayDesign());
    EXPECT_TRUE (takeQueued (band).empty());
}

TEST (EqualizerBand, PrepareSetsTheRatesAndTheKernelTiming)
{
    Band band;
    band.setFilterType (10);
    // Rate 48000 with factor 2 gives a processing rate of 96000. Of that rate, the cross-fade is
    // 0.12 s (11520), the warm-up 0.08 s (7680) and the transition 0.04 s (3840). The input backup
    // must hold 512 samples, the 256-sample block at twice the rate.
    band.prepare (2, 256, 48000.0, 2);

    EXPECT_EQ (band.getProcessingSampleRate(), 96000.0);
    EXPECT_EQ (band.getParameters().sampleRate, 48000.0);
    EXPECT_EQ (band.kernelProcessor.crossfadeLength, 11520);
    EXPECT_EQ (band.kernelProcessor.warmUpLength, 7680);
    EXPECT_EQ (band.kernelProcessor.prepareDelay, 0);
    EXPECT_GE (band.kernelProcessor.inputBackup.setView (2, 512).getNumSamples(), 512);

    RecordingDesign design;
    Band::applyParametersToDesign (design, band.getParameters());
    EXPECT_EQ (design.transitionLength, 3840);

    band.prepare (2, 256, 0.0, -1); // an unprepared oversampling stage reports -1; no rate is 0
    // A zero rate and factor -1 leave both rates at 1 rather than 0.
    EXPECT_EQ (band.getParameters().sampleRate, 1.0);
    EXPECT_EQ (band.getProcessingSampleRate(), 1.0);
}

TEST (EqualizerBand, ValueFamiliesConvertWithTheSlotRules)
{
    Band band;
    band.setFilterType (10);

    band.setFrequencyNormalised (0.5f);
    EXPECT_NEAR (band.getFrequency(), Band::frequencyFromNormalised (0.5f), 1e-9);
    EXPECT_NEAR (band.getFrequencyNormalised(), 0.5f, 1e-6f);
    band.setQNormalised (0.75f);
    // The normalised value 0.75 maps to Q 4.
    EXPECT_NEAR (band.getQ(), 4.0, 1e-9);
    band.setGain (12.34);
    // Gain text rounds to one decimal and appends "dB".
    EXPECT_EQ (band.getGainText(), "12.3dB");
    band.setOrderNormalised (1.0f);
    EXPECT_EQ (band.getOrder(), 50);
    band.setFilterTypeNormalised (0.05f);
    EXPECT_EQ (band.getFilterType(), 10);
    EXPECT_EQ (band.getFilterTypeName(), "Standard Bell/Peak");
    // Channel mode is the normalised value × 16384, so 4/16384 gives mode 4; mode 40000 lies past
    // that scale and reads back as 1.0.
    band.setChannelModeNormalised (4.0f / 16384.0f);
    EXPECT_EQ (band.getChannelMode(), 4);
    band.setChannelMode (40000);
    EXPECT_EQ (band.getChannelModeNormalised(), 1.0f);
}

TEST (EqualizerBand, AnswersWhichParametersItsTypeHas)
{
    struct Case
    {
        int type;
        bool frequency, q, gain, bandwidth, slope, order, ripple, stopBand, transition;
    };

    // Each row lists which parameter families a type reports: frequency, q, gain, bandwidth,
    // slope, order, ripple, stop band and transition width.
    const Case cases[] = {
        { 10, true, true, true, false, false, false, false, false, false },
        { 6, true, false, true, false, true, false, false, false, false },
        { 16, true, false, false, true, false, true, false, false, false },
        { 25, true, false, false, false, false, true, true, false, false },
        { 47, true, false, false, false, false, true, true, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        Band band;
        band.setFilterType (c.type);
        EXPECT_TRUE (band.hasPrototypeDesign());
        EXPECT_EQ (band.hasFrequency(), c.frequency);
        EXPECT_EQ (band.hasQ(), c.q);
        EXPECT_EQ (band.hasGain(), c.gain);
        EXPECT_EQ (band.hasBandwidth(), c.bandwidth);
        EXPECT_EQ (band.hasSlope(), c.slope);
        EXPECT_EQ (band.hasOrder(), c.order);
        EXPECT_EQ (band.hasRipple(), c.ripple);
        EXPECT_EQ (band.hasStopBand(), c.stopBand);
        EXPECT_EQ (band.hasTransitionWidth(), c.transition);
    }

    Band none;
    none.setFilterType (24);
    // Type 24 has no prototype design, and with it no frequency either.
    EXPECT_FALSE (none.hasPrototypeDesign());
    EXPECT_FALSE (none.hasFrequency());
}

TEST (EqualizerBand, PairEnablesDefaultToOn)
{
    Band band;
    EXPECT_TRUE (band.isPairEnabled (0));
    EXPECT_TRUE (band.isPairEnabled (1000));
    band.setPairEnabled (1, false);
    // After the default is switched off, index 1000 follows it, while index 0 stays on and index 1
    // keeps its explicit off.
    band.setPairEnabledDefault (false);
    EXPECT_FALSE (band.isPairEnabled (1));
    EXPECT_TRUE (band.isPairEnabled (0));
    EXPECT_FALSE (band.isPairEnabled (1000));
}

//==================================================================================================
namespace
{
// One band set up once and fed a sine that continues from call to call.
struct RunningBand
{
    explicit RunningBand (int type, double frequency, double gainDb, double q, double rate = 48000.0)
        : sampleRate (rate)
    {
        setUpBand (band, type, frequency, gainDb, q, rate);
    }

    std::vector<float> run (double f, int numSamples, float amplitude = 0.5f)
    {
        auto out = runSine ([this] (juce::AudioBuffer<float>& b) { band.process (b); }, f, sampleRate, numSamples,
                            amplitude, 256, 2, position);
        // position carries the sine's sample index across calls, so consecutive runs form one
        // unbroken signal.
        position += numSamples;
        return out;
    }

    Band band;
    double sampleRate;
    long position = 0;
};
} // namespace

TEST (EqualizerBandAudio, BellBandFollowsThePeakingResponse)
{
    const double f0 = 1000.0, gainDb = 9.0, q = 1.5, fs = 48000.0;

    for (const double f : { f0, 250.0, 600.0, 1600.0, 5000.0 })
    {
        SCOPED_TRACE (f);
        RunningBand rb (10, f0, gainDb, q, fs);
        // Whole periods of f in the measured part: 48000 samples = an integer number of periods.
        rb.run (f, 24000);
        const auto out = rb.run (f, 48000);
        // The first 24000 samples let the band settle. The following 48000 are measured and
        // converted to dB against the 0.5 input amplitude, then compared with the analytic peaking
        // response.
        const double measuredDb = 20.0 * std::log10 (sineAmplitude (out, f, fs, 48000, 24000) / 0.5);
        EXPECT_NEAR (measuredDb, peakingMagnitudeDb (f, f0, gainDb, q, fs), 0.01);

        // At the centre frequency, the measured level must also equal the set gain.
        if (f == f0)
            EXPECT_NEAR (measuredDb, gainDb, 0.01);
    }
}

TEST (EqualizerBandAudio, RetuningAndRebuildingMakeNoClicks)
{
    struct Case
    {
        const char* what;
        int type;
        double frequency;
        std::function<void (Band&)> change;
    };

    const Case cases[] = {
        { "gain +12 dB retune", 10, 1000.0, [] (Band& b) { b.setGain (12.0); } },
        { "frequency retune", 10, 1000.0, [] (Band& b) { b.setFrequency (1500.0); } },
        { "high cut opened wide", 1, 300.0, [] (Band& b) { b.setFrequency (8000.0); } },
        { "type change", 10, 1000.0, [] (Band& b) { b.setFilterType (6); } },
        { "bypass", 10, 1000.0, [] (Band& b) { b.setBypassed (true); } },
    };

    const double f = 700.0, fs = 48000.0;
    const float amplitude = 0.25f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RunningBand rb (c.type, c.frequency, 0.0, 1.0, fs);
        // The change comes near a peak of the sine, where a hard switch jumps furthest.
        const auto before = rb.run (f, 9650, amplitude);
        c.change (rb.band);
        const auto after = rb.run (f, 48000, amplitude);

        // The steady output is a sine; during the glide or the cross-fade its sample-to-sample
        // change may grow only as far as the level moves, never jump. A hard switch of the filter
        // jumps by a sizeable part of the level (several times the steady step here).
        const std::vector<float> settled (after.end() - 9600, after.end());
        // The reference step is the larger of the steps before the change and in the last 9600
        // samples after it; the whole output after the change may exceed it by at most half again.
        const float steady = std::max (largestStep (before, 1), largestStep (settled, 1));
        EXPECT_LT (largestStep (after, 1), 1.5f * steady) << "steady step " << steady;

        // The change reached the audio: the settled level is the new response.
        const auto* display = rb.band.getDisplayDesign();
        // A band without a display design, as after bypass, must pass the sine at unity.
        const double expected = display != nullptr ? std::abs (display->getResponse (f / fs)) : 1.0;
        EXPECT_NEAR (sineAmplitude (settled, f, fs, 9600) / amplitude, expected, 1e-3);
    }
}

TEST (EqualizerBandAudio, TheAudioThreadAllocatesNothingOncePrepared)
{
    RunningBand rb (10, 1000.0, 3.0, 1.0, 8000.0);
    rb.run (440.0, 2048);

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    std::size_t allocations = 0;

    // Each batch counts allocations only inside its own scope, and the totals are summed over the
    // three phases.
    const auto processFor = [&] (int numBlocks) {
        const PelmoraTest::ScopedAllocationCounter counter;

        for (int i = 0; i < numBlocks; ++i)
            rb.band.process (block);

        allocations += counter.getCount();
    };

    rb.band.setGain (9.0); // a retune marker: the audio thread re-applies the record
    processFor (8);
    rb.band.setFilterType (6); // a new kernel: warm-up, cross-fade, retirement of the old one
    // 40 blocks of 256 samples at 8 kHz are 10240 samples, past the 640-sample warm-up and the
    // 960-sample cross-fade.
    processFor (40);
    rb.band.setBypassed (true);
    processFor (40);

    EXPECT_EQ (allocations, 0u);
}

TEST (EqualizerBand, ReportsTransitionsAndPassThrough)
{
    // Type 0 starts the band as pass-through with no transition.
    RunningBand rb (0, 1000.0, 6.0, 1.0, 8000.0);
    rb.run (440.0, 256);
    EXPECT_TRUE (rb.band.isPassThrough());
    EXPECT_FALSE (rb.band.isTransitionRunning());

    rb.band.setFilterType (10);
    // The transition counts as running as soon as the type changes, before any audio is processed.
    EXPECT_TRUE (rb.band.isTransitionRunning());
    rb.run (440.0, 4096); // warm-up 640 and cross-fade 960 samples at 8 kHz
    EXPECT_FALSE (rb.band.isTransitionRunning());
    EXPECT_FALSE (rb.band.isPassThrough());

    // A reset after a NaN switches the waiting kernel in at once.
    rb.band.setFilterType (6);
    // 256 samples fall short of the 640-sample warm-up, so the new kernel still waits in
    // incomingKernel.
    rb.run (440.0, 256);
    ASSERT_NE (rb.band.kernelProcessor.incomingKernel, nullptr);
    auto* incoming = rb.band.kernelProcessor.incomingKernel.get();
    // resetKernels makes the waiting kernel current at once and leaves no cross-fade to run.
    rb.band.resetKernels();
    EXPECT_EQ (rb.band.kernelProcessor.currentKernel.get(), incoming);
    EXPECT_EQ (rb.band.kernelProcessor.incomingKernel, nullptr);
    EXPECT_EQ (rb.band.kernelProcessor.crossfadeRemaining, 0);
    EXPECT_FALSE (rb.band.isTransitionRunning());

    rb.band.setBypassed (true);
    rb.run (440.0, 4096);
    EXPECT_TRUE (rb.band.isPassThrough());
}
