// A fresh shared skin store for each test (nothing else in the test program holds one), with a
// listener on its editor broadcaster to see whether an operation notified.
#pragma once

#include <gtest/gtest.h>

#include "gui/SkinStoreInternal.h"
#include "processor/SkinColourIdentifiers.h"

using QxLib::SkinDb::SkinStoreInternal;
namespace Ids = QxLib::SkinColourIds;

namespace PelmoraTest
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct SkinStoreFixture : ::testing::Test
{
    juce::SharedResourcePointer<SkinStoreInternal> store;
    ChangeCounter editor;

    void SetUp() override
    {
        ASSERT_EQ (store->getNumEntries(), 102) << "the store was not fresh";
        store->addChangeListener (&editor);
    }

    void TearDown() override { store->removeChangeListener (&editor); }

    /** Delivers pending change messages and tells whether the store notified since the last call. */
    bool notified()
    {
        const int before = editor.count;
        store->dispatchPendingMessages();
        return editor.count > before;
    }

    const juce::Identifier unregistered { "Not_A_Registered_Colour" };
};
} // namespace PelmoraTest

using PelmoraTest::SkinStoreFixture;
