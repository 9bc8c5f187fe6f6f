// The editor the plug-in gives the host: the scaling wrapper around the plug-in's editor, with
// nothing of its own. VelkorAudioProcessor::createEditor returns one; the host deletes it.
#pragma once

#include "editor/ScaleAbleAudioProcessEditorWrapper.h"

class VelkorAudioProcessor;
class VelkorAudioProcessorEditor;

class GUIWrapper final : public QxLib::ScaleAbleAudioProcessEditorWrapper<VelkorAudioProcessorEditor>
{
public:
    /** Defined next to the plug-in's editor, which must be complete there. */
    explicit GUIWrapper (VelkorAudioProcessor& processor);
    ~GUIWrapper() override;
};
