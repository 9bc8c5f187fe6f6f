#include "audiopool/TriggerAction.h"

namespace QxLib
{
namespace
{
const juce::Identifier colourId ("Colour");
const juce::Identifier actionId ("Action");
const juce::Identifier triggerId ("Trigger");
} // namespace

TriggerAction::TriggerAction (const PlayPlanAction& plan, const Trigger& newTrigger, juce::uint32 newColour)
    : RestoreableObject(), playPlan (plan), trigger (newTrigger), colour (newColour)
{
}

TriggerAction::TriggerAction (const TriggerAction& other)
    : RestoreableObject(), playPlan (other.playPlan), trigger (other.trigger), colour (other.colour)
{
}

TriggerAction& TriggerAction::operator= (const TriggerAction& other)
{
    playPlan = other.playPlan;
    trigger = other.trigger;
    colour = other.colour;
    return *this;
}

juce::Identifier TriggerAction::getTypeName() const
{
    static const juce::Identifier type ("TriggerAction");
    return type;
}

void TriggerAction::set (const Trigger& newTrigger, const PlayPlanAction& plan, juce::uint32 newColour)
{
    trigger = newTrigger;
    playPlan = plan;
    colour = newColour;
}

juce::String TriggerAction::colourToText (juce::uint32 value)
{
    return juce::String::toHexString ((int) value);
}

void TriggerAction::storeState()
{
    storeChild (actionId, playPlan);
    storeChild (triggerId, trigger);
    setProperty (colourId, colourToText (colour));
}

void TriggerAction::restoreState()
{
    colour = (juce::uint32) getProperty (colourId, colourToText (colour)).toString().getHexValue32();
    restoreChild (actionId, playPlan);
    restoreChild (triggerId, trigger);
}
} // namespace QxLib
