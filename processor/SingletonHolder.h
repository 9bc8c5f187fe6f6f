// Holder of a process-wide singleton that the framework deletes in its deleted-at-shutdown pass
// (the metronome click sounds, the MP3 decoder cache). The first getter call creates the instance;
// the instance's destructor empties the holder, so that a plug-in instance created after the
// shut-down pass gets a fresh object instead of a deleted one. When the holder itself goes away
// (module unload) it leaves a still existing instance alone.
//
//     class ClickSound : public juce::DeletedAtShutdown
//     {
//     public:
//         ~ClickSound() override { holder.clear (this); }
//         static ClickSound* getInstance() { return holder.get(); }
//     private:
//         static QxLib::SingletonHolder<ClickSound> holder;
//     };
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace QxLib
{
template <typename Type>
class SingletonHolder
{
public:
    SingletonHolder() = default;

    /** Deletes only the lock; an instance that still exists is not touched. */
    ~SingletonHolder() = default;

    /** The instance, created on first use. Locks only while the instance is missing. A call made
        from inside the instance's own construction returns null and creates no second object. */
    Type* get()
    {
        if (auto* existing = instance.load (std::memory_order_acquire))
            return existing;

        const juce::ScopedLock sl (lock);

        if (auto* existing = instance.load (std::memory_order_acquire))
            return existing;

        if (creating)
            return nullptr;

        const juce::ScopedValueSetter<bool> underWay (creating, true);
        auto* created = new Type();
        instance.store (created, std::memory_order_release);
        return created;
    }

    /** The instance if there is one, without creating it. */
    Type* getWithoutCreating() const noexcept { return instance.load (std::memory_order_acquire); }

    /** Called by the instance's destructor: empties the holder if it still holds that object. */
    void clear (Type* dying) noexcept
    {
        auto* expected = dying;
        instance.compare_exchange_strong (expected, nullptr);
    }

private:
    juce::CriticalSection lock;
    std::atomic<Type*> instance { nullptr };
    bool creating = false;

    JUCE_DECLARE_NON_COPYABLE (SingletonHolder)
};
} // namespace QxLib
