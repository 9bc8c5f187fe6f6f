// The live view of one spectrum analysis thread. The thread pushes each result into the display's
// receiver FIFO; the display keeps only the newest and draws it in one of three ways: painted on
// the message thread (mode 1), painted into images by a worker thread of its own and blitted with
// an optional afterglow (mode 2), or rendered through OpenGL (mode 3). It hands the thread its
// geometry, lets the user drag a peak-focus range, reports clicks on peak labels, steps the level
// range while a corner button is held and starts and stops the thread with its own visibility.
// The spectrum diagram and the equalizer's curve display draw over it.
#pragma once

#include "analysis/BackgroundRenderingManager.h"
#include "analysis/SpectrumAnalyzerWorkModeModificator.h"
#include "analysis/SpectrumReciever.h"
#include "analysis/SpectrumPeakDetector.h"
#include "gui/LabColour.h"
#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace QxLib
{
class SpectrumAnalyzerConfiguration;

class SpectrumDisplayComponent : public SpectrumReciever,
                                 public juce::Component,
                                 public juce::ChangeListener,
                                 public juce::Timer,
                                 public juce::OpenGLRenderer,
                                 public juce::AsyncUpdater,
                                 public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void detectedPeakClicked (SpectrumDisplayComponent* display, float frequencyHz, float levelDb) = 0;
    };

    /** Everything a paint needs: the newest result with its head copied, the peaks of all
        channels, the derived colours, the glyph table and the timing. paintSpectrum runs on the
        message thread, the mode-2 worker or the OpenGL thread and uses no framework text. */
    struct RenderState
    {
        struct ChannelColour
        {
            juce::Colour fill, line;
            LabColour lab;
        };

        struct Glyph
        {
            juce::Path outline;
            float advance = 0.0f;
        };

        /** Smoothed paint durations of all displays, by key; guarded by its own short lock,
            since every display writes its entry from the thread it paints on. */
        struct PaintTimes
        {
            juce::CriticalSection lock;
            std::map<int, float> times;
        };

        RenderState();
        ~RenderState();

        /** Paints the current result into (0, 0, width, height) logical pixels. */
        void paintSpectrum (juce::Graphics& g, int width, int height);

        /** Draws text from the glyph table (juce::Justification flags). */
        void drawText (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                       float x, float y, float w, float h, int justification) const;

        void setScale (float s);
        float getInputPeakDb() const;
        /** The sum of the smoothed paint times of all displays (ms). */
        float totalPaintTime() const;
        /** This display's smoothed paint time (ms). */
        float ownPaintTime() const;
        void setOwnPaintTime (float milliseconds);

        /** Builds the outlines of printable ASCII from DejaVu Sans (message thread). */
        void buildGlyphTable();

        /** The first line of a peak label: "440Hz", "1.23kHz". */
        static juce::String frequencyText (float logFrequency);
        /** The second line: the note name, a space and the cents. */
        static juce::String noteText (float logFrequency);
        /** A pixel position limited to 0 .. size before it becomes an int (0 for NaN): a peak far
            outside the display, or a level range of almost no height, gives positions beyond any
            int. */
        static int clampedPixel (float position, int size);

        PaintTimes* paintTimes = nullptr;
        int paintTimeKey = 0;
        std::atomic<float> renderRatio { 1.0f };
        SpectrumAnalyzerThread* analysisThread = nullptr;
        std::unique_ptr<SpectrumAnalyzerAbstract::Output> output;

        int displayWidth = 0, displayHeight = 0, numChannels = 0, numPeaks = 0;
        float maxLevelDb = -10000.0f, inputPeakDb = -10000.0f, displayMinDb = -120.0f, displayMaxDb = 0.0f;
        bool fadingIn = true;

        std::vector<SpectrumPeakDetector::Peak> peaks;
        juce::int64 lastPaintTime = 0;
        float framePeriod = 40.0f;
        double lowestFrequency = 20.0, highestFrequency = 20000.0;
        float brightnessUsed = -1.0f;
        juce::Colour backgroundTopColour, backgroundBottomColour;
        juce::Colour midColour, holdColour;
        std::vector<ChannelColour> channelColours;
        std::vector<juce::Colour> labelTextColours;
        std::atomic<bool> coloursDirty { true };
        juce::String statisticsText;
        float cpuLoad = 0.0f;
        float scale = 1.0f;
        juce::CriticalSection mainLock, valuesLock;
        juce::Font statisticsFont;
        juce::Font glyphFont;
        std::vector<Glyph> glyphs;
        // The fonts of the labels, the focus band and the OpenGL badge, made once on the message
        // thread so that the render threads only read their heights.
        juce::Font labelFont, focusFont, badgeFont;

    private:
        void rebuildColoursIfNeeded (const SpectrumAnalyzerConfiguration& configuration, int channels);
        void paintAreas (juce::Graphics& g, const SpectrumAnalyzerConfiguration& configuration);
        void paintPeakLabels (juce::Graphics& g, int width, int height, const DisplayTransformer& transformer,
                              float minDb, float maxDb);

        JUCE_DECLARE_NON_COPYABLE (RenderState)
    };

    /** Steps "DisplayMinDb" and "DisplayMaxDb" together while a corner button is held, and lets
        the range follow the loudest level when "AutoAdjustMinMaxDbID" is on. The level-range
        control reads its flags. Message thread. */
    class RangeStepper : private juce::Timer
    {
    public:
        explicit RangeStepper (SpectrumDisplayComponent& owner);
        ~RangeStepper() override;

        /** One step: the held direction moves the range by stepDb, the show counter is refreshed
            or counted down, and the auto adjustment follows the head's loudest level. When the
            flags change what the control shows, the display repaints the control's area. */
        void step();

        int stepDirection = 0;
        bool upFlag = false, downFlag = false, autoAdjustFlag = false;
        int showCounter = 0;

        static constexpr float stepDb = 1.0f;
        static constexpr int intervalMs = 50;
        static constexpr int showSteps = 20;   // the indicator stays about a second after release
        static constexpr int controlWidth = 117; // from the "Auto Adjust" label to the right edge

    private:
        /** The strip at the right edge of a display of width x height where the level-range
            control draws its buttons, track and labels. */
        static juce::Rectangle<int> getControlArea (int width, int height);
        void advance();
        void timerCallback() override { step(); }
        SpectrumDisplayComponent& owner;
    };

    /** A display of the thread's results in the render mode (1 direct, 2 images, 3 OpenGL).
        With threadControl the display starts the thread when shown and stops it when hidden. */
    SpectrumDisplayComponent (SpectrumAnalyzerThread& thread, int renderModeToUse = 1, bool threadControl = true,
                              bool withLevelRangeControls = true, bool withRangeValues = true);
    ~SpectrumDisplayComponent() override;

    void newOutputAvailable() override;

    /** Takes the newest result into the render state; false when there was none. */
    bool fetchLatestOutput (const juce::String& statisticsSuffix);

    void requestRepaint();
    void setRenderMode (int mode);
    int getRenderMode() const noexcept { return renderMode.load(); }

    /** In mode 3 the OpenGL context shows its picture in a window of its own over the component
        it is attached to, which hides whatever the message thread paints there. A component that
        holds this display and draws over it (the spectrum diagram) names itself the frame: the
        context is then attached to the frame, the spectrum is rendered into the display's area of
        it and the frame's components are painted over the spectrum into the same picture. Without
        a frame (nullptr, the default) the context is attached to the display itself. The frame
        must contain the display and set nullptr again before it goes. */
    void setOpenGLFrame (juce::Component* frame);
    /** The component the context is attached to in mode 3: the frame, or this display. */
    juce::Component& getOpenGLTarget() noexcept;
    bool isOverCornerButton (juce::Point<int> point) const;

    /** The peak label under the mouse: its log frequency and level. */
    bool findDetectedPeakAt (int width, int height, const juce::MouseEvent& e, float& outLogFrequency, float& outLevel);
    /** The log frequency of the peak nearest to logFrequency, -1 without peaks. */
    float findNearestDetectedPeak (float logFrequency);

    void copySkinColours();

    /** Fills the clip region with top when both colours are equal, else a vertical gradient. */
    static void fillVerticalGradient (juce::Graphics& g, int width, int height, juce::Colour top, juce::Colour bottom);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    SpectrumAnalyzerConfiguration& getConfiguration() const;

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    // juce::OpenGLRenderer
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override;
    void openGLContextClosing() override {}

    void handleAsyncUpdate() override;
    void run() override;

    static constexpr int timerIntervalMs = 500;

    bool showRangeValues = true;
    bool levelRangeControls = true;
    BackgroundRenderingManager renderManager;
    RenderState renderState;
    std::unique_ptr<RangeStepper> rangeStepper;
    juce::Array<Listener*> listeners;
    bool controlsThread = true;
    float frameAccumulator = 0.0f;
    int repaintInset = 0;
    SkinColourReference backgroundTop, backgroundBottom;
    juce::ChangeBroadcaster* skinBroadcaster = nullptr;
    std::atomic<int> renderMode { 1 };
    bool constructed = false; // the worker is never started from the constructor (see there)
    std::atomic<bool> renderingOpenGL { false };
    juce::OpenGLContext openGLContext;

private:
    /** Keeps the display's place in the frame up to date for the OpenGL thread. */
    struct FrameWatcher : juce::ComponentListener
    {
        explicit FrameWatcher (SpectrumDisplayComponent& d) : display (d) {}
        void componentMovedOrResized (juce::Component&, bool, bool) override { display.updateOpenGLArea(); }
        SpectrumDisplayComponent& display;
    };

    void attachOpenGLContext();
    void detachOpenGLContext();
    void updateOpenGLArea();

    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    juce::CriticalSection contextLock;
    std::atomic<int> componentWidth { 0 }, componentHeight { 0 };
    juce::Component::SafePointer<juce::Component> openGLFrame;
    FrameWatcher frameWatcher { *this };
    // The display's place in the frame and the frame's size, in logical pixels (the whole
    // display and its own size without a frame).
    std::atomic<int> areaX { 0 }, areaY { 0 }, frameWidth { 0 }, frameHeight { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumDisplayComponent)
};
} // namespace QxLib
