/*
 * Binds a slider to an AudioProcessorParameter in both directions. The constructor takes the
 * slider's range and its value texts from the parameter's concrete type, then moves the slider to
 * the parameter's value. sliderValueChanged converts the slider value to a normalised value and
 * sets the parameter. updateFromParameter, which also runs on the parameter's change messages,
 * moves the slider back without a notification. The drag start and end callbacks bracket each drag
 * as one host change gesture.
 */
#include "gui/ParameterSlider.h"

#include "processor/NumberText.h"

namespace QxLib
{
ParameterSlider::ParameterSlider (const juce::String& labelText, juce::AudioProcessorParameter* parameterToBind,
                                  int size, int position, juce::BorderSize<int> insets, const ColourIds& colours)
    : ParameterControlAbstract (labelText, size, position, insets, colours),
      slider (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight)),
      parameter (parameterToBind),
      intParameter (dynamic_cast<juce::AudioParameterInt*> (parameterToBind)),
      floatParameter (dynamic_cast<juce::AudioParameterFloat*> (parameterToBind)),
      choiceParameter (dynamic_cast<juce::AudioParameterChoice*> (parameterToBind))
{
    // Integer and choice parameters run the slider over their real values (for a choice parameter,
    // the index range), with an interval of 0. Every other parameter runs over the normalised
    // 0..1.
    if (intParameter != nullptr || choiceParameter != nullptr)
    {
        const auto& range = intParameter != nullptr ? intParameter->getNormalisableRange()
                                                    : choiceParameter->getNormalisableRange();
        slider->setRange (range.start, range.end, 0.0);
    }
    else
    {
        slider->setRange (0.0, 1.0, 0.0);
    }

    if (parameter != nullptr)
    {
        // Both texts go through the normalised value, because getText and getValueForText work on
        // it. 1024 is the maximum text length.
        textFromValue = [this] (double v) { return parameter->getText (sliderToNormalised (v), 1024); };
        valueFromText = [this] (const juce::String& text)
        {
            // A typed exponent too long for the framework's parser reads as a text that is no number.
            return normalisedToSlider (parameter->getValueForText (NumberText::isReadable (text) ? text : juce::String()));
        };
    }

    // The slider always calls these wrappers, so the public functions can be replaced or cleared
    // later and take effect without touching the slider.
    slider->textFromValueFunction = [this] (double v) { return textFromValue ? textFromValue (v) : juce::String (v); };
    slider->valueFromTextFunction = [this] (const juce::String& text)
    { return valueFromText ? valueFromText (text) : NumberText::toDouble (text); };

    updateFromParameter();
    slider->addListener (this);
    addAndMakeVisible (*slider);

    sliderListeners.addAndNotify (&getSkinStoreBroadcaster(), [this]
    {
        slider->setColour (juce::Slider::thumbColourId, controlColour.getColour());
        slider->setColour (juce::Slider::rotarySliderFillColourId, controlColour.getColour());
        slider->setColour (juce::Slider::trackColourId, controlSecondColour.getColour());
        slider->setColour (juce::Slider::rotarySliderOutlineColourId, controlSecondColour.getColour());
    });

    // Only a parameter that is also a change broadcaster pushes its changes back to the slider.
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (parameter))
        sliderListeners.add (broadcaster, [this] { updateFromParameter(); });
}

ParameterSlider::~ParameterSlider()
{
    // The slider listener and the subscriptions are removed before the slider itself is destroyed,
    // so no callback reaches a destroyed slider.
    slider->removeListener (this);
    sliderListeners.removeAll();
    slider.reset();
    textFromValue = nullptr;
    valueFromText = nullptr;
}

void ParameterSlider::layoutControl (juce::Rectangle<int> controlArea)
{
    slider->setBounds (controlArea);
}

float ParameterSlider::sliderToNormalised (double sliderValue) const
{
    // The int cast truncates toward zero: a slider value of 3.7 becomes 3 before it is mapped into
    // 0..1.
    if (intParameter != nullptr)
        return intParameter->getNormalisableRange().convertTo0to1 ((float) (int) sliderValue);

    if (choiceParameter != nullptr)
        return choiceParameter->getNormalisableRange().convertTo0to1 ((float) (int) sliderValue);

    return (float) sliderValue;
}

double ParameterSlider::normalisedToSlider (float normalised) const
{
    if (intParameter != nullptr)
        return intParameter->getNormalisableRange().convertFrom0to1 (normalised);

    if (choiceParameter != nullptr)
        return choiceParameter->getNormalisableRange().convertFrom0to1 (normalised);

    return normalised;
}

void ParameterSlider::updateFromParameter()
{
    if (intParameter != nullptr)
        slider->setValue (intParameter->get(), juce::dontSendNotification);
    else if (choiceParameter != nullptr)
        slider->setValue (choiceParameter->getIndex(), juce::dontSendNotification);
    else if (parameter != nullptr)
        slider->setValue (parameter->getValue(), juce::dontSendNotification);
}

void ParameterSlider::sliderValueChanged (juce::Slider*)
{
    const double v = slider->getValue();

    if (intParameter != nullptr || choiceParameter != nullptr)
    {
        // Example: with an integer range of 0..10, a slider at 3.7 while the parameter holds 3
        // gives n = 3 and returns early. At 4.0 it sets the normalised value 0.4 and notifies the
        // listeners.
        const int n = (int) v;
        const int current = intParameter != nullptr ? intParameter->get() : choiceParameter->getIndex();

        if (n == current)
            return;

        const auto& range = intParameter != nullptr ? intParameter->getNormalisableRange()
                                                    : choiceParameter->getNormalisableRange();
        const float x = range.convertTo0to1 (range.snapToLegalValue ((float) n));
        parameter->setValue (x);
        parameter->sendValueChangedMessageToListeners (x);
    }
    else if (floatParameter != nullptr)
    {
        const auto& range = floatParameter->getNormalisableRange();
        // The 0..1 slider value is mapped into the real range, snapped to a legal value and mapped
        // back. The slider is then moved silently to the snapped value, so it shows what the
        // parameter now holds.
        const float x = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 ((float) v)));
        parameter->setValue (x);
        parameter->sendValueChangedMessageToListeners (x);
        slider->setValue (x, juce::dontSendNotification);
    }
    else if (parameter != nullptr)
    {
        parameter->setValue ((float) v);
        parameter->sendValueChangedMessageToListeners ((float) v);
    }
}

void ParameterSlider::sliderDragStarted (juce::Slider*)
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void ParameterSlider::sliderDragEnded (juce::Slider*)
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}
} // namespace QxLib
