// A group of named values kept as properties of a juce::ValueTree, with typed locked access, a
// change message on every change and per-key callbacks. The processor's preset-independent state,
// the library's display settings and the equalizer settings derive from it.
#pragma once

#include <functional>
#include <map>
#include <vector>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "processor/DebugDeletionBroadcaster.h"

namespace QxLib
{
class Settings : public juce::ChangeBroadcaster,
                 public juce::ValueTree::Listener,
                 public DebugDeletionBroadcaster
{
public:
    using Callback = std::function<void()>;

    explicit Settings (const juce::Identifier& type);
    ~Settings() override;

    bool getBool (const juce::Identifier& key, bool defaultValue) const;
    int getInt (const juce::Identifier& key, int defaultValue) const;
    float getFloat (const juce::Identifier& key, float defaultValue) const;
    double getDouble (const juce::Identifier& key, double defaultValue) const;

    /** Sets the value (a change notifies the tree's listeners and sends a change message), then
        calls the key's callback, also when the value was already stored. */
    void setBool (const juce::Identifier& key, bool value);
    void setInt (const juce::Identifier& key, int value);
    void setFloat (const juce::Identifier& key, float value);

    /** Replaces the values by a copy of the tree; an invalid tree leaves an empty tree of the
        same type. Calls every callback and sends the change messages. */
    void setState (const juce::ValueTree& tree) { setState (tree, false); }

    /** A copy of the values. */
    juce::ValueTree getState() const;

    /** Makes this object share the parent's lock and use the given child tree of the parent. */
    void attachToParent (juce::ValueTree childTree, Settings& parentSettings);

    /** Registers the reaction to a key (replacing an earlier one). */
    void setCallback (const juce::Identifier& key, Callback callback);

    /** Binds a child settings object to the child tree of that type; it must outlive this object
        or be removed first. */
    void addChildSettings (const juce::Identifier& type, Settings& child);
    void removeChildSettings (const juce::Identifier& type);

    /** A broadcaster that is told whenever the whole tree is replaced; not owned. */
    void addExtraBroadcaster (juce::ChangeBroadcaster& broadcaster);
    void removeExtraBroadcaster (juce::ChangeBroadcaster& broadcaster);

    /** Signals only when the whole tree is replaced. */
    juce::ChangeBroadcaster stateReplacedBroadcaster;

    /** The lock that every access takes: the object's own, or its parent's once attached. */
    juce::CriticalSection& getLock() const noexcept { return *lock; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override;

private:
    void setState (const juce::ValueTree& tree, bool share);
    void callCallback (const juce::Identifier& key);

    template <typename T, typename Equal>
    void setValue (const juce::Identifier& key, T value, Equal isStored);

    std::map<juce::Identifier, Callback> callbacks;
    std::map<juce::Identifier, Settings*> childSettings;
    std::vector<juce::ChangeBroadcaster*> extraBroadcasters;
    juce::CriticalSection ownLock;
    juce::CriticalSection* lock = &ownLock;
    juce::ValueTree state;
    Settings* parent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Settings)
};

/** The settings whose values survive preset changes. */
class PresetIndepenentState : public Settings
{
public:
    PresetIndepenentState() : Settings (getIdentifier()) {}

    static const juce::Identifier& getIdentifier();
};
} // namespace QxLib
