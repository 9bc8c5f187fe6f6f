// The frame around a spectrum display: a transparent diagram over the display that draws the
// logarithmic frequency grid and the dB grid, shows the frequency and level under the mouse,
// passes the mouse on to the display and draws the level-range control (two round buttons at the
// right edge and, while they are in use, a track with the selected range). The grid labels sit in
// two strips, dB values left and frequencies below the spectrum area; the diagram places the
// display in the area between them. With the display rendering through OpenGL the diagram is the
// frame its context covers, so the grid and the control are painted into the same picture. The
// equalizer's curve display draws the level-range control through paintLevelScale. Message thread
// only.
#pragma once

#include "gui/DiagramDisplay.h"
#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class DiagramWithAxes;
class SpectrumAnalyzerConfiguration;
class SpectrumAnalyzerThread;
class SpectrumDisplayComponent;

class SpectrumAnalyzerDiagram : public juce::Component
{
public:
    class DiagramDisplayForSpectrumAnalyzer;

    /** Width of the dB label strip left of the spectrum area and height of the frequency strip
        below it. */
    static constexpr int labelWidth = 30, labelHeight = 16;

    /** Frames the display (made a child of the diagram, under the grid) of the thread. */
    SpectrumAnalyzerDiagram (SpectrumDisplayComponent* display, SpectrumAnalyzerThread* analysisThread);
    ~SpectrumAnalyzerDiagram() override;

    void resized() override;
    /** Fills the label strips with the display's outer background. */
    void paint (juce::Graphics& g) override;

    /** The spectrum area: where the display and the grid lie, inside the label strips. */
    juce::Rectangle<int> getSpectrumArea() const;

    DiagramDisplayForSpectrumAnalyzer& getDiagramDisplay() const noexcept { return *diagramDisplay; }
    DiagramWithAxes& getAxes() const noexcept { return *axes; }
    SpectrumDisplayComponent* getDisplay() const noexcept { return display; }
    SpectrumAnalyzerThread* getAnalysisThread() const noexcept { return analysisThread; }

    /** Where the level-range control lies on a display of width x height: the two buttons, the
        track, and the top and height of the indicator of the configured range within it. */
    struct LevelScaleGeometry
    {
        juce::Rectangle<float> up, down, track;
        float rangeTop = 0.0f, rangeHeight = 0.0f;
    };

    static LevelScaleGeometry getLevelScaleGeometry (int width, int height,
                                                     const SpectrumAnalyzerConfiguration& configuration);

    /** The level-range control of a display of width x height in the colour: the two buttons,
        and while they are in use the track, the range indicator, the range values and
        "Auto Adjust". Needs no diagram. */
    static void paintLevelScale (juce::Graphics& g, int width, int height, juce::Colour colour,
                                 SpectrumDisplayComponent& display);

private:
    DiagramDisplayForSpectrumAnalyzer* diagramDisplay = nullptr;
    std::unique_ptr<DiagramWithAxes> axes;
    SpectrumDisplayComponent* display = nullptr;
    SpectrumAnalyzerThread* analysisThread = nullptr;
    SkinColourReference stripColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzerDiagram)
};

/** The transparent grid, read-out and level-range diagram over the spectrum display. */
class SpectrumAnalyzerDiagram::DiagramDisplayForSpectrumAnalyzer : public DiagramDisplay,
                                                                   public juce::ChangeListener
{
public:
    explicit DiagramDisplayForSpectrumAnalyzer (SpectrumAnalyzerDiagram& owner);
    ~DiagramDisplayForSpectrumAnalyzer() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    /** No read-out over the corner squares of the level-range buttons. */
    bool wantsReadout (const juce::MouseEvent& e) override;
    /** A grid line's label followed by "Hz" on its column, else the frequency ("1.234kHz", "523.25Hz"). */
    juce::String xValueToText (double value) override;
    /** A grid line's label followed by "dB" on its row, else the level with two decimals and "dB". */
    juce::String yValueToText (double value) override;
    void paintBackground (juce::Graphics&) override {}
    void paintUnderLines (juce::Graphics&) override {}
    void paintDiagram (juce::Graphics& g) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Rebuilds the grid from the display's frequency range and the configured level range. */
    void updateGrid();

    SkinColourReference scaleColour;
    double lnLowestFrequency = std::log (20.0), lnHighestFrequency = std::log (20000.0);

private:

    SpectrumAnalyzerDiagram& owner;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    juce::ChangeBroadcaster* skinBroadcaster = nullptr;
    juce::MouseListener* mouseTarget = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiagramDisplayForSpectrumAnalyzer)
};
} // namespace QxLib
