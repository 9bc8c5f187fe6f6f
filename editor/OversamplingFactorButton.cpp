#include "editor/OversamplingFactorButton.h"

#include "filterdesign/OverSamplingConfiguration.h"

namespace QxLib
{
OversamplingFactorButton::OversamplingFactorButton (OverSamplingConfiguration& configurationToUse,
                                                    QXAudioProcessor* processorToUse)
    : configuration (configurationToUse),
      processor (processorToUse)
{
    configuration.addChangeListener (this);
    updateButtonText();
}

OversamplingFactorButton::~OversamplingFactorButton()
{
    configuration.removeChangeListener (this);
}

void OversamplingFactorButton::updateButtonText()
{
    auto text = configuration.getFactorText (false);

    if (configuration.offlineFactor != 0)
        text << " | " << configuration.getFactorText (true);

    setButtonText (text);
}

void OversamplingFactorButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &configuration)
        updateButtonText();
}
} // namespace QxLib
