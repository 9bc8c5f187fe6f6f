/*
 * Keeps (value, callback) registrations and listens to each registered juce::Value; a change runs
 * the registrations whose value refers to the changed source.
 */
#include "gui/ScopedValueListener.h"

namespace QxLib
{
ScopedValueListener::~ScopedValueListener()
{
    removeAll();
}

void ScopedValueListener::add (juce::Value& value, Callback callback)
{
    registrations.append (&value, std::move (callback));
    value.addListener (this);
}

void ScopedValueListener::removeAll()
{
    registrations.removeAll ([this] (juce::Value* value) { value->removeListener (this); });
}

void ScopedValueListener::valueChanged (juce::Value& changed)
{
    // Matching is by source, not by Value object, so a registration on another Value sharing that
    // source also runs.
    registrations.call ([&changed] (juce::Value* value) { return value->refersToSameSourceAs (changed); });
}
} // namespace QxLib
