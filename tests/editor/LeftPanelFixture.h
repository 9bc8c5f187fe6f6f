// A processor with its editor window for the left panel's tests: the panel, its project, the
// engine's rebuild count, the number of impulse channels the processor is created with, and
// snapshots written as PNG files when PELMORA_SNAPSHOT_DIR names a folder.
#pragma once

#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "editor/FilesAndPresets.h"
#include "editor/MainCategroies.h"
#include "editor/VelkorAudioProcessorEditor.h"
#include "processor/PelmoraAppProperties.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace PelmoraTest
{
/** Sets "max_ir_channels" for processors created while it lives, then removes it again. */
struct ScopedImpulseChannelSetting
{
    explicit ScopedImpulseChannelSetting (int channels) { file().setValue ("max_ir_channels", channels); }
    ~ScopedImpulseChannelSetting() { file().removeValue ("max_ir_channels"); }

    juce::PropertiesFile& file() { return properties->getPropertiesFile(); }

    juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> properties;
};

/** Writes the image as NAME.png into PELMORA_SNAPSHOT_DIR when that is set. */
inline void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto* dir = std::getenv ("PELMORA_SNAPSHOT_DIR");

    if (dir == nullptr || ! juce::File::isAbsolutePath (dir))
        return;

    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

struct LeftPanelFixture : ::testing::Test
{
    /** A processor (prepared at 48 kHz in blocks of 512 unless told otherwise) and its editor. */
    void open (bool prepared = true)
    {
        close();
        processor = std::make_unique<VelkorAudioProcessor>();

        if (prepared)
            processor->prepareToPlay (48000.0, 512);

        editor = std::make_unique<VelkorAudioProcessorEditor> (*processor);
        deliverPendingMessages();
    }

    void SetUp() override { open(); }

    void TearDown() override { close(); }

    void close()
    {
        editor.reset();

        if (processor != nullptr)
            processor->releaseResources();

        processor.reset();
    }

    /** Puts the editor into a window of its own, so that mouse events can come through its peer;
        null when no window could be made. The screen's pointer is parked away from the window
        first, so that no event of the real pointer mixes with the test's own. */
    juce::ComponentPeer* showInWindow()
    {
        parkScreenPointer();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        return editor->getPeer();
    }

    MainCategroies& panel() { return *editor->getMainCategories(); }
    QxLib::ConvPluginMainFunctionalityAndData& project() { return processor->getProject(); }
    FilesAndPresets& rightPanel() { return *editor->getFilesAndPresets(); }

    void select (int categoryId)
    {
        panel().selectCategory (categoryId);
        deliverPendingMessages();
    }

    int rebuildCount() { return project().getContainer().getStatus().rebuildCount; }

    /** True when the engine was rebuilt after a count of before (false only past the hang bound). */
    bool rebuiltSince (int before)
    {
        return runMessageLoopUntil ([&] { return rebuildCount() > before && ! project().getContainer().getStatus().building; });
    }

    QxLib::ZConvParameter routing()
    {
        const juce::ScopedLock sl (project().getProjectLock());
        return project().getRoutingParameter();
    }

    std::unique_ptr<VelkorAudioProcessor> processor;
    std::unique_ptr<VelkorAudioProcessorEditor> editor;
};
} // namespace PelmoraTest
