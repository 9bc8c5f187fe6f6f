/*
 * Hands the processor to the scaling wrapper around the plug-in's editor and adds nothing of its
 * own.
 */
#include "editor/GUIWrapper.h"

GUIWrapper::GUIWrapper (juce::AudioProcessor& p) : QxLib::ScaleAbleAudioProcessEditorWrapper<VelkorAudioProcessorEditor> (p)
{
}

GUIWrapper::~GUIWrapper() = default;
