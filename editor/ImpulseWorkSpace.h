// The overview of the project's last rendered kernel, drawn over the whole component in the
// graphics context's current colour. The left category panel shows it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class ConvPluginMainFunctionalityAndData;
}

class ImpulseWorkSpace : public juce::Component
{
public:
    explicit ImpulseWorkSpace (QxLib::ConvPluginMainFunctionalityAndData* projectToShow);

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    QxLib::ConvPluginMainFunctionalityAndData* project;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImpulseWorkSpace)
};
