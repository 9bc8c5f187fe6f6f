#include "editor/MainCategroies.h"

#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "processor/SkinColourIdentifiers.h"

MainCategroies::MainCategroies (QxLib::ConvPluginMainFunctionalityAndData* projectToEdit, VelkorAudioProcessorEditor* owningEditor)
    : QxLib::CategoryArrangerComponent (3, QxLib::SkinColourReference (QxLib::SkinColourIds::Tabs_Left_Background_Colour), juce::String()),
      project (projectToEdit),
      editor (owningEditor)
{
}

MainCategroies::~MainCategroies() = default;

void MainCategroies::requestEngineRebuild()
{
    if (project != nullptr)
        project->requestRebuild (false);
}
