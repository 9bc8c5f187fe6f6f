/*
 * Draws the project's last kernel thumbnail over the whole component; nothing is drawn without a
 * project or a thumbnail.
 */
#include "editor/ImpulseWorkSpace.h"

#include "audiopool/ConvPluginMainFunctionalityAndData.h"

ImpulseWorkSpace::ImpulseWorkSpace (QxLib::ConvPluginMainFunctionalityAndData* projectToShow) : project (projectToShow)
{
}

void ImpulseWorkSpace::paint (juce::Graphics& g)
{
    if (project == nullptr)
        return;

    if (const auto thumbnail = project->getKernelThumbnail())
        thumbnail->drawChannels (g, getWidth(), getHeight(), 1.0f, 0.0f, true, -1, 80.0f, 0.0f, 1.0f);
}
