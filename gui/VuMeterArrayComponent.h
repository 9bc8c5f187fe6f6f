// A row of bar meters, one per audio channel, with channel names, an optional dB scale, optional
// read-outs of the largest peak and RMS (click to reset) and a calibration menu whose choices live
// in a Settings object. The editor puts one row for the input and one for the output into its
// "Input" and "Output" frames and feeds them every 50 ms from the processor's VuMeterLevels:
//
//     inputMeters.setLevels (processor.getInputMeter(), processor.getTotalNumInputChannels());
//
// A plain click on the row sends its change message. Message thread only.
#pragma once

#include "gui/SkinColourReference.h"
#include "gui/VuMeterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
class ChannelNamesCallback;
class Settings;
class VuMeterLevels;

class VuMeterArrayComponent : public juce::Component,
                              public juce::ChangeListener,
                              public juce::ChangeBroadcaster
{
public:
    /** The fallback colour applies to names, read-outs and scale while the skin registers no
        colour for them; outputChannels chooses which names the channel-name source gives. */
    VuMeterArrayComponent (juce::Colour fallbackColour, bool outputChannels);
    ~VuMeterArrayComponent() override;

    /** Shows count meters (at most 500), creating missing ones named "1", "2", ...; meters beyond
        the count are hidden, never deleted. A count below 1 or equal to the current one is ignored. */
    void setNumChannels (int count);

    /** Appends one meter with the row's range and style (it shows once the count covers it). */
    void addMeter (const juce::String& name);

    /** The editor's timer call: as many meters as the record has active channels (the fallback
        when it has none), each meter set from its channel, a pending reset applied to the
        record's maxima, and the read-outs updated. */
    void setLevels (VuMeterLevels& levels, int fallbackChannels);

    /** Sets one meter from linear peak and hold gains and a mean square; ignored for an index
        without a meter. */
    void setChannelLevels (int index, float peakGain, float holdGain, float meanSquare);

    //==============================================================================
    /** Where the calibration choices are read and written (not owned; null switches the menu off).
        The row follows the settings' change messages and takes their current range and weighting
        at once. The settings must outlive the row or be replaced first. */
    void setSettings (Settings* newSettings);

    /** Shows the read-outs of the largest peak and RMS above the meters. */
    void setShowMax (bool shouldShow);
    void setShowScale (bool shouldShow);

    /** Draws the scale marks at or above 0 dB in the meters' red. */
    void setSplitScaleAtZero (bool shouldSplit);

    /** Packs the meters in groups of this many (values below 2: no groups). */
    void setGroupSize (int newGroupSize);

    /** The next three re-create the meters with the new style. */
    void setFlat (bool shouldBeFlat);
    void setClipIndicator (bool shouldIndicateClipping);
    void setDeviationBar (bool shouldShowDeviation);

    void setNamesOnTop (bool shouldBeOnTop);

    /** Space kept free above the row's content and taken from the meters' height below them. */
    void setOffsets (int top, int bottom);

    /** Where channel names come from (not owned, null for the meters' own names); it must outlive
        the row or be replaced first. */
    void setChannelNameSource (ChannelNamesCallback* source);

    //==============================================================================
    int getNumChannels() const noexcept { return numChannels; }
    int getNumMeters() const noexcept { return meters.size(); }
    VuMeterComponent* getMeter (int index) const noexcept { return meters[index]; }
    float getMinDb() const noexcept { return minDb; }
    float getMaxDb() const noexcept { return maxDb; }
    bool isSineWeighted() const noexcept { return sineWeighted; }
    juce::Rectangle<int> getReadoutArea() const noexcept { return readoutArea; }
    const juce::Path& getScalePath() const noexcept { return scalePath; }
    const juce::Path& getPositiveScalePath() const noexcept { return positiveScalePath; }
    const juce::Label& getResetLabel() const noexcept { return resetLabel; }
    const juce::Label& getMaxPeakTitle() const noexcept { return maxPeakTitle; }
    const juce::Label& getMaxPeakValue() const noexcept { return maxPeakValue; }
    const juce::Label& getMaxRmsTitle() const noexcept { return maxRmsTitle; }
    const juce::Label& getMaxRmsValue() const noexcept { return maxRmsValue; }

    /** The calibration menu with the items of the current settings ticked. */
    juce::PopupMenu createCalibrationMenu() const;

    /** What choosing an item of the calibration menu does (0, a dismissed menu, does nothing). */
    void calibrationMenuItemChosen (int itemId);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    /** Shows the calibration menu; the callback gets the chosen id (0 when dismissed) and is safe
        to call after the row has gone. */
    virtual void showCalibrationMenu (const juce::PopupMenu& menu, std::function<void (int)> callback);

private:
    std::unique_ptr<VuMeterComponent> createMeter (const juce::String& name) const;
    void recreateMeters();
    void readSettings();
    void applyColours();
    void layoutMeters (int w, int h);
    void rebuildScalePaths();
    void addScale (juce::Rectangle<int> space, bool labelled, bool ticksOnBothEdges);
    juce::String getChannelName (int index) const;

    bool splitScaleAtZero = false;
    int groupSize = 0;
    float minDb = -60.0f;
    float maxDb = 12.0f;
    int numChannels = 0;
    juce::OwnedArray<VuMeterComponent> meters;
    juce::Label resetLabel, maxPeakTitle, maxPeakValue, maxRmsTitle, maxRmsValue;
    bool showNames = true;
    int topOffset = 0;
    int bottomOffset = 0;
    int nameHeight = 16;
    SkinColourReference labelColour, scaleColour, positiveScaleColour;
    bool flat = false;
    bool showScale = false;
    ChannelNamesCallback* channelNames = nullptr;
    bool outputChannels;
    bool clipIndicator = false;
    bool deviationBar = false;
    juce::Path scalePath, positiveScalePath;
    Settings* settings = nullptr;
    bool showMax = false;
    bool resetRms = false, resetPeak = false;
    bool sineWeighted = false;
    juce::Rectangle<int> readoutArea;
    bool calibrationMenu = true;
    bool namesOnTop = false;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    float lastMaxPeakDb, lastMaxRmsDb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeterArrayComponent)
};
} // namespace QxLib
