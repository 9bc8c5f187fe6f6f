// The whole-file and per-part views of a cached audio file: part layout along the visible range,
// waveform rendering of a known signal (peak heights, silence, loaded and unloaded colours),
// rebuilds on the buffer's change messages and safety once parts or the buffer are deleted.
#include <gtest/gtest.h>

#include "audiopool/AudioFileFixtures.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/CachedAudioBuffer.h"
#include "extras/CachedAudioBufferView.h"
#include "extras/CachedAudioPartView.h"
#include "gui/WaveformViewContainer.h"
#include "support/RenderProbe.h"

using QxLib::CachedAudioBuffer;
using QxLib::CachedAudioBufferView;
using QxLib::CachedAudioPartView;
using QxLib::WaveformViewContainer;
using namespace PelmoraTest;

namespace
{
constexpr int L = CachedAudioBuffer::defaultPartLength;

const juce::Colour background (0xff102030);
const juce::Colour loaded (0xff20e040);
const juce::Colour unloaded (0xff8080ff);
const juce::Colour yellow (CachedAudioPartView::deadPartColour);

// Space the waveform container keeps below and beside its views.
constexpr int containerExtraWidth = 16;
constexpr int containerExtraHeight = 16 + 3;

class CachedAudioViewsTest : public ::testing::Test
{
protected:
    /** A mono file of two parts: silence for the first quarter, a square wave of amplitude 0.5
        for the second quarter and of amplitude 0.9 for the second half. */
    std::unique_ptr<CachedAudioBuffer> openTwoPartFile (bool thumbnails, bool load)
    {
        juce::AudioBuffer<float> signal (1, 2 * L);

        for (int i = 0; i < 2 * L; ++i)
        {
            const float amplitude = i < L / 2 ? 0.0f : (i < L ? 0.5f : 0.9f);
            signal.setSample (0, i, (i % 2 == 0) ? amplitude : -amplitude);
        }

        const auto file = folder.getFile ("twoParts.wav");
        EXPECT_TRUE (writeAudioFile (file, signal, 44100.0, FixtureFormat::wavFloat));

        auto buffer = std::make_unique<CachedAudioBuffer> (&info, 1, thumbnails, 64, juce::Time::currentTimeMillis(), false);
        EXPECT_EQ (buffer->open (file.getFullPathName()), QxLib::audioPoolOpened);
        EXPECT_EQ (buffer->getNumParts(), 2);

        if (load)
        {
            buffer->pinAllParts();
            buffer->loadParts (nullptr, -1, 0);
        }

        return buffer;
    }

    static std::unique_ptr<CachedAudioBufferView> makeView (CachedAudioBuffer* buffer)
    {
        return std::make_unique<CachedAudioBufferView> (buffer, "Test_CachedView_Background", background,
                                                        "Test_CachedView_Loaded", loaded, "Test_CachedView_Unloaded",
                                                        unloaded);
    }

    /** Puts the view into a waveform container that gives it width x height pixels. */
    static CachedAudioBufferView& showIn (WaveformViewContainer& container, std::unique_ptr<CachedAudioBufferView> view,
                                          int width, int height)
    {
        auto& shown = *view;
        container.addView (std::move (view));
        container.setSize (width + containerExtraWidth, height + containerExtraHeight);
        return shown;
    }

    static juce::Image snapshot (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds()); }

    /** The painted rows of a column: first and last row that differ from the background. */
    static juce::Range<int> paintedRows (const juce::Image& image, int x)
    {
        int first = -1, last = -1;

        for (int y = 0; y < image.getHeight(); ++y)
            if (! nearlyEqual (image.getPixelAt (x, y), background, 8))
            {
                if (first < 0)
                    first = y;
                last = y;
            }

        return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
    }

    TemporaryFolder folder;
    QxLib::AudioPoolMemoryInfo info;
};
} // namespace

TEST_F (CachedAudioViewsTest, PartViewsFollowTheVisibleRange)
{
    auto buffer = openTwoPartFile (false, false);
    WaveformViewContainer container;
    auto& view = showIn (container, makeView (buffer.get()), 200, 80);

    ASSERT_EQ (view.getNumPartViews(), 2);
    EXPECT_EQ (view.getLengthInSamples(), 2 * L);

    struct Case { double start, length; juce::Rectangle<int> first, second; };
    const juce::Rectangle<int> parked (-5, -5, 1, 1);
    const Case cases[] = {
        { 0.0, 1.0, { 0, 0, 100, 80 }, { 100, 0, 100, 80 } },
        { 0.5, 0.5, parked, { 0, 0, 200, 80 } },
        { 0.0, 0.5, { 0, 0, 200, 80 }, parked },
        { 0.25, 0.5, { -100, 0, 200, 80 }, { 100, 0, 200, 80 } },
        { 0.0, 1.0, { 0, 0, 100, 80 }, { 100, 0, 100, 80 } },
    };

    for (const auto& c : cases)
    {
        container.setVisibleRange (c.start, c.length);
        EXPECT_EQ (view.getPartView (0)->getBounds(), c.first) << c.start << " + " << c.length;
        EXPECT_EQ (view.getPartView (1)->getBounds(), c.second) << c.start << " + " << c.length;
    }

    container.setSize (400 + containerExtraWidth, 50 + containerExtraHeight);
    EXPECT_EQ (view.getPartView (1)->getBounds(), juce::Rectangle<int> (200, 0, 200, 50));
}

TEST_F (CachedAudioViewsTest, WaveformShowsPeakHeightsAndSilenceAsTheViewZooms)
{
    auto buffer = openTwoPartFile (true, true);
    WaveformViewContainer container;
    auto& view = showIn (container, makeView (buffer.get()), 200, 100);

    // Whole file: silence, amplitude 0.5 and amplitude 0.9 around the centre row.
    auto image = snapshot (view);
    const auto silence = paintedRows (image, 25);
    EXPECT_LE (silence.getLength(), 2);
    EXPECT_NEAR (silence.getStart(), 50, 1);

    EXPECT_NEAR (paintedRows (image, 75).getStart(), 25, 1);
    EXPECT_NEAR (paintedRows (image, 75).getEnd(), 75, 1);
    EXPECT_NEAR (paintedRows (image, 150).getStart(), 5, 1);
    EXPECT_NEAR (paintedRows (image, 150).getEnd(), 95, 1);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (150, 50), loaded, 8));

    // Zoomed to 0.25..0.75: the left half shows the quieter quarter, the right half the loud one.
    container.setVisibleRange (0.25, 0.5);
    image = snapshot (view);

    for (int x : { 10, 60, 95 })
    {
        EXPECT_NEAR (paintedRows (image, x).getStart(), 25, 1) << x;
        EXPECT_NEAR (paintedRows (image, x).getEnd(), 75, 1) << x;
    }

    for (int x : { 105, 150, 195 })
    {
        EXPECT_NEAR (paintedRows (image, x).getStart(), 5, 1) << x;
        EXPECT_NEAR (paintedRows (image, x).getEnd(), 95, 1) << x;
    }
}

TEST_F (CachedAudioViewsTest, PartWithoutOverviewDrawsALensInTheColourOfItsLoadState)
{
    auto buffer = openTwoPartFile (false, false);
    auto view = buffer->getPart (0)->createView (loaded, unloaded);
    view->setSize (100, 60);

    const auto lensColourAtCentre = [&view]
    {
        const auto image = render (100, 60, [&] (juce::Graphics& g) { view->paint (g); });
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "corner painted";
        EXPECT_EQ (image.getPixelAt (99, 59).getAlpha(), 0) << "corner painted";
        return image.getPixelAt (50, 30);
    };

    EXPECT_EQ (lensColourAtCentre(), unloaded);

    buffer->pinAllParts();
    buffer->loadParts (nullptr, -1, 0);
    ASSERT_TRUE (buffer->getPart (0)->isLoaded());
    EXPECT_EQ (lensColourAtCentre(), loaded);
}

TEST_F (CachedAudioViewsTest, BufferChangesRebuildThePartViewsAndPartChangesDoNot)
{
    auto buffer = openTwoPartFile (false, false);
    WaveformViewContainer container;
    auto& view = showIn (container, makeView (buffer.get()), 200, 80);

    const auto viewsNow = [&view]
    {
        juce::Array<CachedAudioPartView*> views;

        for (int i = 0; i < view.getNumPartViews(); ++i)
            views.add (view.getPartView (i));

        return views;
    };

    const auto before = viewsNow();
    ASSERT_EQ (before.size(), 2);
    EXPECT_EQ (before[0]->getLoadedColour(), loaded);
    EXPECT_EQ (before[0]->getUnloadedColour(), unloaded);
    EXPECT_EQ (before[0]->getParentComponent(), &view);

    buffer->getPart (1)->sendChangeMessage();
    buffer->getPart (1)->dispatchPendingMessages();
    EXPECT_EQ (viewsNow(), before);

    buffer->sendChangeMessage();
    buffer->dispatchPendingMessages();
    const auto after = viewsNow();
    ASSERT_EQ (after.size(), 2);
    EXPECT_EQ (view.getNumChildComponents(), 2);
    EXPECT_EQ (after[0]->getPart(), buffer->getPart (0));
    EXPECT_EQ (after[1]->getBounds(), juce::Rectangle<int> (100, 0, 100, 80));
}

TEST_F (CachedAudioViewsTest, ViewsOutliveTheirBufferSafely)
{
    auto buffer = openTwoPartFile (false, true);
    auto lonePartView = buffer->getPart (1)->createView (loaded, unloaded);
    lonePartView->setSize (40, 20);

    WaveformViewContainer container;
    auto& view = showIn (container, makeView (buffer.get()), 200, 80);
    ASSERT_EQ (view.getNumPartViews(), 2);

    buffer.reset();

    // Parts gone: their views fill themselves yellow and no longer report a part.
    EXPECT_EQ (lonePartView->getPart(), nullptr);
    auto image = render (40, 20, [&] (juce::Graphics& g) { lonePartView->paint (g); });
    EXPECT_EQ (image.getPixelAt (0, 0), yellow);
    EXPECT_EQ (image.getPixelAt (39, 19), yellow);

    image = snapshot (view);
    EXPECT_EQ (image.getPixelAt (50, 40), yellow);
    EXPECT_EQ (image.getPixelAt (150, 2), yellow);

    // Relayout with dead parts (zero-length) must not read them.
    container.setVisibleRange (0.5, 0.5);

    // A rebuild after the buffer's death leaves no part views; the background still paints.
    view.changeListenerCallback (nullptr);
    EXPECT_EQ (view.getNumPartViews(), 0);
    EXPECT_EQ (view.getNumChildComponents(), 0);
    image = snapshot (view);
    EXPECT_EQ (image.getPixelAt (100, 40), background);

    lonePartView.reset();
}

TEST_F (CachedAudioViewsTest, ViewWithoutBufferPaintsOnlyItsBackground)
{
    WaveformViewContainer container;
    auto& view = showIn (container, makeView (nullptr), 120, 40);

    EXPECT_EQ (view.getNumPartViews(), 0);
    view.changeListenerCallback (nullptr);
    EXPECT_EQ (view.getNumPartViews(), 0);
    EXPECT_EQ (snapshot (view).getPixelAt (60, 20), background);
}
