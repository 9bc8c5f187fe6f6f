#include "processor/SingletonHolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

using namespace QxLib;

namespace
{
struct Shared : juce::DeletedAtShutdown
{
    Shared();
    ~Shared() override;

    static SingletonHolder<Shared> holder;
    static int constructed;
    Shared* seenDuringConstruction = this;
};

SingletonHolder<Shared> Shared::holder;
int Shared::constructed = 0;

Shared::Shared()
{
    ++constructed;
    seenDuringConstruction = holder.get();
}

Shared::~Shared()
{
    holder.clear (this);
}

struct Plain
{
    ~Plain() { ++deletions; }
    static inline int deletions = 0;
};
} // namespace

TEST (SingletonHolder, CreatesOnceAndAgainAfterTheShutdownPass)
{
    ASSERT_EQ (Shared::holder.getWithoutCreating(), nullptr);

    auto* first = Shared::holder.get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->seenDuringConstruction, nullptr) << "a call from inside the construction gets null";
    EXPECT_EQ (Shared::constructed, 1) << "and creates no second object";
    EXPECT_EQ (Shared::holder.get(), first);

    delete first; // what the framework's deleted-at-shutdown pass does
    EXPECT_EQ (Shared::holder.getWithoutCreating(), nullptr);

    auto* second = Shared::holder.get();
    EXPECT_EQ (Shared::constructed, 2) << "a fresh instance, not the deleted one";
    ASSERT_NE (second, nullptr);

    delete second;
}

TEST (SingletonHolder, DestroyingTheHolderLeavesTheInstanceAlone)
{
    Plain* instance = nullptr;
    {
        SingletonHolder<Plain> holder;
        instance = holder.get();

        Plain other; // a dying object that is not the held one leaves the holder alone
        holder.clear (&other);
        EXPECT_EQ (holder.getWithoutCreating(), instance);
    }
    EXPECT_EQ (Plain::deletions, 1) << "only the stack object died";
    delete instance;
}
