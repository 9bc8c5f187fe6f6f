// The (callback, source) list shared by the scoped listeners (change broadcasters, buttons,
// framework values): registrations in order under a lock, delivery in registration order with the
// lock held, and removal of all registrations at once. A callback may delete the listener that
// runs it (a "Close" button deleting its panel): delivery works on a copy of the due callbacks and
// on a lock that outlives the listener, and stops once the listener has died.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace QxLib
{
template <typename Source>
class ScopedCallbackList
{
public:
    using Callback = std::function<void()>;

    ScopedCallbackList() : state (std::make_shared<State>()) {}

    ~ScopedCallbackList() { state->alive = false; }

    /** Appends one registration under the lock. */
    void append (Source* source, Callback callback)
    {
        const juce::ScopedLock sl (state->lock);
        state->pairs.push_back ({ std::move (callback), source });
    }

    /** Under the lock, calls detach (source) for every registration, then forgets them all. */
    template <typename Detach>
    void removeAll (Detach&& detach)
    {
        const juce::ScopedLock sl (state->lock);

        for (auto& pair : state->pairs)
            detach (pair.source);

        state->pairs.clear();
    }

    /** Under the lock, runs in registration order every callback whose source satisfies
        matches (source). Callbacks must not add or remove registrations of the same list. */
    template <typename Matches>
    void call (Matches&& matches)
    {
        const auto keepAlive = state;
        const juce::ScopedLock sl (keepAlive->lock);

        std::vector<Callback> due;

        for (auto& pair : keepAlive->pairs)
            if (matches (pair.source))
                due.push_back (pair.callback);

        for (auto& callback : due)
        {
            if (! keepAlive->alive)
                break;

            if (callback)
                callback();
        }
    }

    int size() const
    {
        const juce::ScopedLock sl (state->lock);
        return (int) state->pairs.size();
    }

private:
    struct Pair
    {
        Callback callback;
        Source* source;
    };

    struct State
    {
        juce::CriticalSection lock;
        std::vector<Pair> pairs;
        std::atomic<bool> alive { true };
    };

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (ScopedCallbackList)
};
} // namespace QxLib
