// Shared by the file location, arrangement and selector tests: a callback with a settable default
// folder and a temporary folder tree that is removed after each test.
#pragma once

#include <gtest/gtest.h>

#include "processor/FileAccessCallback.h"
#include "support/NonUtf8Names.h"

#include <juce_core/juce_core.h>

namespace PelmoraTest
{
struct FolderCallback : QxLib::FileAccessCallback
{
    FolderCallback (juce::String folderPath, juce::String keyText) : folder (std::move (folderPath)), key (keyText) {}

    juce::String getDefaultFolder() override { return folder; }
    juce::Identifier getUserFolderKey() override { return key; }

    juce::String folder;
    juce::Identifier key;
};

struct TempTree : ::testing::Test
{
    juce::File root;

    void SetUp() override
    {
        // A name of its own, since test programs may run side by side.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("pelmora-files-" + juce::Uuid().toDashedString());
        ASSERT_FALSE (root.exists());
        ASSERT_TRUE (root.createDirectory());
    }

    // Whatever the names: the framework's listings leave out those that are not UTF-8.
    void TearDown() override { removeRawTree (root); }

    /** An empty regular file at the path below the root, with its folders. */
    juce::File makeFile (const juce::String& relative)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        return f;
    }

    juce::String path (const juce::String& relative) const { return root.getChildFile (relative).getFullPathName(); }
};
} // namespace PelmoraTest
