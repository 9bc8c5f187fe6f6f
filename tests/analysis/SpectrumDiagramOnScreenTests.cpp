// The spectrum diagram in a real window, read back from the screen as a user sees it: the grid,
// its labels and the level-range buttons lie over the spectrum in every render mode, OpenGL
// included, and a real mouse press reaches the buttons. These tests need the whole display and
// run alone.
#include "analysis/SpectrumAnalyzerDiagram.h"
#include "analysis/SpectrumDisplayFixture.h"
#include "support/Display.h"
#include "support/RenderProbe.h"
#include "support/ReviewImage.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

namespace PelmoraTest
{
namespace
{
using Diagram = QxLib::SpectrumAnalyzerDiagram;

constexpr int stripWidth = Diagram::labelWidth;

/** A display that counts the frames the OpenGL thread rendered. */
struct FrameCountingDisplay : QxLib::SpectrumDisplayComponent
{
    using SpectrumDisplayComponent::SpectrumDisplayComponent;

    // The OpenGL thread calls this class's renderOpenGL until the context is detached.
    ~FrameCountingDisplay() override { setRenderMode (1); }

    void renderOpenGL() override
    {
        SpectrumDisplayComponent::renderOpenGL();
        ++frames;
    }

    std::atomic<int> frames { 0 };
};

/** The x of a frequency in the diagram (the spectrum area starts after the dB strip). */
int diagramColumnOf (double hz) { return stripWidth + SpectrumDisplayFixture::columnOf (hz); }
} // namespace

struct SpectrumDiagramOnScreen : SpectrumDisplayFixture
{
    static constexpr int windowX = 60, windowY = 80;

    /** The screen's pointer is left released and parked, whatever the test did with it. */
    ~SpectrumDiagramOnScreen() override
    {
        closeWindow();

        if (haveDisplay())
        {
            pressScreenPointer (false);
            parkScreenPointer();
        }
    }

    /** A display in the mode framed by a diagram in a window of its own, showing the result. */
    FrameCountingDisplay& openWindow (int mode, const Output& result)
    {
        closeWindow();
        auto owned = std::make_unique<FrameCountingDisplay> (thread, mode, false);
        auto& d = *owned;
        display = std::move (owned);
        diagram = std::make_unique<Diagram> (display.get(), &thread);
        diagram->setBounds (windowX, windowY, width + stripWidth, height + Diagram::labelHeight);
        diagram->addToDesktop (0);
        diagram->setVisible (true);
        diagram->toFront (false);

        EXPECT_TRUE (d.outputs.push (new Output (result)));
        d.newOutputAvailable();
        return d;
    }

    void closeWindow()
    {
        diagram.reset();
        display.reset();
    }

    /** What the screen shows of the window once the test holds (re-read every 50 ms while
        waiting); the last capture when it still does not after the hang bound. */
    juce::Image captureWhen (const std::function<bool (const juce::Image&)>& test)
    {
        juce::Image capture;
        juce::uint32 lastGrab = 0;

        runMessageLoopUntil ([&]
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (capture.isValid() && now - lastGrab < 50)
                return false;

            lastGrab = now;
            juce::String error;
            capture = captureFromScreen (*diagram, error);
            EXPECT_TRUE (error.isEmpty()) << error;
            return capture.isValid() && test (capture);
        });

        return capture;
    }

    /** The diagram as the framework paints it into an image: what the window should show. */
    juce::Image paintedDiagram()
    {
        return diagram->createComponentSnapshot (diagram->getLocalBounds(), true, 1.0f);
    }

    /** A result with a broad hill from 100 Hz to 3 kHz, -20 dB at its top (700 Hz, where its
        peak label is), drawn while the thread is receiving input as it would be live. */
    Output hillResult()
    {
        makeDisplay (1);
        feedSine (1000.0, 0.1, 0.5);
        display.reset();

        const float top = std::log (700.0f);
        auto result = makeResult (-72.0f, -12.0f, { Peak { -20.0f, top, 1.0f, 0 } });

        for (int x = columnOf (100.0); x < columnOf (3000.0); ++x)
        {
            const float octaves = std::abs (std::log2 (std::exp (std::log (20.0f) + (float) x / (float) width
                                                                 * (std::log (20000.0f) - std::log (20.0f))) / 700.0f));
            const int y = rowOf (-20.0f - 12.0f * octaves);
            result.curves[1].push_back ({ (float) x, (float) y, 1.0f, (float) (height - y) });
        }

        return result;
    }

    std::unique_ptr<Diagram> diagram;
};

TEST_F (SpectrumDiagramOnScreen, GridLevelButtonsAndSpectrumShowInEveryRenderMode)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto result = hillResult();

    // The reference: the window as painted by the framework in mode 1 (spectrum, then the grid,
    // the labels and the buttons over it).
    auto& d = openWindow (1, result);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return display->renderState.output != nullptr; }));
    const auto reference = paintedDiagram();
    writeReviewImage (reference, "spectrum-diagram-painted");

    const auto background = reference.getPixelAt (diagramColumnOf (5000.0) + 3, 30);

    // Points that show each part: grid lines where nothing else is drawn and over the spectrum,
    // the arrows of both level-range buttons, and the spectrum itself.
    struct Point
    {
        const char* what;
        int x, y;
    };

    const int right = stripWidth + width;
    const Point points[] = {
        { "the 100 Hz grid line", diagramColumnOf (100.0), 30 },
        { "the 10 kHz grid line", diagramColumnOf (10000.0), 100 },
        { "the -24 dB grid line", diagramColumnOf (5000.0) + 3, rowOf (-24.0f) },
        { "the 1 kHz grid line over the spectrum", diagramColumnOf (1000.0), rowOf (-40.0f) },
        { "the -48 dB grid line over the spectrum", diagramColumnOf (500.0) + 3, rowOf (-48.0f) },
        { "the up button's arrow", right - 11, 9 },
        { "the down button's arrow", right - 11, height - 9 },
        { "the spectrum", diagramColumnOf (1000.0) + 4, rowOf (-40.0f) },
    };

    for (const auto& p : points)
        ASSERT_FALSE (nearlyEqual (reference.getPixelAt (p.x, p.y), background, 40)) << p.what << " differs from the background";

    const auto spectrum = reference.getPixelAt (diagramColumnOf (1000.0) + 4, rowOf (-40.0f));
    EXPECT_FALSE (nearlyEqual (reference.getPixelAt (diagramColumnOf (1000.0), rowOf (-40.0f)), spectrum, 40))
        << "the grid line is drawn over the spectrum";

    // Around the OpenGL badge mode 3 differs by intent.
    const juce::Rectangle<int> badge (stripWidth + 5, 5, 30, 9);

    // The same display switched from mode to mode (the other test builds one in mode 3).
    for (const int mode : { 1, 2, 3 })
    {
        SCOPED_TRACE ("render mode " + std::to_string (mode));
        d.setRenderMode (mode);
        ASSERT_TRUE (d.outputs.push (new Output (result)));
        d.newOutputAvailable();

        if (mode == 3 && ! runMessageLoopUntil ([&] { return d.frames.load() > 0; }))
            GTEST_SKIP() << "no OpenGL context";

        // In mode 3 the window shows the OpenGL picture once its badge is there.
        auto showsBadge = [&] (const juce::Image& capture)
        {
            return countPixels (capture, badge, [] (int, int, juce::Colour c) { return c.getBrightness() < 0.1f; }) > 100;
        };

        auto matchesReference = [&] (const juce::Image& capture)
        {
            if (mode == 3 && ! showsBadge (capture))
                return false;

            for (const auto& p : points)
                if (! nearlyEqual (capture.getPixelAt (p.x, p.y), reference.getPixelAt (p.x, p.y), 40))
                    return false;

            return true;
        };

        const auto capture = captureWhen (matchesReference);
        writeReviewImage (capture, "spectrum-diagram-on-screen-mode" + std::to_string (mode));
        ASSERT_EQ (capture.getBounds(), reference.getBounds());

        for (const auto& p : points)
            EXPECT_TRUE (nearlyEqual (capture.getPixelAt (p.x, p.y), reference.getPixelAt (p.x, p.y), 40))
                << p.what << " at " << p.x << ", " << p.y << ": " << capture.getPixelAt (p.x, p.y).toDisplayString (true)
                << " on screen, " << reference.getPixelAt (p.x, p.y).toDisplayString (true) << " painted";

        // Over the whole window only antialiasing may differ (and the badge in mode 3).
        const int differing = countPixels (capture, capture.getBounds(), [&] (int x, int y, juce::Colour c)
        {
            return ! (mode == 3 && badge.expanded (1).contains (x, y)) && ! nearlyEqual (c, reference.getPixelAt (x, y), 40);
        });
        EXPECT_LT (differing, capture.getWidth() * capture.getHeight() / 200);
        EXPECT_EQ (showsBadge (capture), mode == 3) << "the black OpenGL badge";
    }
}

TEST_F (SpectrumDiagramOnScreen, ARealMousePressOnTheUpButtonStepsTheRangeInOpenGLMode)
{
    PELMORA_REQUIRE_DISPLAY();
    const auto result = hillResult();
    auto& d = openWindow (3, result);

    if (! runMessageLoopUntil ([&] { return d.frames.load() > 0; }))
        GTEST_SKIP() << "no OpenGL context";

    const int right = stripWidth + width;
    const juce::Point<int> upButton (right - 11, 11);
    const juce::Point<int> buttonInside (right - 14, 11);   // beside the arrow
    const auto lineColour = diagram->getDiagramDisplay().scaleColour.getColour();

    auto showsReleasedButton = [&] (const juce::Image& c) { return ! nearlyEqual (c.getPixelAt (buttonInside.x, buttonInside.y), lineColour, 40); };

    // The rows where the track's middle differs from the same row beside the track (the
    // background and the dB lines run across both).
    auto trackRows = [&] (const juce::Image& c)
    {
        int rows = 0;

        for (int y = 24; y < height - 23; ++y)
            rows += nearlyEqual (c.getPixelAt (right - 10, y), c.getPixelAt (right - 20, y), 40) ? 0 : 1;

        return rows;
    };

    const auto before = captureWhen ([&] (const juce::Image& c) { return showsReleasedButton (c) && trackRows (c) == 0; });
    ASSERT_TRUE (showsReleasedButton (before));
    ASSERT_EQ (trackRows (before), 0);

    if (! moveScreenPointer (diagram->localPointToGlobal (upButton)))
        GTEST_SKIP() << "no XTest extension";

    // Pressed only once the diagram has seen the pointer arrive over the button.
    ASSERT_TRUE (moveScreenPointerOnto (*diagram, upButton)) << "the pointer arrived over the up button";
    ASSERT_TRUE (pressScreenPointer (true));
    const bool pressed = runMessageLoopUntil ([&] { return d.rangeStepper->stepDirection == 1; });
    EXPECT_TRUE (pressed) << "the press reached the up button";

    // Held, the button swaps its colours and the track with the range shows.
    const auto held = captureWhen ([&] (const juce::Image& c) { return ! showsReleasedButton (c) && trackRows (c) > 30; });
    writeReviewImage (held, "spectrum-diagram-on-screen-up-held");
    EXPECT_FALSE (showsReleasedButton (held)) << "the held button is filled in the line colour";
    EXPECT_GT (trackRows (held), 30) << "the track shows the range";

    EXPECT_TRUE (runMessageLoopUntil ([&] { return configuration.getDisplayMaxDb() >= -10.0f; }));
    ASSERT_TRUE (pressScreenPointer (false));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return d.rangeStepper->stepDirection == 0; })) << "the release arrived";

    const float maxDb = configuration.getDisplayMaxDb();
    EXPECT_GT (maxDb, -12.0f) << "the range moved up";
    EXPECT_FLOAT_EQ (maxDb - configuration.getDisplayMinDb(), 60.0f) << "and kept its width";

    // Released, the button shows as before, and the track goes once the indicator's time is up.
    const auto released = captureWhen ([&] (const juce::Image& c) { return showsReleasedButton (c) && trackRows (c) == 0; });
    writeReviewImage (released, "spectrum-diagram-on-screen-up-released");
    EXPECT_TRUE (showsReleasedButton (released));
    EXPECT_EQ (trackRows (released), 0) << "the track is gone";
}
} // namespace PelmoraTest
