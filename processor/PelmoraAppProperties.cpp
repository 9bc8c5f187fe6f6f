#include "processor/PelmoraAppProperties.h"

#include "gui/QXLookAndFeel.h"

VelkorAudioProcessor::SharedResources::SharedResources()
    : lookAndFeel (std::make_unique<QxLib::QXLookAndFeel>())
{
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());
    lookAndFeel->addHiddenFileExtension ("PelmoraPreset");
}

VelkorAudioProcessor::SharedResources::~SharedResources()
{
    // Components still on the desktop are told about the change before the object goes away.
    auto& desktop = juce::Desktop::getInstance();
    if (&desktop.getDefaultLookAndFeel() == lookAndFeel.get())
        desktop.setDefaultLookAndFeel (nullptr);

    lookAndFeel.reset();
}

VelkorAudioProcessor::PelmoraAppProperties::PelmoraAppProperties()
    : QxLib::PluginProperties ("Pelmora", "Orvane")
{
}

VelkorAudioProcessor::PelmoraAppProperties::~PelmoraAppProperties() = default;
