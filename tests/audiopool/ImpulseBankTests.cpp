/*
 * Checks that an impulse bank owns its contents: removing an impulse from its set deletes it and
 * clears weak references to it, and destroying the bank deletes its sets too.
 */
#include <gtest/gtest.h>

#include "audiopool/ImpulseBank.h"

using namespace QxLib;

TEST (ImpulseBank, DeletingTheBankDeletesAndUnlinksEverythingItOwns)
{
    auto bank = std::make_unique<ImpulseBank>();
    bank->name = "Bank";
    auto* set = bank->sets.add (new ImpulseSet());
    set->name = "Halls";
    auto* impulse = set->impulses.add (new Impulse());
    impulse->sampleBuffer.name = "Big Hall";
    impulse->sampleBuffer.buffer = std::make_unique<juce::AudioBuffer<float>> (2, 64);

    juce::WeakReference<ImpulseBank> bankRef (bank.get());
    juce::WeakReference<ImpulseSet> setRef (set);
    juce::WeakReference<Impulse> impulseRef (impulse);
    EXPECT_EQ (impulseRef.get(), impulse);

    set->impulses.remove (0);
    EXPECT_EQ (impulseRef.get(), nullptr);
    // Removing a child leaves its parent set alive.
    EXPECT_EQ (setRef.get(), set);

    bank.reset();
    EXPECT_EQ (bankRef.get(), nullptr);
    EXPECT_EQ (setRef.get(), nullptr);
}
