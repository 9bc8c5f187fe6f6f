// A product processor for editor tests: it answers with the application properties the test
// gives it (shared by every processor of the test, as the plug-in's are), with a preset-independent
// settings object, and with the version, size saving and OpenGL default the test sets. The
// fixture keeps a fresh settings file per test and reads back what reached the disk.
#pragma once

#include "processor/PluginProperties.h"
#include "processor/Settings.h"
#include "support/TestProductProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace PelmoraTest
{
class EditorTestProcessor : public TestProductProcessor
{
public:
    explicit EditorTestProcessor (QxLib::PluginProperties* propertiesToUse = nullptr) : properties (propertiesToUse) {}

    QxLib::PluginProperties* properties = nullptr;
    QxLib::PresetIndepenentState presetIndependentSettings;
    juce::String version { "1.0.109" };
    bool savesSize = false;
    bool openGLByDefault = false;

    /** Size limits the test editor reports when editorHasLimits is set. */
    juce::ComponentBoundsConstrainer editorLimits;
    bool editorHasLimits = false;

    /** Makes the test editor's renderer report a drawing failure. */
    bool failingRenderer = false;

    /** Gives the test editor a renderer that counts the frames it draws. */
    bool countingRenderer = false;

    QxLib::PluginProperties* getApplicationProperties() override { return properties; }
    bool savesEditorSize() override { return savesSize; }
    QxLib::Settings* getPresetIndependentSettings() override { return &presetIndependentSettings; }
    juce::String getVersion() override { return version; }
    bool openGLEnabledByDefault() override { return openGLByDefault; }
};

/** A fresh settings file for each test, with one application properties object on it. */
struct EditorSettingsFixture : ::testing::Test
{
    static constexpr const char* applicationName = "PelmoraEditorTest";

    void SetUp() override
    {
        QxLib::PluginProperties::chooseSettingsFile (applicationName, "Orvane").deleteFile();
        properties = std::make_unique<QxLib::PluginProperties> (applicationName, "Orvane");
    }

    void TearDown() override { properties.reset(); }

    juce::PropertiesFile& settings() { return properties->getPropertiesFile(); }

    /** The value the settings file on disk holds for the key, or "<absent>". */
    juce::String onDisk (const juce::String& key) const
    {
        const auto xml = juce::parseXML (properties->getPropertiesFile().getFile());

        if (xml != nullptr)
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");

        return "<absent>";
    }

    std::unique_ptr<QxLib::PluginProperties> properties;
};
} // namespace PelmoraTest
