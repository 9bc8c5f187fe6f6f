// A labelled slider bound to one host parameter of a processor. Moving the slider sets the
// parameter and tells its listeners (the host among them); a drag is one change gesture.
// Integer and choice parameters are set only when the slider crosses to another whole value,
// float parameters snap to their legal values. Message thread only.
#pragma once

#include "gui/ParameterControlAbstract.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace QxLib
{
class ParameterSlider : public ParameterControlAbstract,
                        public juce::Slider::Listener
{
public:
    /** Binds a horizontal slider (value box on the right) to the parameter, or to none. The
        slider runs over the parameter's range for an integer parameter, over the choice indices
        for a choice parameter and over 0..1 (the normalised value) for any other parameter, and
        starts at the parameter's current value. The parameter must outlive the slider. */
    ParameterSlider (const juce::String& labelText, juce::AudioProcessorParameter* parameter, int labelSize = 80,
                     int labelPosition = labelLeft, juce::BorderSize<int> controlInsets = {},
                     const ColourIds& colours = getDefaultColourIds());

    /** Stops listening to the slider, then removes its change subscriptions. */
    ~ParameterSlider() override;

    /** The slider gets the control area. */
    void layoutControl (juce::Rectangle<int> controlArea) override;

    /** Hands the slider's value to the bound parameter (see the class comment). */
    void sliderValueChanged (juce::Slider*) override;

    /** Begins the bound parameter's change gesture. */
    void sliderDragStarted (juce::Slider*) override;

    /** Ends the bound parameter's change gesture. */
    void sliderDragEnded (juce::Slider*) override;

    /** Moves the slider to the bound parameter's current value without telling the parameter.
        Runs after every change message of a parameter that is a change broadcaster. */
    void updateFromParameter();

    juce::Slider& getSlider() noexcept { return *slider; }
    juce::AudioProcessorParameter* getParameter() const noexcept { return parameter; }

    /** The text of the value box for a slider value, and the slider value for a typed text.
        Both start as the bound parameter's own texts; the owner may replace them (then call
        getSlider().updateText()). Empty functions give the slider's plain number texts. */
    std::function<juce::String (double)> textFromValue;
    std::function<double (const juce::String&)> valueFromText;

private:
    /** The normalised parameter value for a slider value, and back. */
    float sliderToNormalised (double sliderValue) const;
    double normalisedToSlider (float normalised) const;

    std::unique_ptr<juce::Slider> slider;
    ScopedChangeListener sliderListeners;
    juce::AudioProcessorParameter* parameter = nullptr;
    juce::AudioParameterInt* intParameter = nullptr;
    juce::AudioParameterFloat* floatParameter = nullptr;
    juce::AudioParameterChoice* choiceParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
} // namespace QxLib
