#include "processor/Settings.h"

#include "processor/Identifiers.h"

namespace QxLib
{
Settings::Settings (const juce::Identifier& type) : state (type)
{
    state.addListener (this);
}

Settings::~Settings()
{
    state.removeListener (this);
}

bool Settings::getBool (const juce::Identifier& key, bool defaultValue) const
{
    const juce::ScopedLock sl (*lock);
    const auto* v = state.getPropertyPointer (key);
    return v != nullptr ? (bool) *v : defaultValue;
}

int Settings::getInt (const juce::Identifier& key, int defaultValue) const
{
    const juce::ScopedLock sl (*lock);
    const auto* v = state.getPropertyPointer (key);
    return v != nullptr ? (int) *v : defaultValue;
}

float Settings::getFloat (const juce::Identifier& key, float defaultValue) const
{
    const juce::ScopedLock sl (*lock);
    const auto* v = state.getPropertyPointer (key);
    return v != nullptr ? (float) (double) *v : defaultValue;
}

double Settings::getDouble (const juce::Identifier& key, double defaultValue) const
{
    const juce::ScopedLock sl (*lock);
    const auto* v = state.getPropertyPointer (key);
    return v != nullptr ? (double) *v : defaultValue;
}

template <typename T, typename Equal>
void Settings::setValue (const juce::Identifier& key, T value, Equal isStored)
{
    const juce::ScopedLock sl (*lock);
    const auto* stored = state.getPropertyPointer (key);

    if (stored == nullptr || ! isStored (*stored))
        state.setProperty (key, value, nullptr);

    callCallback (key);
}

void Settings::setBool (const juce::Identifier& key, bool value)
{
    setValue (key, value, [value] (const juce::var& v) { return (bool) v == value; });
}

void Settings::setInt (const juce::Identifier& key, int value)
{
    setValue (key, value, [value] (const juce::var& v) { return (int) v == value; });
}

void Settings::setFloat (const juce::Identifier& key, float value)
{
    setValue (key, (double) value, [value] (const juce::var& v) { return (float) (double) v == value; });
}

juce::ValueTree Settings::getState() const
{
    const juce::ScopedLock sl (*lock);
    return state.createCopy();
}

void Settings::callCallback (const juce::Identifier& key)
{
    const auto it = callbacks.find (key);

    if (it != callbacks.end() && it->second)
        it->second();
}

void Settings::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key)
{
    sendChangeMessage();

    if (tree == state)
        callCallback (key);
}

void Settings::setState (const juce::ValueTree& tree, bool share)
{
    const juce::ScopedLock sl (*lock);
    state.removeListener (this);

    if (tree.isValid())
        state = share ? tree : tree.createCopy();
    else
        state = juce::ValueTree (state.getType());

    state.addListener (this);

    for (auto& [key, callback] : callbacks)
        if (callback)
            callback();

    for (auto* b : extraBroadcasters)
        b->sendChangeMessage();

    sendChangeMessage();
    stateReplacedBroadcaster.sendChangeMessage();

    for (auto& [type, child] : childSettings)
    {
        auto childTree = state.getChildWithName (type);

        if (! childTree.isValid())
        {
            childTree = juce::ValueTree (type);
            state.appendChild (childTree, nullptr);
        }

        child->attachToParent (childTree, *this);
    }
}

void Settings::attachToParent (juce::ValueTree childTree, Settings& parentSettings)
{
    parent = &parentSettings;
    lock = &parentSettings.ownLock;
    setState (childTree, true);
}

void Settings::setCallback (const juce::Identifier& key, Callback callback)
{
    const juce::ScopedLock sl (*lock);
    callbacks[key] = std::move (callback);
}

void Settings::addChildSettings (const juce::Identifier& type, Settings& child)
{
    const juce::ScopedLock sl (*lock);
    childSettings[type] = &child;
}

void Settings::removeChildSettings (const juce::Identifier& type)
{
    const juce::ScopedLock sl (*lock);
    childSettings.erase (type);
}

void Settings::addExtraBroadcaster (juce::ChangeBroadcaster& broadcaster)
{
    const juce::ScopedLock sl (*lock);
    extraBroadcasters.push_back (&broadcaster);
}

void Settings::removeExtraBroadcaster (juce::ChangeBroadcaster& broadcaster)
{
    const juce::ScopedLock sl (*lock);
    extraBroadcasters.erase (std::remove (extraBroadcasters.begin(), extraBroadcasters.end(), &broadcaster),
                             extraBroadcasters.end());
}

const juce::Identifier& PresetIndepenentState::getIdentifier()
{
    return Ids::PresetIndependentState();
}
} // namespace QxLib
