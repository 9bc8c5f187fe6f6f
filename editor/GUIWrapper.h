// The plug-in's editor as the host sees it: the product editor inside the scaling wrapper.
#pragma once

#include "editor/ScaleAbleAudioProcessEditorWrapper.h"
#include "editor/VelkorAudioProcessorEditor.h"

class GUIWrapper final : public QxLib::ScaleAbleAudioProcessEditorWrapper<VelkorAudioProcessorEditor>
{
public:
    explicit GUIWrapper (juce::AudioProcessor& p);
    ~GUIWrapper() override;
};
