// A live equalizer for the band panel tests: the test owner with four bands on two channels, a GUI
// context over its Core, and short-hands to set band slots through the host parameters and to let
// the owner's change message reach the listeners.
#pragma once

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/gui/EqualizerGuiContext.h"

#include "../EqualizerOwner.h"

#include <gtest/gtest.h>

namespace PelmoraTest
{
namespace BandTypes
{
constexpr int standardLowCut = 2;
constexpr int standardBell = 10;
constexpr int butterworthLowCut = 21;
} // namespace BandTypes

struct BandPanelFixture : ::testing::Test
{
    static constexpr int numBands = 4;

    EqualizerOwner owner { numBands };
    QxLib::Equalizer::Core& core = *owner.core;
    QxLib::Equalizer::GUI::EqualizerGuiContext context { owner.core.get() };

    BandPanelFixture()
    {
        // A stereo layout; the processor's prepare names its input channels "Left" and "Right".
        owner.anyLayout = true;
        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        owner.setBusesLayout (stereo);
        owner.prepareToPlay (EqualizerOwner::defaultRate, EqualizerOwner::defaultBlock);
        owner.prepare (2);
        context.delayedHighlighting = false;

        for (int band = 0; band < numBands; ++band)
            setType (band, BandTypes::standardBell);

        deliver();
    }

    ~BandPanelFixture() override { owner.releaseResources(); }

    /** Sets a band slot through its host parameter, as the host would. */
    void set (int band, int slot, float normalised) { owner.bandParameter (band, slot)->setValueNotifyingHost (normalised); }

    void setType (int band, int type) { set (band, QxLib::Equalizer::slotFilterType, QxLib::Equalizer::filterTypeToNormalised (type)); }

    float value (int band, int slot) { return owner.bandParameter (band, slot)->getValue(); }

    /** Delivers the owner's pending change message of the Core. */
    void deliver() { core.dispatchPendingMessages(); }
};
} // namespace PelmoraTest
