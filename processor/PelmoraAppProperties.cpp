/*
 * Builds the shared look-and-feel, makes it the default and registers the preset extension as
 * hidden; the destructor removes it as default, only while it still is, before deleting it.
 */
#include "processor/PelmoraAppProperties.h"

#include "gui/DefaultLookAndFeel.h"
#include "gui/QXLookAndFeel.h"

VelkorAudioProcessor::SharedResources::SharedResources()
    : lookAndFeel (std::make_unique<QxLib::QXLookAndFeel>())
{
    QxLib::installDefaultLookAndFeel (lookAndFeel.get());
    lookAndFeel->addHiddenFileExtension ("PelmoraPreset");
}

VelkorAudioProcessor::SharedResources::~SharedResources()
{
    // Components still on the desktop are told about the change before the object goes away.
    if (&juce::Desktop::getInstance().getDefaultLookAndFeel() == lookAndFeel.get())
        QxLib::installDefaultLookAndFeel (nullptr);

    lookAndFeel.reset();
}

// Only hands two fixed texts to the PluginProperties base.
VelkorAudioProcessor::PelmoraAppProperties::PelmoraAppProperties()
    : QxLib::PluginProperties ("Pelmora", "Orvane")
{
}

VelkorAudioProcessor::PelmoraAppProperties::~PelmoraAppProperties() = default;
