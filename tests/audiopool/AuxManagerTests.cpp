#include "audiopool/AuxManager.h"

#include "processor/Identifiers.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace QxLib;

TEST (AuxManager, SendNamesAreMadeUnique)
{
    AuxManager<float> manager;
    const juce::StringArray names { "L", "R" };

    struct Case
    {
        const char* requested;
        const char* expected;
    };

    const Case cases[] = { { "Bus", "Bus" }, { "Bus", "Bus (1)" }, { "Bus", "Bus (2)" }, { "", "no name" }, { "", "no name (1)" } };
    juce::ReferenceCountedArray<AuxSend<float>> held;

    for (const auto& c : cases)
    {
        auto send = manager->createSend (c.requested, 2, 512, names);
        ASSERT_NE (send, nullptr);
        EXPECT_EQ (send->getDisplayName(), c.expected);
        held.add (send);
    }

    EXPECT_EQ (manager->getNumSends(), 5);

    // Ids are unique; a send whose id is taken is refused.
    for (int i = 1; i < held.size(); ++i)
        EXPECT_NE (held[i]->getId(), held[i - 1]->getId());

    EXPECT_EQ (manager->addSend (new AuxSend<float> (held[0]->getId(), "Other", 2, 512, names)), nullptr);
    EXPECT_TRUE (manager->containsSendWithId (held[0]->getId()));
    EXPECT_EQ (manager->getNumSends(), 5);

    // Names are unique only at creation; a dropped send frees its name.
    held.remove (1);
    EXPECT_EQ (manager->createSend ("Bus", 2, 512, names)->getDisplayName(), "Bus (1)");
}

TEST (AuxManager, RegistryLivesAsLongAsItsHandles)
{
    ASSERT_FALSE (AuxManager<float>::registryExists());

    {
        auto first = std::make_unique<AuxManager<float>>();
        AuxSend<float>::Ptr send = (*first)->createSend ("Bus", 1, 64, {});

        {
            AuxManager<float> second;
            EXPECT_EQ (&second.get(), &first->get());
            EXPECT_EQ (second->getNumSends(), 1);
            EXPECT_FALSE (AuxManager<double>::registryExists());
        }

        EXPECT_TRUE (AuxManager<float>::registryExists());
        first.reset();
        EXPECT_FALSE (AuxManager<float>::registryExists());
        EXPECT_EQ (send->getReferenceCount(), 1);
    }

    AuxManager<float> next;
    EXPECT_EQ (next->getNumSends(), 0);
    EXPECT_EQ (next->createSend ("Bus", 1, 64, {})->getDisplayName(), "Bus");
}

TEST (AuxManager, ReceiversLinkBySendIdAndReceiveItsAudio)
{
    AuxManager<float> manager;
    AuxReceiver<float>::Ptr receiver = new AuxReceiver<float> (42);
    manager->addReceiver (receiver);
    EXPECT_FALSE (receiver->isLinked());

    AuxSend<float>::Ptr send = manager->createSendWithId (42, "Drums", 2, 8, { "L", "R" });
    ASSERT_NE (send, nullptr);
    EXPECT_TRUE (receiver->isLinked());
    EXPECT_EQ (receiver->getSendName(), "Drums");
    EXPECT_EQ (receiver->getChannelNames(), juce::StringArray ({ "L", "R" }));
    EXPECT_EQ (send->getNumReceivers(), 1);

    juce::AudioBuffer<float> block (2, 8), tooBig (2, 9), received (2, 8);
    for (int i = 0; i < 8; ++i)
    {
        block.setSample (0, i, (float) i);
        block.setSample (1, i, (float) -i);
    }

    {
        PelmoraTest::ScopedAllocationCounter counter;
        send->write (block);
        send->write (tooBig); // a block the ring cannot take whole is dropped
        EXPECT_EQ (counter.getCount(), 0u);
    }

    EXPECT_EQ (receiver->getNumReady(), 8);
    receiver->read (received);
    EXPECT_EQ (received.getSample (0, 7), 7.0f);
    EXPECT_EQ (received.getSample (1, 3), -3.0f);

    send->setDisplayName ("Kit");
    manager->updateReceiverNames();
    EXPECT_EQ (receiver->getSendName(), "Kit");

    // A receiver whose send is gone stays unlinked until a send with its id comes back.
    send = nullptr;
    manager->relink();
    EXPECT_EQ (manager->getNumSends(), 0);
    EXPECT_FALSE (receiver->isLinked());

    AuxSend<float>::Ptr other = manager->createSend ("Other", 2, 8, {});
    EXPECT_FALSE (receiver->isLinked());

    AuxSend<float>::Ptr back = manager->addSend (new AuxSend<float> (42, "Back", 2, 8, {}));
    EXPECT_TRUE (receiver->isLinked());
    EXPECT_EQ (receiver->getSendName(), "Back");

    // The registry drops receivers that only it still references.
    receiver = nullptr;
    manager->removeStale();
    EXPECT_EQ (manager->getNumReceivers(), 0);
    EXPECT_EQ (back->getNumReceivers(), 0);
}

TEST (AuxManager, SendStateCarriesIdAndName)
{
    AuxSend<float> send (7, "Room", 2, 256, {});
    juce::ValueTree state (Ids::AuxSendState);
    send.writeState (state);

    EXPECT_TRUE (state[Ids::id].isInt64());
    EXPECT_EQ ((juce::int64) state[Ids::id], 7);
    EXPECT_EQ (state[Ids::displayName].toString(), "Room");

    AuxSend<float> restored (state, 4, 128, {});
    EXPECT_EQ (restored.getId(), 7);
    EXPECT_EQ (restored.getDisplayName(), "Room");
    EXPECT_EQ (restored.getNumChannels(), 4);
    EXPECT_EQ (restored.getBlockSize(), 128);
}

TEST (AuxManager, NewLayoutReshapesTheReceiversRings)
{
    AuxManager<double> manager;
    AuxReceiver<double>::Ptr receiver = new AuxReceiver<double> (3);
    AuxSend<double>::Ptr send = manager->createSendWithId (3, "Bus", 1, 4, {});
    manager->addReceiver (receiver);
    ASSERT_TRUE (receiver->isLinked());

    juce::AudioBuffer<double> block (2, 6);
    block.clear();
    send->write (block);
    EXPECT_EQ (receiver->getNumReady(), 0); // 6 frames do not fit a ring of 4 + 1

    send->setLayout (2, 6, { "A", "B" });
    send->write (block);
    EXPECT_EQ (receiver->getNumReady(), 6);
    EXPECT_EQ (receiver->getChannelNames(), juce::StringArray ({ "A", "B" }));
}
