#include "editor/QXAudioProcessorEditor.h"

#include "processor/QXAudioProcessor.h"

namespace QxLib
{
QXAudioProcessorEditor::QXAudioProcessorEditor (juce::AudioProcessor& processorToEdit)
    : processor (dynamic_cast<QXAudioProcessor*> (&processorToEdit))
{
}
} // namespace QxLib
