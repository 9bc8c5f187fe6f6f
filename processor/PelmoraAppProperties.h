// The plug-in's application properties: the shared settings file plus the process-wide default
// look-and-feel. Every processor instance holds it through a juce::SharedResourcePointer, so the
// first instance creates it and the last one deletes it.
#pragma once

#include <memory>

#include "processor/PluginProperties.h"
#include "processor/VelkorAudioProcessor.h"

namespace QxLib
{
class QXLookAndFeel;
}

/** Holds the process-wide default look-and-feel while any processor exists. */
class VelkorAudioProcessor::SharedResources
{
public:
    /** Creates the look-and-feel and makes it the framework's default. */
    SharedResources();

    /** Removes the default look-and-feel from the desktop first, then destroys it. */
    virtual ~SharedResources();

    QxLib::QXLookAndFeel& getLookAndFeel() noexcept { return *lookAndFeel; }

private:
    std::unique_ptr<QxLib::QXLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (SharedResources)
};

class VelkorAudioProcessor::PelmoraAppProperties : public QxLib::PluginProperties
{
public:
    PelmoraAppProperties();
    ~PelmoraAppProperties() override;

    SharedResources sharedResources;

    JUCE_DECLARE_NON_COPYABLE (PelmoraAppProperties)
};
