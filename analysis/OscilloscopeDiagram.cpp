/*
 * Lays out an oscilloscope view: a display inside an axis frame, two zoom bars, a peak readout, a
 * freeze toggle and an options menu. The zoom bars are bound both ways to the state's zoom
 * settings. A timer refreshes the peak label. The frame's label strip widens to fit the y-axis
 * labels whenever the display reports new scales. A window hosts the view and hides it on close.
 */
#include "analysis/OscilloscopeDiagram.h"

#include "gui/ScaleValue.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>

namespace QxLib
{
OscilloscopeDiagram::OscilloscopeDiagram (OscilloscopeState& stateToShow)
    : state (stateToShow),
      horizontalZoomBar (true, 8, SkinColourIds::Diagram_Marker),
      verticalZoomBar (false, 8, SkinColourIds::Diagram_Marker)
{
    // The frame takes ownership of the display; the raw pointer stays valid as long as the frame
    // lives.
    auto owned = std::make_unique<OscilloscopeDisplay> (state);
    display = owned.get();
    frame = std::make_unique<DiagramWithAxes> (std::move (owned), nullptr, labelWidth, labelHeight, true, true, true,
                                               false);
    display->onScalesChanged = [this] { fitLabelStrip(); };

    addAndMakeVisible (*frame);
    addAndMakeVisible (horizontalZoomBar);
    addAndMakeVisible (verticalZoomBar);
    addAndMakeVisible (peakLabel);
    addAndMakeVisible (freezeButton);
    addAndMakeVisible (optionsButton);

    peakLabel.setColour (juce::Label::textColourId,
                         juce::SharedResourcePointer<SkinDb::SkinStoreInternal>()->getColour (
                             SkinColourIds::FlatDesign_Text, juce::Colours::black, true));

    freezeButton.setClickingTogglesState (true);
    freezeButton.setToggleState (state.frozen, juce::dontSendNotification);
    buttonListener.add (&freezeButton, [this] { state.frozen = freezeButton.getToggleState(); });
    buttonListener.add (&optionsButton, [this] { showOptionsMenu(); });

    bindZoomBar (horizontalZoomBar, state.horizontalZoom);
    bindZoomBar (verticalZoomBar, state.verticalZoom);

    // One immediate update, so the label shows a value before the first tick.
    timerCallback();
    startTimer (labelTimerPeriodMs);
}

OscilloscopeDiagram::~OscilloscopeDiagram()
{
    // The callback and listeners are detached first, because their lambdas capture this and
    // references to the bars and settings.
    display->onScalesChanged = nullptr;
    stopTimer();
    zoomListener.removeAll();
    changeListener.removeAll();
    buttonListener.removeAll();
}

void OscilloscopeDiagram::readZoomBar (ZoomBar& bar, const Settings& settings)
{
    const auto range = ZoomBar::readZoomRange (settings);
    bar.start = range.start;
    bar.end = range.end;
}

void OscilloscopeDiagram::bindZoomBar (ZoomBar& bar, Settings& settings)
{
    readZoomBar (bar, settings);

    // A setting is written only when it differs from the value cast to float, so an unchanged bar,
    // including one just read back from the settings, writes nothing.
    const auto write = [&bar, &settings]
    {
        const double start = bar.start.getValue(), end = bar.end.getValue();

        if (settings.getDouble (ZoomBar::zoomStartPositionId(), 0.0) != (float) start)
            settings.setFloat (ZoomBar::zoomStartPositionId(), (float) start);

        if (settings.getDouble (ZoomBar::zoomEndPositionId(), 1.0) != (float) end)
            settings.setFloat (ZoomBar::zoomEndPositionId(), (float) end);
    };

    zoomListener.add (bar.start, write);
    zoomListener.add (bar.end, write);

    // A replaced state (a restored setting) moves the bar.
    changeListener.add (&settings.stateReplacedBroadcaster, [this, &bar, &settings] { readZoomBar (bar, settings); });
}

void OscilloscopeDiagram::resized()
{
    const int w = getWidth(), h = getHeight();
    // Fixed margins: 25 px left for the vertical bar, 40 px on top for the button row, 25 px below
    // for the horizontal bar.
    frame->setBounds (25, 40, w - 30, h - 65);

    // The plot area is relative to the frame, so the frame's position is added to align the zoom
    // bars in this component.
    const auto plot = frame->getDiagramArea() + frame->getPosition();
    horizontalZoomBar.setBounds (plot.getX(), h - 20, plot.getWidth(), 15);
    verticalZoomBar.setBounds (5, plot.getY(), 15, plot.getHeight());

    freezeButton.setBounds (w - 65, 0, 20, 20);
    optionsButton.setBounds (w - 40, 0, 20, 20);
    peakLabel.setBounds (0, 0, w - 65, 20);
}

void OscilloscopeDiagram::fitLabelStrip()
{
    const auto font = frame->getLabelFont();
    float widest = 0.0f;

    for (const auto* line : display->lines)
        if (line->yAxis && line->showLabel && line->labelAtStart)
            widest = juce::jmax (widest, font.getStringWidthFloat (line->label));

    // The frame writes a label into the strip less a tenth of its width; one pixel spare.
    const int needed = (int) std::ceil (widest) + 1;
    int width = labelWidth;

    // Example: 50 px of text needs a strip of 55, since 55 − 55/10 = 50. The strip starts from
    // labelWidth, so it is never narrower.
    while (width - width / 10 < needed)
        ++width;

    // Only a changed width triggers a new layout, so repeated scale callbacks cost nothing more.
    if (width != frame->getLabelWidth())
    {
        frame->setLabelWidth (width);
        resized();
    }
}

void OscilloscopeDiagram::timerCallback()
{
    const float peak = display->getRenderer().getPeak();
    // The peak is shown linearly with five decimals and again as decibel text.
    peakLabel.setText ("Max: " + juce::String (peak, 5) + "   " + ScaleValue::fromGain (peak).toDecibelText(),
                       juce::dontSendNotification);
}

void OscilloscopeDiagram::showOptionsMenu()
{
    auto& settings = state.displaySettings;
    const int shown = settings.getShowSingleChannel();
    const int numChannels = juce::jmax (1, display->getRenderer().getNumChannels());

    juce::PopupMenu menu;
    // Logarithmic can be toggled only while a single channel is shown; channel items are numbered
    // from 1 for the user.
    menu.addItem (logarithmicItem, "Logarithmic", shown != -1,
                  settings.getBool (AudioThumbnailSettings::logarithmicId(), AudioThumbnailSettings::defaultLogarithmic));
    menu.addSeparator();
    menu.addItem (allChannelsItem, "All channels", true, shown == -1);

    for (int ch = 0; ch < numChannels; ++ch)
        menu.addItem (firstChannelItem + ch, "Channel " + juce::String (ch + 1), true, shown == ch);

    // The menu answers later; SafePointer discards the result if the diagram was deleted
    // meanwhile.
    juce::Component::SafePointer<OscilloscopeDiagram> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->menuItemChosen (result);
                        });
}

void OscilloscopeDiagram::menuItemChosen (int itemId)
{
    auto& settings = state.displaySettings;

    // Logarithmic flips the stored flag; channel items map back to zero-based indexes, and −1
    // means all channels.
    if (itemId == logarithmicItem)
        settings.setBool (AudioThumbnailSettings::logarithmicId(),
                          ! settings.getBool (AudioThumbnailSettings::logarithmicId(),
                                              AudioThumbnailSettings::defaultLogarithmic));
    else if (itemId == allChannelsItem)
        settings.setInt (AudioThumbnailSettings::showSingleChannelId(), -1);
    else if (itemId >= firstChannelItem)
        settings.setInt (AudioThumbnailSettings::showSingleChannelId(), itemId - firstChannelItem);
}

//==============================================================================
OscilloscopeWindow::OscilloscopeWindow (OscilloscopeState& state)
    : juce::DocumentWindow ("Oscilloscope", juce::Colour (0xFFE7E7E7), juce::DocumentWindow::closeButton)
{
    // The window owns the diagram and keeps its own size rather than the content's.
    setContentOwned (new OscilloscopeDiagram (state), false);
    setResizable (true, false);
    centreWithSize (600, 400);
}

void OscilloscopeWindow::closeButtonPressed()
{
    // Hiding keeps the diagram and its state for reopening.
    setVisible (false);
}
} // namespace QxLib
