// A curve display of 400 x 200 pixels over a live equalizer Core (four bands, two channels at
// 48 kHz) with its GUI context, on the default skin (white background, black curves). Bands are
// set through their host parameters, as a user or host would, and the Core's change message is
// delivered before the test looks.
#pragma once

#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/gui/CurveDisplay.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "equalizer/gui/FilterCurveDragKnob.h"
#include "gui/SkinStoreInternal.h"

#include "../EqualizerOwner.h"
#include "../../support/MouseEvents.h"
#include "../../support/RenderProbe.h"
#include "../../support/ReviewImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace PelmoraTest
{
using QxLib::Equalizer::GUI::CurveDisplay;
using QxLib::Equalizer::GUI::EqualizerGuiContext;
using Knob = QxLib::Equalizer::GUI::CurveDisplay::FilterCurveDragKnob;

struct CurveDisplayFixture : ::testing::Test
{
    static constexpr int width = 400, height = 200;
    static constexpr int bellType = 10, highShelfType = 7;
    static constexpr int typeSlot = 0, frequencySlot = 1, qSlot = 2, gainSlot = 3, modeSlot = 14, bypassSlot = 15;

    CurveDisplayFixture()
    {
        owner.prepare (2, 48000.0);
        context.delayedHighlighting = false;
        display = std::make_unique<CurveDisplay> (*owner.core, context);
        display->setBounds (0, 0, width, height);
    }

    ~CurveDisplayFixture() override { display.reset(); }

    QxLib::Equalizer::Core& core() { return *owner.core; }
    CurveDisplay& view() { return *display; }

    /** Sets a host parameter as the host would, then lets the display hear the Core's change. */
    void setParameter (int band, int slot, float normalised)
    {
        owner.bandParameter (band, slot)->setValueNotifyingHost (normalised);
        deliverCoreChange();
    }

    void deliverCoreChange() { owner.core->dispatchPendingMessages(); }

    /** A band of the type at hz with the gain (and Q 1, the owner's default). */
    void setBand (int band, int type, double hz, double gainDb)
    {
        using namespace QxLib::Equalizer;
        setParameter (band, typeSlot, filterTypeToNormalised (type));
        setParameter (band, frequencySlot, frequencyToNormalised (hz));
        setParameter (band, gainSlot, gainToNormalised (gainDb));
    }

    float parameter (int band, int slot) { return owner.bandParameter (band, slot)->getValue(); }

    /** The display without its knobs (they would hide the curves at their bands). */
    juce::Image snapshot()
    {
        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        display->paint (g);
        return image;
    }

    /** What a user sees, knobs included; written for review under the name. */
    void review (const juce::String& name)
    {
        writeReviewImage (display->createComponentSnapshot (display->getLocalBounds(), true, 1.0f), name);
    }

    /** The pixel column of a frequency: the one whose position i / width lies just below it. */
    static int columnOf (double hz)
    {
        return (int) (QxLib::Equalizer::frequencyToDisplayPosition (hz) * width);
    }

    /** The row of a gain on a display of the range. */
    static double rowOf (double gainDb, double range = 24.0) { return height * 0.5 - gainDb / range * height * 0.5; }

    /** The darkest row of a column between the rows (the curves are black on white). */
    static int darkestRow (const juce::Image& image, int column, int fromRow = 1, int toRow = height - 1)
    {
        int best = -1;
        float darkest = 2.0f;

        for (int y = fromRow; y < toRow; ++y)
        {
            const auto brightness = image.getPixelAt (column, y).getBrightness();

            if (brightness < darkest)
            {
                darkest = brightness;
                best = y;
            }
        }

        return best;
    }

    /** A press on the knob's centre, then a drag by (dx, dy) in steps, then the release. */
    static void dragKnob (Knob& knob, juce::Point<float> by, juce::ModifierKeys extra = {}, int steps = 4)
    {
        const juce::Point<float> centre (6.0f, 6.0f);
        const auto held = extra.withFlags (juce::ModifierKeys::leftButtonModifier);
        knob.mouseDown (mouseEventAt (knob, centre, held));

        for (int i = 1; i <= steps; ++i)
            knob.mouseDrag (mouseEventAt (knob, centre + by * ((float) i / (float) steps), held, centre, true));

        knob.mouseUp (mouseEventAt (knob, centre + by, extra, centre, true));
    }

    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    EqualizerOwner owner { 4 };
    EqualizerGuiContext context { owner.core.get() };
    std::unique_ptr<CurveDisplay> display;
};
} // namespace PelmoraTest
