// A DiagramDisplay framed by label strips on up to four sides. The strips carry the labels of the
// display's coordinate lines and a small triangle for every draggable line (key 0 or more);
// pressing in a strip grabs the nearest draggable line of that axis and dragging moves it (with
// the control key: every draggable line of the axis). While an x line is held a value bubble
// above the diagram shows its value. The display can live in an optional extra container that
// takes it over while the container is visible. The oversampling panel frames its filter kernel
// display with one. Message thread only.
#pragma once

#include "gui/DiagramDisplay.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <utility>

namespace QxLib
{
class DiagramWithAxes : public juce::Component,
                        public juce::ChangeListener,
                        public juce::ComponentListener
{
public:
    /** Takes the display (not null) and the optional extra container. A labelWidth of 0 switches
        off the left and right strips, a labelHeight of 0 the top and bottom strips. */
    DiagramWithAxes (std::unique_ptr<DiagramDisplay> display, std::unique_ptr<juce::Component> extraContainer,
                     int labelWidth, int labelHeight, bool topLabels, bool leftLabels, bool bottomLabels,
                     bool rightLabels);
    ~DiagramWithAxes() override;

    DiagramDisplay& getDisplay() const noexcept { return *display; }
    juce::Component* getExtraContainer() const noexcept { return extraContainer.get(); }

    /** The component's bounds less the strips that exist. */
    juce::Rectangle<int> getDiagramArea() const;

    void resized() override;
    void paint (juce::Graphics& g) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void componentVisibilityChanged (juce::Component& component) override;

    /** Shows the bubble with the grabbed x line's value above the line, or takes it off the
        desktop when nothing is grabbed. */
    void updateValueBubble();

    juce::BubbleMessageComponent& getValueBubble() noexcept { return valueBubble; }
    int getGrabbedLineKey() const noexcept { return grabbedLineKey; }
    bool isGrabbedOnYAxis() const noexcept { return grabbedOnYAxis; }

    bool hasTopLabels() const noexcept { return topLabels; }
    bool hasLeftLabels() const noexcept { return leftLabels; }
    bool hasBottomLabels() const noexcept { return bottomLabels; }
    bool hasRightLabels() const noexcept { return rightLabels; }

    /** Font height of the labels; 0 or less means min (labelWidth, labelHeight). */
    float labelFontHeight = -1.0f;

    /** The font the labels are written in. */
    juce::Font getLabelFont() const;

    /** Changes the width of the side strips (of those that exist) and lays the display out
        again, for a diagram whose labels grow and shrink. */
    void setLabelWidth (int newLabelWidth);
    int getLabelWidth() const noexcept { return labelWidth; }

private:
    void placeDisplay();
    void paintMarker (juce::Graphics& g, int shape, float t, juce::Colour colour) const;

    juce::BubbleMessageComponent valueBubble;
    std::unique_ptr<juce::Component> extraContainer;
    std::unique_ptr<DiagramDisplay> display;

    int labelWidth, labelHeight;
    bool topLabels, leftLabels, bottomLabels, rightLabels;

    int grabbedLineKey = -1;
    int grabbedLinePixel = 0;
    juce::Array<std::pair<int, int>> axisLinePixels;
    bool grabbedOnYAxis = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiagramWithAxes)
};
} // namespace QxLib
